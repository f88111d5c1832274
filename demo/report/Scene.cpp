#include "Scene.h"

#include "DbDomain.h"
#include "KaObj.h"
#include "KaWmComponents.h"
#include "KaWmExternRef.h"
#include "KaWmObjAspect.h"
#include "KaWmTranslation.h"
#include "Model.h"
#include "ShownName.h"
#include "VoLogicalCollection.h"
#include "VoObj.h"

#include <cmath>
#include <stdexcept>
#include <unordered_map>

namespace kawm::demo {

namespace {

constexpr std::array attachmentTypes{AttachmentType::fixed, AttachmentType::hinged,
                                     AttachmentType::sliding, AttachmentType::resting};

using Objects = RWClassicTValOrderedVector<KaObj*>;

KaWmObjAspect const& aspectOf(KaObj const& obj) {
    KaWmObjAspect const* const aspect = Model::aspectOf(obj);
    if (aspect == nullptr) {
        throw std::logic_error("Scene: " + obj.key.toString() + " has no object aspect");
    }
    return *aspect;
}

// Model objects by address, to their index in the scene.
class Indices {
public:
    void add(KaObj const* obj, std::int32_t index) { byObj_.emplace(obj, index); }

    std::int32_t of(KaObj const* obj) const {
        auto const found = byObj_.find(obj);
        return found == byObj_.end() ? Scene::none : found->second;
    }

    std::vector<std::int32_t> of(Objects const& objects) const {
        std::vector<std::int32_t> indices;
        for (KaObj const* const obj : objects) {
            if (std::int32_t const index = of(obj); index != Scene::none) {
                indices.push_back(index);
            }
        }
        return indices;
    }

private:
    std::unordered_map<KaObj const*, std::int32_t> byObj_;
};

} // namespace

void Scene::describe(KaObj const& obj, Object& entry) {
    KaWmObjAspect const& aspect = aspectOf(obj);
    VoObj const* const vo = aspect.voObj();
    entry.key = obj.key.toString();
    entry.hasWorldObject = vo != nullptr;
    entry.name.clear();
    entry.placed = false;
    entry.subComponent = false;
    entry.superComponent = false;
    if (vo == nullptr) {
        return;
    }
    entry.name = vo->externRef != nullptr
                     ? shownName(vo->externRef->displayName(), vo->externRef->key())
                     : "";
    entry.kind = Scene::kindOf(aspect);
    UXTran3D absolute;
    aspect.getAbsLocInStandardForm(absolute);
    entry.placed = true;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            double const value = absolute(row, column);
            entry.location[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = value;
            entry.placed = entry.placed && std::isfinite(value);
        }
    }
    kaWmComponentIsSubComponent(vo, entry.subComponent);
    kaWmComponentIsSuperComponent(vo, entry.superComponent);
}

namespace {

// The object's links: its parent and scope, the types of its children, its entities and its
// logical collections.
void link(KaObj const& obj, Indices const& indices, bool withEntities,
          std::vector<Scene::Object>& objects) {
    KaWmObjAspect const& aspect = aspectOf(obj);
    Scene::Object& entry = objects[static_cast<std::size_t>(indices.of(&obj))];
    entry.attachmentParent = indices.of(aspect.attachmentParent());
    entry.scope = indices.of(aspect.scope());
    Objects children;
    for (AttachmentType const type : attachmentTypes) {
        aspect.getAttachedChildrenByType(children, type);
        for (std::int32_t const child : indices.of(children)) {
            objects[static_cast<std::size_t>(child)].attachment = type;
        }
    }
    if (withEntities && aspect.listEntities(children)) {
        entry.entities = indices.of(children);
    }
    if (VoObj const* const vo = aspect.voObj()) {
        for (VoLogicalCollection const* const collection : vo->logicalParents) {
            if (std::int32_t const index = indices.of(voObjToConstKaObj(collection));
                index != Scene::none) {
                entry.logicalCollections.push_back(index);
            }
        }
    }
}

} // namespace

Scene Scene::collect(Model& model, KaObj const* focus, bool withEntities) {
    Scene scene;
    scene.database = model.database().name.toUtf8();
    std::unordered_map<DbDomain const*, std::int32_t> domainIndex;
    for (Model::Domain const& domain : model.domains()) {
        domainIndex.emplace(domain.domain, static_cast<std::int32_t>(scene.domains.size()));
        auto const parent = domainIndex.find(domain.domain->domain);
        scene.domains.push_back(Domain{domain.key,
                                       shownName(domain.domain->name, domain.domain->key),
                                       parent == domainIndex.end() ? none : parent->second});
    }

    Indices indices;
    auto const& objects = model.objects();
    scene.objects.resize(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        KaObj const& obj = *objects[i].obj;
        indices.add(&obj, static_cast<std::int32_t>(i));
        describe(obj, scene.objects[i]);
        auto const domain = domainIndex.find(obj.domain);
        scene.objects[i].domain = domain == domainIndex.end() ? none : domain->second;
    }
    for (Model::Object const& object : objects) {
        link(*object.obj, indices, withEntities, scene.objects);
    }
    if (focus != nullptr) {
        scene.focus = indices.of(focus);
        Objects descendants;
        aspectOf(*focus).getAttachedDescendants(descendants);
        scene.focusDescendants = indices.of(descendants);
    }
    return scene;
}

std::vector<bool> Scene::highlighted() const {
    std::vector<bool> marks(objects.size(), false);
    if (focus == none) {
        return marks;
    }
    // The attachment tree has no cycles, but a chain never climbs more steps than there are
    // objects, whatever the answers.
    std::size_t steps = 0;
    for (std::int32_t i = focus; i != none && steps <= objects.size(); ++steps) {
        marks[static_cast<std::size_t>(i)] = true;
        i = objects[static_cast<std::size_t>(i)].attachmentParent;
    }
    for (std::int32_t const i : focusDescendants) {
        marks[static_cast<std::size_t>(i)] = true;
    }
    return marks;
}

std::int32_t Scene::find(std::string_view key) const {
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (objects[i].key == key) {
            return static_cast<std::int32_t>(i);
        }
    }
    return none;
}

Scene::Kind Scene::kindOf(KaWmObjAspect const& aspect) {
    ApiObjType type;
    aspect.getApiType(type);
    bool const scope = aspect.isScope();
    switch (static_cast<VoObjKind>(type.code())) {
    case VoObjKind::component:
        return scope ? Kind::component : Kind::componentPart;
    case VoObjKind::logicalCollection:
        return Kind::logicalCollection;
    case VoObjKind::collection:
        return scope ? Kind::scope : Kind::collection;
    default:
        return scope ? Kind::scope : Kind::part;
    }
}

std::string Scene::leaf(std::string const& key) {
    auto const slash = key.rfind('/');
    return slash == std::string::npos ? key : key.substr(slash + 1);
}

char const* Scene::kindName(Kind kind) {
    switch (kind) {
    case Kind::part:
        return "part";
    case Kind::collection:
        return "collection";
    case Kind::scope:
        return "scope";
    case Kind::logicalCollection:
        return "logical-collection";
    case Kind::componentPart:
        return "component-part";
    case Kind::component:
        return "component";
    }
    return "part";
}

} // namespace kawm::demo
