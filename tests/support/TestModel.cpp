#include "TestModel.h"

#include "KaWmInit.h"
#include "VoObjBinder.h"

#include <stdexcept>

namespace kawm_test {

TestModel::TestModel()
    : database_(L"plant") {
    kaWmInit();
}

KaObj& TestModel::addObject(DbDomain& domain, std::string_view segment) {
    return giveAspect(domain.createNode<KaObj>(segment));
}

KaObj& TestModel::addPlaced(DbDomain& domain, std::string_view segment, long kind,
                            UXTran3D const& location) {
    return place(domain.createNode<KaObj>(segment), kind, location);
}

KaObj& TestModel::place(KaObj& obj, long kind, UXTran3D const& location) {
    giveAspect(obj);
    VoObjCreationData data;
    data.objType = static_cast<std::int32_t>(kind);
    data.location = location;
    if (!VoObjBinder::create(aspectOf(obj), data)) {
        throw std::logic_error("TestModel: the world object could not be created");
    }
    return obj;
}

KaObj& TestModel::giveAspect(KaObj& obj) {
    if (obj.createAspect(KaWmObjAspect::allocatorId) == nullptr) {
        throw std::logic_error("TestModel: the aspect factory knows no object aspect");
    }
    return obj;
}

KaWmObjAspect& TestModel::aspectOf(KaObj& obj) {
    auto* const aspect = dynamic_cast<KaWmObjAspect*>(obj.aspects.get(KaWmObjAspect::aspectType));
    if (aspect == nullptr) {
        throw std::logic_error("TestModel: the object has no object aspect");
    }
    return *aspect;
}

VoObj& TestModel::voOf(KaObj& obj) {
    VoObj* const vo = aspectOf(obj).voObj();
    if (vo == nullptr) {
        throw std::logic_error("TestModel: the object has no world object");
    }
    return *vo;
}

} // namespace kawm_test
