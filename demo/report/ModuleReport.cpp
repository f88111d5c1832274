#include "ModuleReport.h"

#include "DbDomain.h"
#include "DbInstanceMgr.h"
#include "DbIterator.h"
#include "DbObjAspectFactory.h"
#include "KaObj.h"
#include "KaWmComponents.h"
#include "KaWmExternRef.h"
#include "KaWmObjAspect.h"
#include "KaWmProtoAspect.h"
#include "KaWmScopeLookup.h"
#include "KaWmTranslation.h"
#include "KaWmVoDbObjConvertor.h"
#include "KhKeyHandle.h"
#include "Model.h"
#include "Placement.h"
#include "ShownName.h"
#include "UXStartupLog.h"
#include "VoLogicalCollection.h"
#include "VoObj.h"
#include "VoObjBinder.h"
#include "VoObjFactory.h"
#include "VoObjLocator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace kawm::demo::module_report {
namespace {

constexpr std::array attachmentTypes{AttachmentType::fixed, AttachmentType::hinged,
                                     AttachmentType::sliding, AttachmentType::resting};

// `value` to `decimals` decimals, and no negative zero: the same answers print the same
// everywhere.
template <int decimals>
double roundedTo(double value) {
    constexpr double scale = [] {
        double s = 1;
        for (int i = 0; i < decimals; ++i) {
            s *= 10;
        }
        return s;
    }();
    double const r = std::round(value * scale) / scale;
    return r == 0 ? 0.0 : r;
}

Json vector(Placement::Vector const& v) {
    return Json::array({rounded(v[0]), rounded(v[1]), rounded(v[2])});
}

Json transform(UXTran3D const& standard) {
    Placement const placement = Placement::fromStandardForm(standard);
    Json matrix = Json::array();
    for (int row = 0; row < 4; ++row) {
        Json elements = Json::array();
        for (int column = 0; column < 4; ++column) {
            // Twelve decimals: a program that compares placements finds them as exact as
            // their computation, and a rotation's round values still print round.
            elements.push_back(roundedTo<12>(standard(row, column)));
        }
        matrix.push_back(std::move(elements));
    }
    return Json{
        {"position", vector(placement.position)},
        {"rotation", {{"axis", vector(placement.axis)}, {"angle", rounded(placement.angle)}}},
        {"matrix", std::move(matrix)}};
}

Json keyOf(DbNode const* node) {
    return node == nullptr ? Json() : Json(node->key.toString());
}

Json keysOf(RWClassicTValOrderedVector<KaObj*> const& objects) {
    Json keys = Json::array();
    for (KaObj const* const obj : objects) {
        keys.push_back(keyOf(obj));
    }
    return keys;
}

KaWmObjAspect const& aspectOf(KaObj const& obj) {
    KaWmObjAspect const* const aspect = Model::aspectOf(obj);
    if (aspect == nullptr) {
        throw std::logic_error("ModuleReport: " + obj.key.toString() + " has no object aspect");
    }
    return *aspect;
}

KaWmObjAspect& aspectOf(KaObj& obj) {
    return const_cast<KaWmObjAspect&>(aspectOf(std::as_const(obj)));
}

// Where an imported object comes from in its file: {"format", then what names it there}.
Json sourceOf(ModelDescription::Source const& source, std::string const& format) {
    Json json{{"format", format}};
    if (source.node != ModelDescription::none) {
        json["node"] = source.node;
        return json;
    }
    json["id"] = source.id;
    if (!source.globalId.empty()) {
        json["globalId"] = source.globalId;
    }
    json["type"] = source.type;
    return json;
}

// What the reader of an imported file reports of it; null for a file of the project's own.
Json importOf(Model const& model) {
    auto const& import = model.description().import;
    if (!import) {
        return nullptr;
    }
    Json notes = Json::array();
    for (ModelDescription::Import::Note const& note : import->notes) {
        notes.push_back(Json{{"topic", note.topic}, {"text", note.text}, {"count", note.count}});
    }
    return Json{{"format", import->format},
                {"schema", import->schema},
                {"lengthUnit", {{"name", import->lengthUnit}, {"metres", import->metresPerUnit}}},
                {"notes", std::move(notes)}};
}

// The entry of a model object in the tree: what its world object is, as the module tells it,
// and for an imported file where the object comes from.
Json treeEntry(Model const& model, KaObj& obj) {
    KaWmObjAspect const& aspect = aspectOf(obj);
    VoObj const* const vo = aspect.voObj();
    std::string const key = obj.key.toString();
    Json entry;
    if (vo == nullptr || vo->externRef == nullptr) {
        entry = Json{{"key", key}, {"worldObject", false}};
    } else {
        ApiObjType type;
        aspect.getApiType(type);
        entry = Json{{"key", vo->externRef->key().toString()},
                     {"name", shownName(vo->externRef->displayName(), vo->externRef->key())},
                     {"kind", std::string(type.name().view())},
                     {"kindCode", type.code()},
                     {"isScope", aspect.isScope()},
                     {"isComponent", type.code() == static_cast<int>(VoObjKind::component)},
                     {"isRoot", aspect.isRoot()},
                     {"isLogicalRoot", aspect.isLogicalRoot()}};
    }
    if (Json from = source(model, key); !from.is_null()) {
        entry["source"] = std::move(from);
    }
    return entry;
}

// A domain with its nodes in the database's order. Keys have at most sixteen segments, which
// bounds the recursion.
Json domainTree(Model const& model, DbDomain const& domain) {
    Json objects = Json::array();
    Json managers = Json::array();
    Json domains = Json::array();
    std::unique_ptr<DbIterator> const nodes(domain.createIterator(nullptr));
    while (nodes->next()) {
        DbNode* const node = nodes->current();
        if (auto const* const sub = dynamic_cast<DbDomain const*>(node)) {
            domains.push_back(domainTree(model, *sub));
        } else if (auto const* const manager = dynamic_cast<DbInstanceMgr const*>(node)) {
            Json instances = Json::array();
            std::unique_ptr<DbIterator> const members(manager->createIterator(nullptr));
            while (members->next()) {
                instances.push_back(keyOf(members->current()));
            }
            managers.push_back(Json{{"key", manager->key.toString()},
                                    {"name", shownName(manager->name, manager->key)},
                                    {"instances", std::move(instances)}});
        } else if (auto* const obj = dynamic_cast<KaObj*>(node)) {
            objects.push_back(treeEntry(model, *obj));
        }
    }
    return Json{{"key", domain.key.toString()},
                {"name", shownName(domain.name, domain.key)},
                {"objects", std::move(objects)},
                {"instanceManagers", std::move(managers)},
                {"domains", std::move(domains)}};
}

// Where an object lies: its frame (the primary parent's model object) and its absolute and
// relative locations.
Json placementFields(KaObj& obj) {
    KaWmObjAspect const& aspect = aspectOf(obj);
    VoObj const* const vo = aspect.voObj();
    if (vo == nullptr) {
        return Json{{"worldObject", false}};
    }
    UXTran3D absolute;
    aspect.getAbsLocInStandardForm(absolute);
    UXTran3D relative;
    aspect.getRelLocInStandardForm(relative);
    return Json{{"frame", keyOf(voObjToConstKaObj(vo->locator.primaryParent()))},
                {"absolute", transform(absolute)},
                {"relative", transform(relative)}};
}

Json structureFields(KaObj& obj) {
    KaWmObjAspect const& aspect = aspectOf(obj);
    RWClassicTValOrderedVector<KaObj*> objects;
    Json fields{{"scope", keyOf(aspect.scope())},
                {"attachmentParent", keyOf(aspect.attachmentParent())}};
    aspect.getAttachedChildren(objects);
    fields["attachedChildren"] = keysOf(objects);
    Json byType = Json::object();
    for (AttachmentType const type : attachmentTypes) {
        aspect.getAttachedChildrenByType(objects, type);
        if (!objects.isEmpty()) {
            byType[ModelDescription::attachmentTypeName(type)] = keysOf(objects);
        }
    }
    fields["childrenByType"] = std::move(byType);
    aspect.getAttachedDescendants(objects);
    fields["descendants"] = keysOf(objects);
    if (aspect.listEntities(objects)) {
        fields["entities"] = keysOf(objects);
    }
    bool sub = false;
    bool super = false;
    if (VoObj const* const vo = aspect.voObj()) {
        kaWmComponentIsSubComponent(vo, sub);
        kaWmComponentIsSuperComponent(vo, super);
    }
    fields["isSubComponent"] = sub;
    fields["isSuperComponent"] = super;
    return fields;
}

Json withKey(KaObj const& obj, Json fields) {
    return joined(Json{{"key", obj.key.toString()}}, std::move(fields));
}

// An empty object with room for `members`: an object of this JSON library copies its members
// whenever it grows, and a big model's report holds large ones.
Json objectFor(std::size_t members) {
    Json object = Json::object();
    object.get_ref<Json::object_t&>().reserve(members);
    return object;
}

// The links that re-creation is about, and where the object lies.
Json recreationState(KaObj& obj) {
    KaWmObjAspect const& aspect = aspectOf(obj);
    VoObj const* const vo = aspect.voObj();
    if (vo == nullptr) {
        return Json{{"worldObject", false}};
    }
    RWClassicTValOrderedVector<KaObj*> children;
    aspect.getAttachedChildren(children);
    Json collections = Json::array();
    for (VoLogicalCollection const* const collection : vo->logicalParents) {
        collections.push_back(keyOf(voObjToConstKaObj(collection)));
    }
    Json state{{"attachmentParent", keyOf(aspect.attachmentParent())},
               {"scope", keyOf(aspect.scope())},
               {"attachedChildren", keysOf(children)},
               {"logicalCollections", std::move(collections)}};
    state.update(placementFields(obj));
    return state;
}

Json recreate(Model& model) {
    auto const& request = model.description().recreation;
    if (!request) {
        return nullptr;
    }
    KaObj* const obj = model.find(request->object);
    auto const& objects = model.objects();
    auto const entry = std::find_if(objects.begin(), objects.end(),
                                    [obj](Model::Object const& o) { return o.obj == obj; });
    if (obj == nullptr || entry == objects.end()) {
        throw std::logic_error("ModuleReport: the re-created object is not in the model");
    }
    VoObjCreationData data;
    data.objType = static_cast<std::int32_t>(entry->kind);
    data.location = request->location.toNative();
    UXTran3D requested;
    data.location.transpose(requested);

    Json report{{"object", request->object}, {"location", transform(requested)}};
    report["before"] = recreationState(*obj);
    report["succeeded"] = VoObjBinder::recreate(aspectOf(*obj), data);
    report["after"] = recreationState(*obj);
    return report;
}

// A key handle from `from`'s world object to `to`'s, and what it resolves to.
Json keyHandle(KaObj& from, KaObj& to) {
    Json report{{"from", from.key.toString()}, {"to", to.key.toString()}};
    VoObj const* const source = dbObjToVoObj(from);
    VoObj const* const target = dbObjToVoObj(to);
    if (source == nullptr || source->externRef == nullptr || target == nullptr) {
        report["made"] = false;
        return report;
    }
    KhKeyHandle handle;
    bool const made = source->externRef->getOtherHandleFromObj(target, handle);
    report["made"] = made;
    if (made) {
        report["domain"] = keyOf(handle.domain());
        report["targetKey"] = handle.targetKey.toString();
        report["resolved"] =
            keyOf(voObjToConstKaObj(source->externRef->getOtherObjFromHandle(handle)));
    }
    return report;
}

// The key handles that the model's report choices name, each way; none when they name none.
Json keyHandles(Model& model) {
    Json handles = Json::array();
    auto const& request = model.description().keyHandle;
    if (!request) {
        return handles;
    }
    KaObj* const from = model.find(request->from);
    KaObj* const to = model.find(request->to);
    if (from == nullptr || to == nullptr) {
        throw std::logic_error("ModuleReport: the key handle names no object");
    }
    handles.push_back(keyHandle(*from, *to));
    handles.push_back(keyHandle(*to, *from));
    return handles;
}

// The placement of one object relative to another that the model's report choices name; null
// when they name none.
Json relativePlacement(Model& model) {
    auto const& request = model.description().relativePlacement;
    if (!request) {
        return nullptr;
    }
    KaObj* const obj = model.find(request->object);
    KaObj* const other = model.find(request->to);
    if (obj == nullptr || other == nullptr) {
        throw std::logic_error("ModuleReport: the relative placement names no object");
    }
    UXTran3D location;
    aspectOf(*obj).getRelLocToObjInStandardForm(*other, location);
    return Json{
        {"object", request->object}, {"to", request->to}, {"location", transform(location)}};
}

// The attachment trees of two objects or more: how many, how many objects hang in them, and the
// longest chain of attachments from a root, with the first object found at its end.
struct Trees {
    std::size_t trees = 0;
    std::size_t attached = 0;
    std::size_t depth = 0;
    KaObj const* deepest = nullptr;
};

// Each object's depth is worked out once, from the nearest ancestor whose depth is known, so
// the whole walk is linear in the model.
Trees attachmentTrees(Model const& model) {
    auto const parentOf = [](KaObj const& obj) { return aspectOf(obj).attachmentParent(); };
    std::size_t const count = model.objects().size();
    std::unordered_map<KaObj const*, std::size_t> depths(count);
    std::unordered_set<KaObj const*> roots;
    std::vector<KaObj const*> chain;
    Trees trees;
    for (Model::Object const& object : model.objects()) {
        KaObj const* ancestor = object.obj;
        chain.clear();
        for (; ancestor != nullptr && !depths.contains(ancestor); ancestor = parentOf(*ancestor)) {
            if (chain.size() == count) {
                throw std::logic_error("ModuleReport: the attachments make a cycle");
            }
            chain.push_back(ancestor);
        }
        std::size_t depth = ancestor == nullptr ? 0 : depths.at(ancestor) + 1;
        for (auto link = chain.rbegin(); link != chain.rend(); ++link, ++depth) {
            depths.emplace(*link, depth);
            if (depth == 1) {
                roots.insert(parentOf(**link));
            }
            if (depth > trees.depth) {
                trees.depth = depth;
                trees.deepest = *link;
            }
            trees.attached += depth > 0 ? 1 : 0;
        }
    }
    trees.trees = roots.size();
    return trees;
}

// The counts of the summary that are read object by object.
Json objectCounts(Model& model, ProgressSink& progress) {
    std::map<std::string, std::size_t> byKind;
    std::unordered_map<DbNode const*, std::size_t> byDomain(model.domains().size());
    std::size_t roots = 0;
    std::size_t logicalRoots = 0;
    std::size_t scopes = 0;
    std::size_t components = 0;
    std::size_t subComponents = 0;
    std::size_t superComponents = 0;
    std::size_t withoutWorldObject = 0;
    std::uint64_t done = 0;
    for (Model::Object const& object : model.objects()) {
        progress.advance(done++);
        ++byDomain[object.obj->domain];
        KaWmObjAspect const& aspect = aspectOf(*object.obj);
        VoObj const* const vo = aspect.voObj();
        if (vo == nullptr) {
            ++withoutWorldObject;
            continue;
        }
        ApiObjType type;
        aspect.getApiType(type);
        ++byKind[std::string(type.name().view())];
        roots += aspect.isRoot() ? 1 : 0;
        logicalRoots += aspect.isLogicalRoot() ? 1 : 0;
        scopes += aspect.isScope() ? 1 : 0;
        components += type.code() == static_cast<int>(VoObjKind::component) ? 1 : 0;
        bool sub = false;
        bool super = false;
        kaWmComponentIsSubComponent(vo, sub);
        kaWmComponentIsSuperComponent(vo, super);
        subComponents += sub ? 1 : 0;
        superComponents += super ? 1 : 0;
    }
    Json domains = Json::array();
    for (Model::Domain const& domain : model.domains()) {
        auto const found = byDomain.find(domain.domain);
        domains.push_back(
            Json{{"domain", domain.key}, {"objects", found == byDomain.end() ? 0 : found->second}});
    }
    return Json{{"withoutWorldObject", withoutWorldObject},
                {"byKind", byKind},
                {"byDomain", std::move(domains)},
                {"roots", roots},
                {"logicalRoots", logicalRoots},
                {"scopes", scopes},
                {"components",
                 {{"components", components},
                  {"subComponents", subComponents},
                  {"superComponents", superComponents}}}};
}

} // namespace

Json startup() {
    Json aspectKinds = Json::array();
    UXObjVectorFactory<DbObjAspect> const& aspects = DbObjAspectFactory::the();
    for (long const id : aspects.ids()) {
        std::unique_ptr<DbObjAspect> const aspect(aspects.create(id));
        char const* const name =
            dynamic_cast<KaWmObjAspect const*>(aspect.get()) != nullptr     ? "KaWmObjAspect"
            : dynamic_cast<KaWmProtoAspect const*>(aspect.get()) != nullptr ? "KaWmProtoAspect"
                                                                            : "another library's";
        aspectKinds.push_back(Json{{"allocatorId", id},
                                   {"class", name},
                                   {"type", aspect->type()},
                                   {"secondaryType", aspect->secondaryType()}});
    }
    Json worldObjectKinds = Json::array();
    UXObjVectorFactory<VoObj> const& worldObjects = VoObjFactory::the();
    for (long const id : worldObjects.ids()) {
        std::unique_ptr<VoObj> const vo(worldObjects.create(id));
        ApiObjType type;
        vo->getApiType(type);
        worldObjectKinds.push_back(Json{{"factoryId", id},
                                        {"kind", std::string(type.name().view())},
                                        {"kindCode", type.code()},
                                        {"isScope", vo->isScope()}});
    }
    return Json{{"hostLibraries", UXStartupLog::entries()},
                {"locatorType", VoObjLocator::primaryLocatorType() == VoObjLocator::attachment
                                    ? "attachment"
                                    : "hierarchy"},
                {"aspectKinds", std::move(aspectKinds)},
                {"worldObjectKinds", std::move(worldObjectKinds)}};
}

Json full(Json startup, Model& model, ProgressSink& progress) {
    progress.begin("reporting", ProgressSink::Unit::objects, model.objects().size());
    Json placements = Json::array();
    Json structures = Json::array();
    std::uint64_t done = 0;
    for (Model::Object const& object : model.objects()) {
        progress.advance(done++);
        placements.push_back(withKey(*object.obj, placementFields(*object.obj)));
        structures.push_back(withKey(*object.obj, structureFields(*object.obj)));
    }
    Json relativeToObject = relativePlacement(model);
    Json domainScopes = Json::array();
    for (Model::Domain const& domain : model.domains()) {
        domainScopes.push_back(
            Json{{"domain", domain.key}, {"scope", keyOf(kaWmDomainScope(*domain.domain))}});
    }
    Json managers = Json::array();
    for (Model::InstanceManager const& manager : model.instanceManagers()) {
        managers.push_back(Json{{"key", manager.key},
                                {"scope", keyOf(kaWmInstanceMgrGetScope(*manager.manager))},
                                {"parent", keyOf(kaWmInstanceMgrGetParent(*manager.manager))}});
    }

    Json report = objectFor(8);
    report.update(database(model));
    report["startup"] = std::move(startup);
    report["model"] = domainTree(model, model.database());
    report["placements"] = objectFor(2);
    report["placements"]["objects"] = std::move(placements);
    report["placements"]["relativeToObject"] = std::move(relativeToObject);
    report["structure"] = objectFor(3);
    report["structure"]["objects"] = std::move(structures);
    report["structure"]["domainScopes"] = std::move(domainScopes);
    report["structure"]["instanceManagers"] = std::move(managers);
    report["recreation"] = recreate(model);
    report["keyHandles"] = keyHandles(model);
    progress.end();
    return report;
}

Json summary(Model& model, ProgressSink& progress) {
    progress.begin("reporting", ProgressSink::Unit::objects, model.objects().size());
    Trees const trees = attachmentTrees(model);
    Json summary = joined(Json{{"domains", model.domains().size()},
                               {"instanceManagers", model.instanceManagers().size()},
                               {"objects", model.objects().size()}},
                          objectCounts(model, progress));
    summary["attachmentTrees"] = Json{{"trees", trees.trees},
                                      {"attachedObjects", trees.attached},
                                      {"depth", trees.depth},
                                      {"deepest", keyOf(trees.deepest)}};
    progress.end();
    Json report = database(model);
    report["summary"] = std::move(summary);
    return report;
}

Json load(std::uint64_t bytes, std::size_t objects, std::vector<StageLog::Stage> const& stages) {
    Json times = Json::array();
    for (StageLog::Stage const& stage : stages) {
        times.push_back(Json{{"stage", stage.name}, {"seconds", stage.seconds}});
    }
    return Json{{"bytes", bytes}, {"objects", objects}, {"stages", std::move(times)}};
}

Json recreation(Model& model) {
    return recreate(model);
}

Json object(Model& model, KaObj& obj) {
    Json entry = treeEntry(model, obj);
    entry["domain"] = keyOf(obj.domain);
    entry["placement"] = placementFields(obj);
    entry["structure"] = structureFields(obj);
    return Json{{"database", model.description().database}, {"object", std::move(entry)}};
}

Json database(Model const& model) {
    Json json{{"database", model.description().database}};
    if (Json import = importOf(model); !import.is_null()) {
        json["import"] = std::move(import);
    }
    return json;
}

Json source(Model const& model, std::string_view key) {
    ModelDescription::Source const* const found = model.sourceOf(key);
    return found == nullptr ? Json() : sourceOf(*found, model.description().import->format);
}

double rounded(double value) {
    return roundedTo<6>(value);
}

Json joined(Json first, Json second) {
    Json result = objectFor(first.size() + second.size());
    for (Json* const part : {&first, &second}) {
        for (auto member = part->begin(); member != part->end(); ++member) {
            result[member.key()] = std::move(member.value());
        }
    }
    return result;
}

KaObj* findObject(Model& model, std::string_view key) {
    try {
        KaWmVoDbObjConvertor const convertor(model.database());
        return voObjToNonConstKaObj(convertor.voObjFromKeyInDatabase(ApiKey(key)));
    } catch (std::invalid_argument const&) {
        return nullptr; // not a key
    }
}

} // namespace kawm::demo::module_report
