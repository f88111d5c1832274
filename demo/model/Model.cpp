#include "Model.h"

#include "DbDomain.h"
#include "DbInstanceMgr.h"
#include "KaObj.h"
#include "KaWmInit.h"
#include "KaWmObjAspect.h"
#include "KaWmTranslation.h"
#include "VoCollection.h"
#include "VoLogicalCollection.h"
#include "VoObjBinder.h"

#include <algorithm>
#include <stdexcept>

namespace {

std::string_view leafOf(std::string const& key) {
    auto const slash = key.rfind('/');
    return slash == std::string::npos ? std::string_view(key)
                                      : std::string_view(key).substr(slash + 1);
}

std::string parentOf(std::string const& key) {
    auto const slash = key.rfind('/');
    return slash == std::string::npos ? std::string() : key.substr(0, slash);
}

std::size_t depthOf(std::string const& key) {
    return static_cast<std::size_t>(std::count(key.begin(), key.end(), '/'));
}

VoObj& worldObjectOf(KaObj& obj) {
    VoObj* const vo = dbObjToVoObj(obj);
    if (vo == nullptr) {
        throw std::logic_error("Model: " + obj.key.toString() + " has no world object");
    }
    return *vo;
}

} // namespace

Model::Model(ModelDescription description)
    : description_(std::move(description))
    , database_(std::make_unique<DbDomain>(RWClassicWString::fromUtf8(description_.database))) {
    kaWmInit();

    // Domains, each after the domain that holds it.
    std::unordered_map<std::string, DbDomain*> domainByKey{{"", database_.get()}};
    domains_.push_back(Domain{"", database_.get()});
    std::vector<ModelDescription::Domain const*> byDepth;
    for (auto const& domain : description_.domains) {
        byDepth.push_back(&domain);
    }
    std::stable_sort(byDepth.begin(), byDepth.end(), [](auto const* a, auto const* b) {
        return depthOf(a->key) < depthOf(b->key);
    });
    for (auto const* declared : byDepth) {
        DbDomain& made =
            domainByKey.at(parentOf(declared->key))->createDomain(leafOf(declared->key));
        if (!declared->name.empty()) {
            made.name = RWClassicWString::fromUtf8(declared->name);
        }
        domainByKey.emplace(declared->key, &made);
    }
    for (auto const& domain : description_.domains) {
        domains_.push_back(Domain{domain.key, domainByKey.at(domain.key)});
    }

    // Model objects, each with its object aspect and its world object.
    for (auto const& object : description_.objects) {
        KaObj& obj = domainByKey.at(parentOf(object.key))->createNode<KaObj>(leafOf(object.key));
        if (!object.name.empty()) {
            obj.name = RWClassicWString::fromUtf8(object.name);
        }
        obj.createAspect(KaWmObjAspect::allocatorId);
        KaWmObjAspect* const aspect = aspectOf(obj);
        if (aspect == nullptr) {
            throw std::logic_error("Model: the aspect factory made no object aspect");
        }
        VoObjCreationData data;
        data.objType = static_cast<std::int32_t>(object.kind);
        data.location = object.location.toNative();
        if (!VoObjBinder::create(*aspect, data)) {
            throw std::runtime_error("Model: no world object could be made for " + object.key);
        }
        objects_.push_back(Object{object.key, &obj, object.kind});
    }
    for (auto const& object : objects_) {
        byKey_.emplace(object.key, object.obj);
    }

    // Attachments before holding collections: then no partial state of the links has a cycle
    // of placement frames that the whole does not have.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        if (auto const& attachment = description_.objects[i].attachment) {
            worldObjectOf(*objects_[i].obj)
                .attachTo(&worldObjectOf(require(attachment->to)), attachment->type);
        }
    }
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        if (std::string const& in = description_.objects[i].in; !in.empty()) {
            auto& holder = dynamic_cast<VoCollection&>(worldObjectOf(require(in)));
            holder.addNode(worldObjectOf(*objects_[i].obj));
        }
    }
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        for (std::string const& member : description_.objects[i].members) {
            dynamic_cast<VoLogicalCollection&>(worldObjectOf(*objects_[i].obj))
                .addChild(&worldObjectOf(require(member)));
        }
    }

    for (auto const& manager : description_.instanceManagers) {
        auto& made =
            domainByKey.at(parentOf(manager.key))->createNode<DbInstanceMgr>(leafOf(manager.key));
        for (std::string const& instance : manager.instances) {
            made.addInstance(require(instance));
        }
        managers_.push_back(InstanceManager{manager.key, &made});
    }
}

Model::~Model() = default;

KaObj* Model::find(std::string_view key) const {
    auto const found = byKey_.find(key);
    return found == byKey_.end() ? nullptr : found->second;
}

KaObj& Model::require(std::string_view key) const {
    KaObj* const obj = find(key);
    if (obj == nullptr) {
        throw std::logic_error("Model: the description names no object " + std::string(key));
    }
    return *obj;
}

KaWmObjAspect* Model::aspectOf(KaObj& obj) {
    return dynamic_cast<KaWmObjAspect*>(obj.aspects.get(KaWmObjAspect::aspectType));
}

KaWmObjAspect const* Model::aspectOf(KaObj const& obj) {
    return dynamic_cast<KaWmObjAspect const*>(obj.aspects.get(KaWmObjAspect::aspectType));
}
