#include "SequenceModel.h"

#include "KaWmProtoAspect.h"
#include "SequenceWorlds.h"
#include "VoObjBinder.h"
#include "VoObjFactory.h"

#include <stdexcept>
#include <string>

namespace sequence_harness {

Model::Model() {
    for (int i = 0; i < nodeCount; ++i) {
        if (i == 2) {
            area.createNode<KaObj>("proto").createAspect(KaWmProtoAspect::allocatorId);
        }
        KaObj& obj = domainOf(i).createNode<KaObj>("n" + std::to_string(i));
        nodes_[static_cast<std::size_t>(i)] = &obj;
        if (obj.createAspect(KaWmObjAspect::allocatorId) == nullptr) {
            throw std::logic_error("the aspect factory knows no object aspect");
        }
    }
    instances = &area.createNode<DbInstanceMgr>("instances");
    for (int const i : instanceOrder) {
        instances->addInstance(*node(i));
    }
    stranger_.reset(VoObjFactory::the().create(kinds[2].id));
    strangerRef_ = std::make_unique<ForeignRef>(*node(strangerNames));
    stranger_->externRef = strangerRef_.get();
}

KaWmObjAspect& Model::aspect(int i) const {
    return static_cast<KaWmObjAspect&>(*node(i)->aspects.get(KaWmObjAspect::aspectType));
}

KaWmExternRef const& Model::ref(int i) const {
    return VoObjBinder::externRef(aspect(i));
}

void ForeignRef::getApiId(ApiId& id) const {
    id.setNode(&node_);
}

VoObj* ForeignRef::getOtherObjFromHandle(KhKeyHandle& /*handle*/) const {
    return nullptr;
}

bool ForeignRef::getOtherHandleFromObj(VoObj const* /*other*/, KhKeyHandle& /*handle*/) const {
    return false;
}

} // namespace sequence_harness
