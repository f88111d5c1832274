#include "ModuleReport.h"

#include "DbObjAspectFactory.h"
#include "EntityIndex.h"
#include "KaObj.h"
#include "KaWmComponents.h"
#include "KaWmExternRef.h"
#include "KaWmObjAspect.h"
#include "KaWmProtoAspect.h"
#include "KaWmTranslation.h"
#include "KaWmVoDbObjConvertor.h"
#include "KhKeyHandle.h"
#include "Model.h"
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
#include <cstdint>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace kawm::demo::module_report {
namespace {

// `value` rounded to the nearest integer, halves away from zero, as std::round rounds it but
// inline: a placement's report rounds some fifty numbers. From 2^52 on every double is an
// integer; below, the fraction that the truncation leaves is exact.
double roundedToInteger(double value) noexcept {
    if (!(std::abs(value) < 0x1p52)) {
        return value;
    }
    auto whole = static_cast<std::int64_t>(value);
    double const fraction = value - static_cast<double>(whole);
    whole += fraction >= 0.5 ? 1 : (fraction <= -0.5 ? -1 : 0);
    return static_cast<double>(whole);
}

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
    double const r = roundedToInteger(value * scale) / scale;
    return r == 0 ? 0.0 : r;
}

// Positions and rotations, for a person: six decimals.
Placement::Vector rounded(Placement::Vector const& v) {
    return {roundedTo<6>(v[0]), roundedTo<6>(v[1]), roundedTo<6>(v[2])};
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

std::vector<KaObj const*> listed(Objects const& objects) {
    return std::vector<KaObj const*>(objects.begin(), objects.end());
}

RecreationState recreationState(KaObj const& obj) {
    KaWmObjAspect const& aspect = aspectOf(obj);
    VoObj const* const vo = aspect.voObj();
    RecreationState state;
    if (vo == nullptr) {
        return state;
    }
    state.worldObject = true;
    Objects children;
    aspect.getAttachedChildren(children);
    state.children = listed(children);
    for (VoLogicalCollection const* const collection : vo->logicalParents) {
        state.logicalCollections.push_back(voObjToConstKaObj(collection));
    }
    state.attachmentParent = aspect.attachmentParent();
    state.scope = aspect.scope();
    placement(obj, state.placement);
    return state;
}

// A key handle from `from`'s world object to `to`'s, and what it resolves to.
KeyHandle keyHandle(KaObj& from, KaObj& to) {
    KeyHandle report;
    report.from = from.key.toString();
    report.to = to.key.toString();
    VoObj const* const source = dbObjToVoObj(from);
    VoObj const* const target = dbObjToVoObj(to);
    if (source == nullptr || source->externRef == nullptr || target == nullptr) {
        return report;
    }
    KhKeyHandle handle;
    report.made = source->externRef->getOtherHandleFromObj(target, handle);
    if (report.made) {
        report.domain = handle.domain();
        report.targetKey = handle.targetKey.toString();
        report.resolved = voObjToConstKaObj(source->externRef->getOtherObjFromHandle(handle));
    }
    return report;
}

// The attachment trees: each object's depth is worked out once, from the nearest ancestor
// whose depth is known, so the whole walk is linear in the model. A root's depth, 0, is marked
// once the root is counted as a tree's.
void attachmentTrees(Model const& model, Summary& summary) {
    constexpr std::uint32_t counted = 0x8000'0000U;
    auto const parentOf = [](KaObj const& obj) { return aspectOf(obj).attachmentParent(); };
    auto const& objects = model.objects();
    std::size_t const count = objects.size();
    ObjectMap depths(count);
    std::vector<KaObj const*> chain;
    // Each object's parent is asked for `ahead` objects before its turn, and the places of both
    // in the map with it, so that the misses of the objects ahead overlap the work at hand.
    constexpr std::size_t ahead = 8;
    std::array<KaObj const*, ahead> parents{};
    auto const ask = [&](std::size_t i) {
        KaObj const* const parent = parentOf(*objects[i].obj);
        parents[i % ahead] = parent;
        depths.prefetch(objects[i].obj);
        if (parent != nullptr) {
            depths.prefetch(parent);
        }
    };
    for (std::size_t i = 0; i < ahead && i < count; ++i) {
        ask(i);
    }
    for (std::size_t i = 0; i < count; ++i) {
        KaObj const* const parent = parents[i % ahead];
        if (i + ahead < count) {
            ask(i + ahead);
        }
        KaObj const* ancestor = objects[i].obj;
        std::uint32_t known = ObjectMap::none;
        chain.clear();
        while (ancestor != nullptr && (known = depths.find(ancestor)) == ObjectMap::none) {
            if (chain.size() == count) {
                throw std::logic_error("ModuleReport: the attachments make a cycle");
            }
            chain.push_back(ancestor);
            ancestor = chain.size() == 1 ? parent : parentOf(*ancestor);
        }
        std::size_t depth = ancestor == nullptr ? 0 : (known & ~counted) + 1;
        // The parent of each link is the one above it: the known ancestor, then the links.
        KaObj const* above = ancestor;
        for (auto link = chain.rbegin(); link != chain.rend(); above = *link++, ++depth) {
            depths.set(*link, static_cast<std::uint32_t>(depth));
            if (depth == 1) {
                bool added = false;
                std::uint32_t& root = depths.emplace(above, 0, added);
                summary.trees += (root & counted) == 0 ? 1 : 0;
                root |= counted;
            }
            if (depth > summary.depth) {
                summary.depth = depth;
                summary.deepest = *link;
            }
            summary.attachedObjects += depth > 0 ? 1 : 0;
        }
    }
}

// The objects of each kind, counted by the kind's name as the module gives it, in a list as
// short as the kinds, and put in order only at the end.
class KindCounts {
public:
    void add(std::string_view name) {
        for (Count& c : counts_) {
            if (c.name == name) {
                ++c.objects;
                return;
            }
        }
        counts_.push_back(Count{std::string(name), 1});
    }
    void into(std::map<std::string, std::size_t>& byKind) const {
        for (Count const& c : counts_) {
            byKind[c.name] += c.objects;
        }
    }

private:
    struct Count {
        std::string name;
        std::size_t objects;
    };
    std::vector<Count> counts_;
};

// The counts of the summary that are read object by object.
void objectCounts(Model const& model, bool countByDomain, Summary& summary,
                  ProgressSink& progress) {
    std::unordered_map<DbNode const*, std::size_t> byDomain(countByDomain ? model.domains().size()
                                                                          : 0);
    KindCounts kinds;
    std::uint64_t done = 0;
    for (Model::Object const& object : model.objects()) {
        progress.advance(done++);
        if (countByDomain) {
            ++byDomain[object.obj->domain];
        }
        KaWmObjAspect const& aspect = aspectOf(*object.obj);
        VoObj const* const vo = aspect.voObj();
        if (vo == nullptr) {
            ++summary.withoutWorldObject;
            continue;
        }
        ApiObjType type;
        aspect.getApiType(type);
        kinds.add(type.name().view());
        summary.roots += aspect.isRoot() ? 1 : 0;
        summary.logicalRoots += aspect.isLogicalRoot() ? 1 : 0;
        summary.scopes += aspect.isScope() ? 1 : 0;
        summary.components += type.code() == static_cast<int>(VoObjKind::component) ? 1 : 0;
        bool sub = false;
        bool super = false;
        kaWmComponentIsSubComponent(vo, sub);
        kaWmComponentIsSuperComponent(vo, super);
        summary.subComponents += sub ? 1 : 0;
        summary.superComponents += super ? 1 : 0;
    }
    kinds.into(summary.byKind);
    if (!countByDomain) {
        return;
    }
    summary.byDomain.emplace();
    for (Model::Domain const& domain : model.domains()) {
        auto const found = byDomain.find(domain.domain);
        summary.byDomain->push_back(found == byDomain.end() ? 0 : found->second);
    }
}

} // namespace

Transform Transform::of(UXTran3D const& standard) {
    Placement const placement = Placement::fromStandardForm(standard);
    Transform transform;
    transform.position = rounded(placement.position);
    transform.axis = rounded(placement.axis);
    transform.angle = roundedTo<6>(placement.angle);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Twelve decimals: a program that compares placements finds them as exact as
            // their computation, and a rotation's round values still print round.
            transform.matrix[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] =
                roundedTo<12>(standard(row, column));
        }
    }
    return transform;
}

Startup startup() {
    Startup startup;
    UXObjVectorFactory<DbObjAspect> const& aspects = DbObjAspectFactory::the();
    for (long const id : aspects.ids()) {
        std::unique_ptr<DbObjAspect> const aspect(aspects.create(id));
        char const* const name =
            dynamic_cast<KaWmObjAspect const*>(aspect.get()) != nullptr     ? "KaWmObjAspect"
            : dynamic_cast<KaWmProtoAspect const*>(aspect.get()) != nullptr ? "KaWmProtoAspect"
                                                                            : "another library's";
        startup.aspectKinds.push_back(
            Startup::AspectKind{id, name, aspect->type(), aspect->secondaryType()});
    }
    UXObjVectorFactory<VoObj> const& worldObjects = VoObjFactory::the();
    for (long const id : worldObjects.ids()) {
        std::unique_ptr<VoObj> const vo(worldObjects.create(id));
        ApiObjType type;
        vo->getApiType(type);
        startup.worldObjectKinds.push_back(Startup::WorldObjectKind{
            id, std::string(type.name().view()), type.code(), vo->isScope()});
    }
    for (auto const& entry : UXStartupLog::entries()) {
        startup.hostLibraries.emplace_back(entry);
    }
    startup.attachmentLocator = VoObjLocator::primaryLocatorType() == VoObjLocator::attachment;
    return startup;
}

void entry(Model const& model, KaObj const& obj, Entry& out) {
    KaWmObjAspect const& aspect = aspectOf(obj);
    VoObj const* const vo = aspect.voObj();
    out.worldObject = vo != nullptr && vo->externRef != nullptr;
    keyText(obj.key, out.key);
    out.source = model.sourceOf(obj);
    if (!out.worldObject) {
        return;
    }
    ApiKey const key = vo->externRef->key();
    keyText(key, out.key);
    out.name = shownName(vo->externRef->displayName(), key);
    ApiObjType type;
    aspect.getApiType(type);
    out.kind = type.name().view();
    out.kindCode = type.code();
    out.isScope = aspect.isScope();
    out.isComponent = type.code() == static_cast<int>(VoObjKind::component);
    out.isRoot = aspect.isRoot();
    out.isLogicalRoot = aspect.isLogicalRoot();
}

void frame(KaObj const& obj, Placed& out) {
    VoObj const* const vo = aspectOf(obj).voObj();
    out.worldObject = vo != nullptr;
    out.frame = vo == nullptr ? nullptr : voObjToConstKaObj(vo->locator.primaryParent());
}

void placement(KaObj const& obj, Placed& out) {
    frame(obj, out);
    if (!out.worldObject) {
        return;
    }
    KaWmObjAspect const& aspect = aspectOf(obj);
    UXTran3D location;
    aspect.getAbsLocInStandardForm(location);
    out.absolute = Transform::of(location);
    aspect.getRelLocInStandardForm(location);
    out.relative = Transform::of(location);
}

void structure(KaObj const& obj, EntityIndex const* entities, Structure& out) {
    KaWmObjAspect const& aspect = aspectOf(obj);
    out.scope = aspect.scope();
    out.attachmentParent = aspect.attachmentParent();
    aspect.getAttachedChildren(out.children);
    for (std::size_t i = 0; i < attachmentTypes.size(); ++i) {
        aspect.getAttachedChildrenByType(out.childrenByType[i], attachmentTypes[i]);
    }
    aspect.getAttachedDescendants(out.descendants);
    if (entities != nullptr) {
        // What listEntities answers: a list for a scope whose model object lies in a domain.
        out.hasEntities = aspect.isScope() && obj.domain != nullptr;
        out.entities = out.hasEntities ? entities->of(obj) : std::span<KaObj* const>();
    } else {
        out.hasEntities = aspect.listEntities(out.ownEntities);
        out.entities = out.hasEntities
                           ? std::span<KaObj* const>(out.ownEntities.begin(), out.ownEntities.end())
                           : std::span<KaObj* const>();
    }
    Components const roles = components(obj);
    out.isSubComponent = roles.isSubComponent;
    out.isSuperComponent = roles.isSuperComponent;
}

Components components(KaObj const& obj) {
    Components roles;
    if (VoObj const* const vo = aspectOf(obj).voObj()) {
        kaWmComponentIsSubComponent(vo, roles.isSubComponent);
        kaWmComponentIsSuperComponent(vo, roles.isSuperComponent);
    }
    return roles;
}

std::optional<RelativePlacement> relativePlacement(Model& model) {
    auto const& request = model.description().relativePlacement;
    if (!request) {
        return std::nullopt;
    }
    KaObj* const obj = model.find(request->object);
    KaObj* const other = model.find(request->to);
    if (obj == nullptr || other == nullptr) {
        throw std::logic_error("ModuleReport: the relative placement names no object");
    }
    UXTran3D location;
    aspectOf(*obj).getRelLocToObjInStandardForm(*other, location);
    return RelativePlacement{request->object, request->to, Transform::of(location)};
}

std::optional<Recreation> recreate(Model& model) {
    auto const& request = model.description().recreation;
    if (!request) {
        return std::nullopt;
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

    Recreation report;
    report.object = request->object;
    report.location = Transform::of(requested);
    report.before = recreationState(*obj);
    report.succeeded = VoObjBinder::recreate(aspectOf(*obj), data);
    report.after = recreationState(*obj);
    return report;
}

std::vector<KeyHandle> keyHandles(Model& model) {
    auto const& request = model.description().keyHandle;
    if (!request) {
        return {};
    }
    KaObj* const from = model.find(request->from);
    KaObj* const to = model.find(request->to);
    if (from == nullptr || to == nullptr) {
        throw std::logic_error("ModuleReport: the key handle names no object");
    }
    return {keyHandle(*from, *to), keyHandle(*to, *from)};
}

Summary summary(Model& model, bool byDomain, ProgressSink& progress) {
    progress.begin("reporting", ProgressSink::Unit::objects, model.objects().size());
    Summary summary;
    summary.domains = model.domains().size();
    summary.instanceManagers = model.instanceManagers().size();
    summary.objects = model.objects().size();
    attachmentTrees(model, summary);
    objectCounts(model, byDomain, summary, progress);
    progress.end();
    return summary;
}

KaObj* findObject(Model& model, std::string_view key) {
    try {
        KaWmVoDbObjConvertor const convertor(model.database());
        return voObjToNonConstKaObj(convertor.voObjFromKeyInDatabase(ApiKey(key)));
    } catch (std::invalid_argument const&) {
        return nullptr; // not a key
    }
}

std::string_view keyText(ApiKey const& key, std::string& buffer) {
    buffer.clear();
    if (key.isNull()) {
        buffer = "<null>";
        return buffer;
    }
    std::uint64_t const length = key.length();
    for (std::uint64_t i = 0; i < length; ++i) {
        if (i > 0) {
            buffer += '/';
        }
        buffer += key.segment(i);
    }
    return buffer;
}

std::string_view KeyText::of(DbNode const& node) {
    // A node's key is its domain's and its own segment.
    DbDomain const* const domain = node.domain;
    if (domain == nullptr || domain->key.isNull()) {
        return keyText(node.key, text_);
    }
    if (domain != domain_ || domain->id() != domainId_) {
        keyText(domain->key, domainText_);
        domain_ = domain;
        domainId_ = domain->id();
    }
    text_ = domainText_;
    if (!text_.empty()) {
        text_ += '/';
    }
    text_ += node.key.leaf();
    return text_;
}

} // namespace kawm::demo::module_report
