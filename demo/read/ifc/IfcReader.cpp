#include "IfcReader.h"

#include "IfcGeoreferencing.h"
#include "IfcPlacements.h"
#include "IfcRecords.h"
#include "IfcSegments.h"
#include "IfcUnits.h"
#include "LinkCycles.h"
#include "ModelName.h"
#include "StepFile.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <unordered_set>

namespace kawm::demo::ifc {
namespace {

using Record = IfcRecords::Record;
using Kind = StepValue::Kind;

constexpr std::uint32_t none = 0xffffffffU;
// Not yet worked out.
constexpr std::uint32_t unknown = 0xfffffffeU;
// A domain's key has at most this many segments, so that its objects' keys have at most 16.
constexpr std::size_t maxDomainDepth = 15;

// The family of `schema` that the reader reads; empty for another.
std::string_view familyOf(std::string_view schema) {
    std::string upper(schema);
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    for (std::string_view const family : {"IFC4X3", "IFC2X3", "IFC4"}) {
        if (upper == family || (upper.starts_with(family) && upper.size() > family.size() &&
                                upper[family.size()] == '_')) {
            return family;
        }
    }
    return {};
}

// The notes of the import, each topic and text once, with the number of objects concerned.
class Notes {
public:
    void add(std::string topic, std::string text, std::size_t count = 0) {
        auto [at, added] = index_.try_emplace({topic, text}, notes_.size());
        if (added) {
            notes_.push_back({std::move(topic), std::move(text), count});
        } else {
            notes_[at->second].count += count;
        }
    }
    std::vector<ModelDescription::Import::Note> take() { return std::move(notes_); }

private:
    std::vector<ModelDescription::Import::Note> notes_;
    std::map<std::pair<std::string, std::string>, std::size_t> index_;
};

// A product, spatial element or group of the file: what the mapping makes of it.
struct Node {
    std::uint32_t record = none; ///< in the file's records
    IfcRole role = IfcRole::product;
    bool emitted = true;            ///< false: a product without ObjectPlacement
    std::uint32_t placement = none; ///< the record of its ObjectPlacement
    std::uint32_t whole = none;     ///< of a product: what it decomposes, first given
    std::uint32_t container = none; ///< of a product: its spatial structure, first given
    std::uint32_t parent = none;    ///< of a spatial element: the one it decomposes
    std::uint32_t holder = none;    ///< the emitted node that holds it
    std::uint32_t attach = none;    ///< the emitted node it is attached to
    std::uint32_t domain = 0;       ///< the domain it lies in
    bool holdsParts = false;
    bool partOfWhole = false;
    std::string_view name;     ///< raw: STEP string contents
    std::string_view longName; ///< raw
    std::string_view globalId; ///< raw
};

struct Domain {
    std::uint32_t parent = none; ///< none for the root, the database
    std::uint32_t owner = none;  ///< the spatial element whose domain it is
    std::size_t depth = 0;
    std::string key;
};

class Mapper {
public:
    Mapper(StepFile const& file, LoadProgress const& progress) noexcept
        : file_(file)
        , records_(file)
        , progress_(progress) {}

    ModelDescription map() {
        checkSchema();
        readProject();
        reportGeoreferencing(records_, unit_.metres, [this](std::string text) {
            notes_.add("georeferencing", std::move(text));
        });
        readNodes();
        tell(0);
        placements_.emplace(records_, unit_.metres);
        readGrids();
        readRelations();
        resolveSpatialStructure();
        resolveHolders();
        makeDomains();
        placeNodes();
        breakCycles();
        return describe();
    }

private:
    void tell(std::uint64_t done) const {
        if (progress_) {
            progress_(LoadStage::validating, done, std::max<std::uint64_t>(done, nodes_.size()));
        }
    }

    // \name The file as a whole
    // @{
    void checkSchema() {
        if (familyOf(file_.schema()).empty()) {
            file_.fail(file_.schemaOffset(),
                       "the schema " + ModelError::quote(file_.schema()) +
                           ", which this reader does not read; it reads IFC2X3, IFC4 and "
                           "IFC4X3 in each of their versions");
        }
    }

    void readProject() {
        Record const* project = nullptr;
        std::size_t projects = 0;
        for (Record const& record : file_.records()) {
            if (IfcRecords::roleOf(record) == IfcRole::project) {
                project = project == nullptr ? &record : project;
                ++projects;
            }
        }
        if (project == nullptr) {
            database_ = "IFC file without IfcProject";
            notes_.add("project", "the file has no IfcProject: the database is named after it, "
                                  "and lengths are taken as metres");
            return;
        }
        if (projects > 1) {
            notes_.add("project", "the file has " + std::to_string(projects) +
                                      " IfcProject records; the "
                                      "first, " +
                                      IfcRecords::label(project->id) + ", is the database");
        }
        StepValues const values = records_.attributes(*project);
        database_ = model_name::make(records_.string(values, 2));
        if (database_.empty()) {
            database_ = model_name::make(records_.string(values, 5));
        }
        if (database_.empty()) {
            database_ = "IfcProject " + IfcRecords::label(project->id);
        }
        unit_ = IfcLengthUnit::of(records_, *project);
        if (!unit_.given) {
            notes_.add("length unit", "the project gives no length unit: lengths are taken as "
                                      "metres");
        }
    }
    // @}

    // \name Nodes and relations
    // @{
    void readNodes() {
        auto const all = file_.records();
        nodeOf_.assign(all.size(), none);
        for (std::size_t i = 0; i < all.size(); ++i) {
            IfcRole const role = IfcRecords::roleOf(all[i]);
            if (role != IfcRole::product && role != IfcRole::spatial && role != IfcRole::grid &&
                role != IfcRole::group) {
                continue;
            }
            Node node;
            node.record = static_cast<std::uint32_t>(i);
            node.role = role;
            StepValues const values = records_.attributes(all[i]);
            node.globalId = rawString(values, 0);
            node.name = rawString(values, 2);
            std::uint8_t const longName = role == IfcRole::spatial ? 7
                                          : role == IfcRole::group
                                              ? IfcEntity::of(all[i].kind).longName
                                              : 0;
            if (longName != 0) {
                node.longName = rawString(values, longName);
            }
            if (role != IfcRole::group) {
                if (auto const at = IfcRecords::given(values, 5)) {
                    StepValue const ref = values[*at];
                    Record const& placement = *records_.followValue(
                        all[i], "ObjectPlacement", ref,
                        {IfcRole::localPlacement, IfcRole::gridPlacement, IfcRole::linearPlacement},
                        false);
                    node.placement = static_cast<std::uint32_t>(records_.indexOf(placement));
                }
                node.emitted = node.placement != none || role == IfcRole::spatial;
                if (!node.emitted) {
                    unplaced_[std::string(IfcRecords::typeOf(all[i]))] += 1;
                }
            }
            nodeOf_[i] = static_cast<std::uint32_t>(nodes_.size());
            nodes_.push_back(node);
        }
    }

    static std::string_view rawString(StepValues const& values, std::size_t n) {
        auto const at = IfcRecords::given(values, n);
        return at && values[*at].kind == Kind::string ? values[*at].text : std::string_view();
    }

    void readGrids() {
        for (Node const& node : nodes_) {
            if (node.role == IfcRole::grid) {
                Record const& grid = file_.records()[node.record];
                std::uint64_t const placement =
                    node.placement == none ? 0 : file_.records()[node.placement].id;
                placements_->addGrid(grid, placement);
            }
        }
    }

    // The node that `ref` names, or none where it names a record that is not kept or is no
    // node; a kept record of a role outside `roles` is an error.
    std::uint32_t nodeAt(Record const& from, char const* name, StepValue const& ref,
                         std::initializer_list<IfcRole> roles) const {
        Record const* const target = records_.followValue(from, name, ref, roles, true);
        return target == nullptr ? none : nodeOf_[records_.indexOf(*target)];
    }

    // The references of the list that attribute `n` of `values` holds.
    std::vector<StepValue> references(Record const& from, char const* name,
                                      StepValues const& values, std::size_t n) const {
        std::vector<StepValue> out;
        auto const list = IfcRecords::given(values, n);
        if (!list) {
            return out;
        }
        if (values[*list].kind != Kind::list) {
            records_.fail(from, std::string(name) + " is no list");
        }
        for (std::size_t at = StepValues::first(*list); at < values[*list].end;
             at = values.next(at)) {
            if (values[at].kind != Kind::reference) {
                records_.fail(from, std::string(name) + " holds a value that is no reference");
            }
            out.push_back(values[at]);
        }
        return out;
    }

    StepValue single(Record const& from, char const* name, StepValues const& values,
                     std::size_t n) const {
        auto const at = IfcRecords::given(values, n);
        if (!at) {
            records_.fail(from, std::string("it has no ") + name);
        }
        return values[*at];
    }

    void readRelations() {
        for (Record const& record : file_.records()) {
            switch (IfcRecords::roleOf(record)) {
            case IfcRole::aggregates:
            case IfcRole::nests:
                readDecomposition(record);
                break;
            case IfcRole::contained:
                readContainment(record);
                break;
            case IfcRole::assignsToGroup:
                readGroupAssignment(record);
                break;
            default:
                break;
            }
        }
    }

    void readDecomposition(Record const& record) {
        bool const nests = IfcRecords::roleOf(record) == IfcRole::nests;
        StepValues const values = records_.attributes(record);
        StepValue const relating = single(record, "RelatingObject", values, 4);
        std::vector<StepValue> const related = references(record, "RelatedObjects", values, 5);
        Record const* const whole = records_.followValue(
            record, "RelatingObject", relating,
            {IfcRole::product, IfcRole::spatial, IfcRole::grid, IfcRole::group, IfcRole::project},
            true);
        if (whole == nullptr) {
            return;
        }
        std::uint32_t const wholeNode = nodeOf_[records_.indexOf(*whole)];
        IfcRole const wholeRole = IfcRecords::roleOf(*whole);
        for (StepValue const& ref : related) {
            std::uint32_t const part = nodeAt(record, "RelatedObjects", ref,
                                              {IfcRole::product, IfcRole::spatial, IfcRole::grid,
                                               IfcRole::group, IfcRole::project});
            if (part == none || nodes_[part].role == IfcRole::group) {
                continue;
            }
            Node& node = nodes_[part];
            if (node.role == IfcRole::spatial) {
                if (wholeRole == IfcRole::spatial && !nests) {
                    setFirst(node.parent, wholeNode, "decomposes more than one spatial element");
                } else if (wholeRole != IfcRole::project) {
                    notes_.add("structure",
                               "a spatial element decomposes an element or is "
                               "nested: the relation is left out",
                               1);
                }
                continue;
            }
            if (wholeRole == IfcRole::project) {
                continue; // a top-level product, such as an IfcAlignment
            }
            if (wholeRole == IfcRole::spatial) {
                aggregatedIn_.emplace_back(part, wholeNode);
                continue;
            }
            if (wholeRole == IfcRole::group) {
                continue;
            }
            setFirst(node.whole, wholeNode, "is part of more than one whole");
        }
    }

    void readContainment(Record const& record) {
        StepValues const values = records_.attributes(record);
        std::vector<StepValue> const related = references(record, "RelatedElements", values, 4);
        StepValue const relating = single(record, "RelatingStructure", values, 5);
        std::uint32_t const structure =
            nodeAt(record, "RelatingStructure", relating, {IfcRole::spatial});
        if (structure == none) {
            return;
        }
        for (StepValue const& ref : related) {
            std::uint32_t const element =
                nodeAt(record, "RelatedElements", ref,
                       {IfcRole::product, IfcRole::spatial, IfcRole::grid});
            if (element == none) {
                continue;
            }
            Node& node = nodes_[element];
            if (node.role == IfcRole::spatial) {
                containedSpatial_.emplace_back(element, structure);
                continue;
            }
            setFirst(node.container, structure, "is contained in more than one spatial element");
        }
    }

    void readGroupAssignment(Record const& record) {
        StepValues const values = records_.attributes(record);
        std::vector<StepValue> const related = references(record, "RelatedObjects", values, 4);
        StepValue const relating = single(record, "RelatingGroup", values, 6);
        std::uint32_t const group = nodeAt(record, "RelatingGroup", relating, {IfcRole::group});
        if (group == none) {
            return;
        }
        for (StepValue const& ref : related) {
            std::uint32_t const member = nodeAt(record, "RelatedObjects", ref,
                                                {IfcRole::product, IfcRole::spatial, IfcRole::grid,
                                                 IfcRole::group, IfcRole::project});
            if (member == none || member == group) {
                continue;
            }
            members_.emplace_back(group, member);
        }
    }

    void setFirst(std::uint32_t& link, std::uint32_t to, char const* what) {
        if (link == none) {
            link = to;
        } else if (link != to) {
            notes_.add("structure",
                       std::string("an object that ") + what +
                           ": the first relation in the file is kept",
                       1);
        }
    }
    // @}

    // \name Structure
    // @{

    // A spatial element aggregated in none lies in the one it is contained in, if any; an
    // element aggregated directly in a spatial element is contained in it.
    void resolveSpatialStructure() {
        for (auto const& [element, structure] : containedSpatial_) {
            if (nodes_[element].parent == none) {
                nodes_[element].parent = structure;
            }
        }
        for (auto const& [element, structure] : aggregatedIn_) {
            if (nodes_[element].container == none) {
                nodes_[element].container = structure;
            }
        }
        checkAcyclic([](Node const& n) { return n.parent; }, "spatial structure");
        checkAcyclic([](Node const& n) { return n.whole; }, "decomposition");
    }

    // Fails on the first cycle of the links that `next` gives.
    template <class Next>
    void checkAcyclic(Next const& next, char const* what) const {
        std::vector<char> state(nodes_.size(), 0); // 0 unvisited, 1 on the path, 2 done
        std::vector<std::uint32_t> path;
        for (std::uint32_t start = 0; start < nodes_.size(); ++start) {
            std::uint32_t at = start;
            while (at != none && state[at] == 0) {
                state[at] = 1;
                path.push_back(at);
                at = next(nodes_[at]);
            }
            if (at != none && state[at] == 1) {
                std::string text = std::string("a cycle of its ") + what + ": ";
                auto const begin = std::find(path.begin(), path.end(), at);
                for (auto step = begin; step != path.end() && step - begin < 8; ++step) {
                    text += IfcRecords::label(recordOf(*step).id) + " -> ";
                }
                text += IfcRecords::label(recordOf(at).id);
                records_.fail(recordOf(at), text);
            }
            for (std::uint32_t const done : path) {
                state[done] = 2;
            }
            path.clear();
        }
    }

    Record const& recordOf(std::uint32_t node) const {
        return file_.records()[nodes_[node].record];
    }

    // Each emitted node's holder: a spatial element's the one it decomposes; a product's the
    // first emitted node up its chain of wholes and spatial structures.
    void resolveHolders() {
        std::vector<Reach> const reach = reaches();
        std::size_t bothContainedAndPart = 0;
        for (Node& node : nodes_) {
            if (!node.emitted || node.role == IfcRole::group) {
                continue;
            }
            if (node.role == IfcRole::spatial) {
                node.holder = node.parent;
                continue;
            }
            if (node.whole != none && node.container != none) {
                ++bothContainedAndPart;
            }
            std::uint32_t const next = stepUp(node);
            Reach const above = next == none ? Reach{} : reach[next];
            std::uint32_t const up = above.node;
            bool const viaWhole = node.whole != none || above.viaWhole;
            node.holder = up;
            node.partOfWhole = up != none && viaWhole && nodes_[up].role != IfcRole::spatial;
            if (node.partOfWhole) {
                nodes_[up].holdsParts = true;
            }
        }
        if (bothContainedAndPart > 0) {
            notes_.add("structure",
                       "products both contained in a spatial element and part of a "
                       "whole: each is held by its whole, through which it lies in "
                       "the spatial structure",
                       bothContainedAndPart);
        }
        for (auto const& [type, count] : unplaced_) {
            notes_.add("without ObjectPlacement",
                       type + " without ObjectPlacement: not mapped (its parts and what it holds "
                              "are held by what holds it)",
                       count);
        }
    }

    // The link a product's chain of wholes and spatial structures follows up from it: its
    // whole, else its spatial structure; none from a spatial element.
    std::uint32_t stepUp(Node const& node) const noexcept {
        return node.role == IfcRole::spatial ? none
               : node.whole != none          ? node.whole
                                             : node.container;
    }

    // The first emitted node up a chain from a node, the node itself included, and whether the
    // chain passed a whole on the way.
    struct Reach {
        std::uint32_t node = none;
        bool viaWhole = false;
    };

    // Each node's Reach, each worked out once, without recursion.
    std::vector<Reach> reaches() const {
        std::vector<Reach> reach(nodes_.size());
        std::vector<char> known(nodes_.size(), 0);
        std::vector<std::uint32_t> path;
        for (std::uint32_t start = 0; start < nodes_.size(); ++start) {
            std::uint32_t at = start;
            while (at != none && known[at] == 0 && !nodes_[at].emitted) {
                path.push_back(at);
                at = stepUp(nodes_[at]);
            }
            Reach above;
            if (at != none) {
                above = known[at] != 0 ? reach[at] : Reach{at, false};
                reach[at] = above;
                known[at] = 1;
            }
            for (auto step = path.rbegin(); step != path.rend(); ++step) {
                above.viaWhole = above.viaWhole || nodes_[*step].whole != none;
                reach[*step] = above;
                known[*step] = 1;
            }
            path.clear();
        }
        return reach;
    }

    // Domains of the spatial elements, parents first; then the domain every node lies in.
    void makeDomains() {
        domains_.push_back(Domain{});
        std::vector<std::uint32_t> ownDomain(nodes_.size(), none);
        std::size_t flattened = 0;
        // Spatial elements in an order where each follows the one it decomposes.
        std::vector<std::uint32_t> order;
        std::vector<char> placedInOrder(nodes_.size(), 0);
        for (std::uint32_t i = 0; i < nodes_.size(); ++i) {
            if (nodes_[i].role != IfcRole::spatial || placedInOrder[i] != 0) {
                continue;
            }
            std::vector<std::uint32_t> chain;
            for (std::uint32_t at = i; at != none && placedInOrder[at] == 0;
                 at = nodes_[at].parent) {
                chain.push_back(at);
                placedInOrder[at] = 1;
            }
            order.insert(order.end(), chain.rbegin(), chain.rend());
        }
        for (std::uint32_t const s : order) {
            std::uint32_t const parentDomain =
                nodes_[s].parent == none ? 0 : ownDomain[nodes_[s].parent];
            if (domains_[parentDomain].depth >= maxDomainDepth) {
                ownDomain[s] = parentDomain;
                ++flattened;
                continue;
            }
            ownDomain[s] = static_cast<std::uint32_t>(domains_.size());
            domains_.push_back(Domain{parentDomain, s, domains_[parentDomain].depth + 1, {}});
        }
        if (flattened > 0) {
            notes_.add("structure",
                       "spatial elements nested deeper than " + std::to_string(maxDomainDepth) +
                           " levels: each lies, with its scope, in the domain of the element "
                           "above it",
                       flattened);
        }
        setDomains(ownDomain);
    }

    // Each node lies in the domain of the first spatial element up its holders, or in the
    // database's; each worked out once, without recursion.
    void setDomains(std::vector<std::uint32_t> const& ownDomain) {
        std::vector<char> known(nodes_.size(), 0);
        std::vector<std::uint32_t> path;
        for (std::uint32_t start = 0; start < nodes_.size(); ++start) {
            std::uint32_t at = start;
            while (at != none && known[at] == 0 && nodes_[at].role != IfcRole::spatial) {
                path.push_back(at);
                at = nodes_[at].holder;
            }
            std::uint32_t const domain = at == none       ? 0
                                         : known[at] != 0 ? nodes_[at].domain
                                                          : ownDomain[at];
            if (at != none) {
                nodes_[at].domain = domain;
                known[at] = 1;
            }
            for (std::uint32_t const node : path) {
                nodes_[node].domain = domain;
                known[node] = 1;
            }
            path.clear();
        }
    }
    // @}

    // \name Placement
    // @{
    void placeNodes() {
        auto const all = file_.records();
        owner_.assign(all.size(), none);
        ownerAbove_.assign(all.size(), unknown);
        for (std::uint32_t i = 0; i < nodes_.size(); ++i) {
            Node const& node = nodes_[i];
            if (!node.emitted || node.placement == none) {
                continue;
            }
            std::uint32_t& owner = owner_[node.placement];
            if (owner == none || recordOf(i).id < recordOf(owner).id) {
                owner = i;
            }
        }
        absolute_.assign(nodes_.size(), Frame{});
        std::map<std::pair<std::string, std::string>, std::size_t> fallbacks;
        for (std::uint32_t i = 0; i < nodes_.size(); ++i) {
            Node& node = nodes_[i];
            if (!node.emitted || node.placement == none) {
                continue;
            }
            IfcPlacements::Evaluated const& evaluated = placements_->evaluate(all[node.placement]);
            absolute_[i] = evaluated.frame;
            if (evaluated.fallback != IfcPlacements::Fallback::none) {
                ++fallbacks[{std::string(IfcPlacements::describe(evaluated.fallback)),
                             std::string(IfcRecords::typeOf(recordOf(i)))}];
            }
            node.attach = ownerUp(evaluated.anchor);
        }
        for (auto const& [what, count] : fallbacks) {
            notes_.add("placed at PlacementRelTo",
                       what.second + " with " + what.first +
                           ": placed where the placement it is given in lies",
                       count);
        }
    }

    // The emitted node that owns the placement `id`, or the nearest placement up its anchors
    // that one owns; none. Each placement's answer is worked out once, so that the products
    // placed in a long chain of placements that none owns cost one walk up it, not one each.
    std::uint32_t ownerUp(std::uint64_t id) {
        std::vector<std::uint32_t> path;
        std::uint32_t found = none;
        while (id != 0) {
            Record const& placement = *file_.find(id);
            auto const at = static_cast<std::uint32_t>(records_.indexOf(placement));
            if (owner_[at] != none || ownerAbove_[at] != unknown) {
                found = owner_[at] != none ? owner_[at] : ownerAbove_[at];
                break;
            }
            path.push_back(at);
            id = placements_->evaluate(placement).anchor;
        }
        for (std::uint32_t const at : path) {
            ownerAbove_[at] = found;
        }
        return found;
    }

    // The world-object library refuses a link that makes an object its own ancestor through
    // attachments and holding collections together. Holding alone makes no cycle, nor does
    // attachment alone (it follows the placements); where the two together make one, the
    // attachment of the last object on it is left out.
    void breakCycles() {
        std::size_t dropped = 0;
        auto const link = [this](std::size_t i, int which) {
            std::uint32_t const to = which == 0 ? nodes_[i].attach : nodes_[i].holder;
            return to == none ? LinkStep::none : to;
        };
        // A cycle: leave out the last attachment on it, and walk again from there.
        findLinkCycles(nodes_.size(), link, [&](std::vector<LinkStep> const& path, std::size_t) {
            std::size_t k = path.size();
            while (path[k - 1].followed() != 0) {
                --k;
            }
            nodes_[path[k - 1].object].attach = none;
            ++dropped;
            return k;
        });
        if (dropped > 0) {
            notes_.add("attachment",
                       "objects whose attachment to the owner of their "
                       "PlacementRelTo would make them their own ancestor, with "
                       "what holds them: not attached",
                       dropped);
        }
    }

    std::uint32_t primaryParent(Node const& node) const noexcept {
        return node.attach != none ? node.attach : node.holder;
    }

    // The absolute frames of the emitted nodes without placement: their primary parent's.
    void frameUnplaced() {
        std::vector<char> known(nodes_.size(), 0);
        for (std::uint32_t i = 0; i < nodes_.size(); ++i) {
            known[i] = nodes_[i].placement != none || nodes_[i].role == IfcRole::group ? 1 : 0;
        }
        for (std::uint32_t i = 0; i < nodes_.size(); ++i) {
            std::vector<std::uint32_t> chain;
            std::uint32_t at = i;
            while (at != none && known[at] == 0) {
                chain.push_back(at);
                at = primaryParent(nodes_[at]);
            }
            Frame frame = at == none ? Frame{} : absolute_[at];
            for (auto step = chain.rbegin(); step != chain.rend(); ++step) {
                absolute_[*step] = frame;
                known[*step] = 1;
            }
        }
    }
    // @}

    // \name The description
    // @{
    ModelDescription describe() {
        frameUnplaced();
        ModelDescription d;
        d.database = database_;
        std::vector<std::vector<std::uint32_t>> const byDomain = nodesByDomain();
        std::vector<std::string> const keys = keysOf(byDomain);
        for (std::uint32_t dom = 1; dom < domains_.size(); ++dom) {
            ModelDescription::Domain domain;
            domain.key = domains_[dom].key;
            domain.name = nameOf(nodes_[domains_[dom].owner]);
            d.domains.push_back(std::move(domain));
        }
        std::size_t done = 0;
        std::size_t const emitted = static_cast<std::size_t>(
            std::count_if(nodes_.begin(), nodes_.end(), [](Node const& n) { return n.emitted; }));
        d.objects.reserve(emitted);
        d.sources.reserve(emitted);
        order_.reserve(emitted);
        for (std::uint32_t dom = 0; dom < domains_.size(); ++dom) {
            for (std::uint32_t const i : byDomain[dom]) {
                addObject(d, i, keys);
                d.sources.push_back(sourceOf(i));
                order_.push_back(i);
                if (++done % loadProgressStep == 0) {
                    tell(done);
                }
            }
        }
        linkObjects(d);
        ModelDescription::Import import;
        import.format = "ifc";
        import.schema = std::string(file_.schema());
        import.lengthUnit = unit_.name;
        import.metresPerUnit = unit_.metres;
        import.notes = notes_.take();
        d.import = std::move(import);
        tell(nodes_.size());
        return d;
    }

    // The emitted nodes of each domain; in each, the domain's own spatial element first.
    std::vector<std::vector<std::uint32_t>> nodesByDomain() const {
        std::vector<std::vector<std::uint32_t>> byDomain(domains_.size());
        for (std::uint32_t i = 0; i < nodes_.size(); ++i) {
            if (!nodes_[i].emitted) {
                continue;
            }
            auto& list = byDomain[nodes_[i].domain];
            list.push_back(i);
            if (domains_[nodes_[i].domain].owner == i) {
                std::rotate(list.begin(), list.end() - 1, list.end());
            }
        }
        return byDomain;
    }

    // The key of each node of `byDomain`, by node; the domains' keys are set on the way.
    std::vector<std::string> keysOf(std::vector<std::vector<std::uint32_t>> const& byDomain) {
        std::vector<std::vector<std::uint32_t>> childDomains(domains_.size());
        for (std::uint32_t i = 1; i < domains_.size(); ++i) {
            childDomains[domains_[i].parent].push_back(i);
        }
        std::vector<std::string> keys(nodes_.size());
        for (std::uint32_t dom = 0; dom < domains_.size(); ++dom) {
            nameDomain(dom, byDomain[dom], childDomains[dom], keys);
        }
        return keys;
    }

    void nameDomain(std::uint32_t dom, std::vector<std::uint32_t> const& objects,
                    std::vector<std::uint32_t> const& children, std::vector<std::string>& keys) {
        IfcSegments segments;
        auto const add = [&](std::uint32_t node) {
            Node const& n = nodes_[node];
            segments.add(decode(n.name.empty() ? n.longName : n.name), decode(n.globalId),
                         recordOf(node).id);
        };
        for (std::uint32_t const node : objects) {
            add(node);
        }
        for (std::uint32_t const child : children) {
            add(domains_[child].owner);
        }
        std::vector<std::string> const named = segments.segments();
        std::string const prefix = dom == 0 ? std::string() : domains_[dom].key + '/';
        for (std::size_t i = 0; i < objects.size(); ++i) {
            keys[objects[i]] = prefix + named[i];
        }
        for (std::size_t i = 0; i < children.size(); ++i) {
            domains_[children[i]].key = prefix + named[objects.size() + i];
        }
    }

    std::string decode(std::string_view raw) const {
        if (raw.empty()) {
            return {};
        }
        StepValue value;
        value.kind = Kind::string;
        value.text = raw;
        return file_.decodeString(value);
    }

    std::string nameOf(Node const& node) const {
        std::string name = model_name::make(decode(node.name));
        return name.empty() ? model_name::make(decode(node.longName)) : name;
    }

    void addObject(ModelDescription& d, std::uint32_t i,
                   std::vector<std::string> const& keys) const {
        Node const& node = nodes_[i];
        VoObjFactory::Builtin const kind = node.role == IfcRole::group
                                               ? VoObjFactory::logicalCollection
                                           : node.role == IfcRole::spatial ? VoObjFactory::scope
                                           : node.holdsParts               ? VoObjFactory::component
                                           : node.partOfWhole ? VoObjFactory::componentPart
                                                              : VoObjFactory::part;
        std::uint32_t const parent = primaryParent(node);
        Frame const relative =
            parent == none ? absolute_[i] : absolute_[parent].inverse() * absolute_[i];
        d.addObject(keys[i], nameOf(node), kind, relative.toPlacement());
    }

    ModelDescription::Source sourceOf(std::uint32_t i) const {
        Node const& node = nodes_[i];
        ModelDescription::Source source;
        source.id = IfcRecords::label(recordOf(i).id);
        source.globalId = model_name::make(decode(node.globalId));
        source.type = std::string(IfcRecords::typeOf(recordOf(i)));
        return source;
    }

    // The holding collections, attachments and members, by index.
    void linkObjects(ModelDescription& d) {
        std::vector<std::uint32_t> indexOf(nodes_.size(), none);
        for (std::size_t k = 0; k < order_.size(); ++k) {
            indexOf[order_[k]] = static_cast<std::uint32_t>(k);
        }
        std::size_t missingMembers = 0;
        for (std::size_t k = 0; k < order_.size(); ++k) {
            Node const& node = nodes_[order_[k]];
            ModelDescription::Object& object = d.objects[k];
            if (node.holder != none) {
                object.in = indexOf[node.holder];
            }
            if (node.attach != none) {
                object.attachedTo = indexOf[node.attach];
                object.attachmentType = AttachmentType::fixed;
            }
        }
        std::vector<std::vector<std::uint32_t>> members(nodes_.size());
        std::unordered_set<std::uint64_t> listed;
        for (auto const& [group, member] : members_) {
            if (!nodes_[member].emitted) {
                ++missingMembers;
                continue;
            }
            if (listed.insert(std::uint64_t{group} << 32U | member).second) {
                members[group].push_back(indexOf[member]);
            }
        }
        for (std::size_t k = 0; k < order_.size(); ++k) {
            if (!members[order_[k]].empty()) {
                d.setMembers(k, members[order_[k]]);
            }
        }
        if (missingMembers > 0) {
            notes_.add("groups",
                       "group members that are no model object (products without "
                       "ObjectPlacement): left out of their logical collections",
                       missingMembers);
        }
    }
    // @}

    StepFile const& file_;
    IfcRecords records_;
    LoadProgress const& progress_;
    std::string database_;
    IfcLengthUnit unit_;
    Notes notes_;
    std::optional<IfcPlacements> placements_;
    std::vector<Node> nodes_;
    std::vector<std::uint32_t> nodeOf_; ///< by record index
    std::vector<std::pair<std::uint32_t, std::uint32_t>> containedSpatial_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> aggregatedIn_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> members_; ///< group, member
    std::map<std::string, std::size_t> unplaced_;
    std::vector<Domain> domains_;
    std::vector<std::uint32_t> owner_; ///< by placement record index: its owning node
    /// By placement record index, of a placement no node owns: what ownerUp answers for it.
    std::vector<std::uint32_t> ownerAbove_;
    std::vector<Frame> absolute_;
    std::vector<std::uint32_t> order_; ///< the nodes in the order of the description's objects
};

} // namespace

ModelDescription readIfc(std::string_view text, std::string_view fileName,
                         LoadProgress const& progress) {
    if (progress) {
        progress(LoadStage::parsing, 0, text.size());
    }
    StepFile const file(text, std::string(fileName), &IfcEntity::kindOf);
    if (progress) {
        progress(LoadStage::parsing, text.size(), text.size());
    }
    return Mapper(file, progress).map();
}

} // namespace kawm::demo::ifc
