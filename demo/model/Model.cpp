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
#include "VoObjLocationUpdatesCache.h"

#include <algorithm>
#include <stdexcept>

namespace kawm::demo {
namespace {

std::string_view leafOf(std::string_view key) {
    auto const slash = key.rfind('/');
    return slash == std::string_view::npos ? key : key.substr(slash + 1);
}

std::string_view parentOf(std::string_view key) {
    auto const slash = key.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : key.substr(0, slash);
}

std::size_t depthOf(std::string_view key) {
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

Model::Model(ModelDescription description, LoadProgress const& progress)
    : description_(std::move(description))
    , database_(std::make_unique<DbDomain>(RWClassicWString::fromUtf8(description_.database))) {
    kaWmInit();
    DomainIndex const byKey = buildDomains();
    buildObjects(byKey, progress);
    linkObjects();
    buildInstanceManagers(byKey);
    if (progress) {
        progress(LoadStage::building, objects_.size(), objects_.size());
    }
}

Model::DomainIndex Model::buildDomains() {
    // Each after the domain that holds it: by the depth of their keys, which is at most the
    // number of a key's segments.
    DomainIndex byKey(description_.domains.size() + 1);
    byKey.emplace(std::string_view(), database_.get());
    domains_.reserve(description_.domains.size() + 1);
    domains_.push_back(Domain{"", database_.get()});
    std::vector<std::vector<ModelDescription::Domain const*>> byDepth;
    for (auto const& domain : description_.domains) {
        std::size_t const depth = depthOf(domain.key);
        byDepth.resize(std::max(byDepth.size(), depth + 1));
        byDepth[depth].push_back(&domain);
    }
    for (auto const& level : byDepth) {
        for (auto const* declared : level) {
            DbDomain& made = byKey.at(parentOf(declared->key))->createDomain(leafOf(declared->key));
            if (!declared->name.empty()) {
                made.name = RWClassicWString::fromUtf8(declared->name);
            }
            byKey.emplace(declared->key, &made);
        }
    }
    for (auto const& domain : description_.domains) {
        domains_.push_back(Domain{domain.key, byKey.at(domain.key)});
    }
    return byKey;
}

std::size_t Model::runLength(std::size_t first, std::string_view parent) const noexcept {
    std::size_t last = first;
    while (last < description_.objects.size() &&
           parentOf(description_.keyOf(description_.objects[last])) == parent) {
        ++last;
    }
    return last - first;
}

void Model::buildObjects(DomainIndex const& byKey, LoadProgress const& progress) {
    // Each model object with its object aspect and its world object. Objects of one domain
    // mostly follow one another, so the last domain found is tried first.
    objects_.reserve(description_.objects.size());
    std::uint64_t const total = description_.objects.size();
    auto const tell = [&](std::uint64_t done) {
        if (progress) {
            progress(LoadStage::building, done, total);
        }
    };
    tell(0);
    std::string_view lastParent;
    DbDomain* lastDomain = nullptr;
    auto const& described = description_.objects;
    for (std::size_t i = 0; i < described.size(); ++i) {
        auto const& object = described[i];
        std::string_view const key = description_.keyOf(object);
        std::string_view const parent = parentOf(key);
        if (lastDomain == nullptr || parent != lastParent) {
            lastDomain = byKey.at(parent);
            lastParent = parent;
            lastDomain->reserve(lastDomain->numOfNodes() + runLength(i, parent));
        }
        KaObj& obj = lastDomain->createNode<KaObj>(leafOf(key));
        if (std::string_view const name = description_.nameOf(object); !name.empty()) {
            obj.name = RWClassicWString::fromUtf8(name);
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
            throw std::runtime_error("Model: no world object could be made for " +
                                     std::string(key));
        }
        objects_.push_back(Object{key, &obj, object.kind});
        if (objects_.size() % loadProgressStep == 0) {
            tell(objects_.size());
        }
    }
    if (!description_.sources.empty()) {
        sourceIndex_.reserve(objects_.size());
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            sourceIndex_.emplace(objects_[i].obj, static_cast<std::uint32_t>(i));
        }
    }
}

void Model::linkObjects() {
    // Attachments before holding collections, each in the order of the file.
    auto const& described = description_.objects;
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        if (std::uint32_t const to = described[i].attachedTo; to != ModelDescription::noObject) {
            worldObjectOf(*objects_[i].obj)
                .attachTo(&worldObjectOf(*objects_.at(to).obj), described[i].attachmentType);
        }
    }
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        if (std::uint32_t const in = described[i].in; in != ModelDescription::noObject) {
            auto& holder = dynamic_cast<VoCollection&>(worldObjectOf(*objects_.at(in).obj));
            holder.addNode(worldObjectOf(*objects_[i].obj));
        }
    }
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        for (std::uint32_t const member : description_.membersOf(described[i])) {
            dynamic_cast<VoLogicalCollection&>(worldObjectOf(*objects_[i].obj))
                .addChild(&worldObjectOf(*objects_.at(member).obj));
        }
    }
    // The world-object library notes every object it moved; no one waits for the notes of a
    // model being built, and a million of them would weigh on every later step.
    VoObjLocationUpdatesCache::takeUpdates();
}

void Model::buildInstanceManagers(DomainIndex const& byKey) {
    managers_.reserve(description_.instanceManagers.size());
    for (auto const& manager : description_.instanceManagers) {
        auto& made =
            byKey.at(parentOf(manager.key))->createNode<DbInstanceMgr>(leafOf(manager.key));
        for (std::uint32_t const instance : manager.instances) {
            made.addInstance(*objects_.at(instance).obj);
        }
        managers_.push_back(InstanceManager{manager.key, &made});
    }
}

Model::~Model() = default;

KaObj* Model::find(std::string_view key) const {
    DbNode* node = database_.get();
    for (std::size_t at = 0; at <= key.size() && node != nullptr;) {
        std::size_t const slash = std::min(key.find('/', at), key.size());
        if (slash == at || node->kind() != DbNode::Kind::domain) {
            return nullptr; // an empty segment, or one below an object
        }
        node = static_cast<DbDomain const*>(node)->child(key.substr(at, slash - at));
        at = slash + 1;
    }
    return node != nullptr && node->isDbObj() ? dynamic_cast<KaObj*>(node) : nullptr;
}

ModelDescription::Source const* Model::sourceOf(KaObj const& obj) const {
    auto const found = sourceIndex_.find(&obj);
    return found == sourceIndex_.end() ? nullptr : &description_.sources.at(found->second);
}

KaWmObjAspect* Model::aspectOf(KaObj& obj) {
    return dynamic_cast<KaWmObjAspect*>(obj.aspects.get(KaWmObjAspect::aspectType));
}

KaWmObjAspect const* Model::aspectOf(KaObj const& obj) {
    return dynamic_cast<KaWmObjAspect const*>(obj.aspects.get(KaWmObjAspect::aspectType));
}

} // namespace kawm::demo
