/*
 * Compares the module's answers with those of the reference model kept beside it. checkAll starts
 * with the lifetimes of the world objects, goes on to each node and ends with the lookups over
 * domains and instances. World objects are matched by serial and nodes by index, a negative number
 * standing for none, so module pointers and reference numbers are brought to one form before they
 * are compared. Disagreements go to Sequence::expect, which records but does not stop, so a check
 * that relies on an earlier one has to guard itself.
 */
#include "SequenceChecker.h"

#include "KaWmComponents.h"
#include "KaWmScopeFilter.h"
#include "KaWmScopeLookup.h"
#include "KaWmTranslation.h"
#include "KaWmVoDbObjConvertor.h"
#include "KhKeyHandle.h"
#include "VoLogicalCollection.h"

#include <memory>

namespace sequence_harness {

namespace {

// One node under check: its objects in the model under test, and the reference's world object.
struct Checked {
    // Indices below areaCount are nodes of the area, those from areaCount up to nodeCount nodes of
    // the yard.
    int i;
    KaObj* node;
    // Both references name the same aspect; the const one selects the const overloads, which are
    // checked separately.
    KaWmObjAspect& aspect;
    KaWmObjAspect const& constAspect;
    // As the module holds it; null when the node has no world object.
    VoObj* vo;
    // As the reference holds it. checkNode compares it with the serial of `vo` before the other
    // checks use the two together.
    int serial;
    std::string who;
};

// A negative index gives null, so "no node" in the reference compares equal to a null answer of
// the module.
KaObj const* modelObject(Sequence const& q, int node) {
    return node >= 0 ? q.model.node(node) : nullptr;
}

// The serial may be negative, as attachedTo is for a root, and is passed on unchecked, so
// Reference::modelOf has to accept that.
KaObj const* modelOfWorld(Sequence const& q, int serial) {
    return modelObject(q, q.reference.modelOf(serial));
}

// The model object that the world object's identifier designates.
KaObj const* identifiedBy(Sequence const& q, int serial) {
    return modelObject(q, q.reference.identified(serial));
}

// The model objects of a list of world objects, as lists are read: through identifiers.
std::vector<KaObj const*> modelObjects(Sequence const& q, std::vector<int> const& serials) {
    // Order and duplicates are kept, and a serial that identifies no node leaves a null entry, so
    // the length still counts in the comparison.
    std::vector<KaObj const*> objects;
    for (int const serial : serials) {
        objects.push_back(identifiedBy(q, serial));
    }
    return objects;
}

// The serials of the world objects of `list`, in its order: a list of pointers or a view.
template <class List>
std::vector<int> serials(List const& list) {
    std::vector<int> out;
    for (auto* const obj : list) {
        out.push_back(serialOf(obj));
    }
    return out;
}

// Copies to const pointers so that the list compares directly with modelObjects(). Null entries
// are kept, which is how a leftover placeholder shows up.
std::vector<KaObj const*> entries(RWClassicTValOrderedVector<KaObj*> const& list) {
    return {list.begin(), list.end()};
}

// Every world object lives exactly as long as the reference says.
void checkLives(Sequence& q) {
    auto const& lives = q.ledger.lives;
    auto const& worlds = q.reference.worlds();
    q.expect(lives.size() == worlds.size(), "a world object made otherwise");
    // Bounded by both sizes, because a size mismatch has only been recorded above and the loop
    // still runs.
    for (std::size_t s = 0; s < worlds.size() && s < lives.size(); ++s) {
        q.expect((lives[s] == Ledger::Life::alive) == worlds[s].alive,
                 "world object " + std::to_string(s) + " alive otherwise");
    }
}

// The external reference, the translations, the converter, the filter and the presentation.
void checkIdentity(Sequence& q, Checked const& c) {
    // Runs before checkNode tests for a world object, so c.vo may be null here, and the
    // conversions below are then expected to give null.
    KaObj* const node = c.node;
    std::string const& who = c.who;
    KaWmExternRef const& ref = q.model.ref(c.i);
    q.expect(ref.key() == node->key, who + "key");
    q.expect(ref.keyInDomain() == node->key.subKey(node->domain->key), who + "keyInDomain");
    ApiId id;
    ref.getApiId(id);
    q.expect(id == node->id(), who + "getApiId");
    q.expect(ref.displayName() == node->name, who + "displayName");
    // The casts pick the overload: the first call takes a mutable object, the next a const one.
    q.expect(dbObjToVoObj(static_cast<DbObj&>(*node)) == c.vo, who + "dbObjToVoObj");
    q.expect(dbObjToVoObj(static_cast<DbObj const&>(*node)) == c.vo, who + "dbObjToVoObj const");
    q.expect(kaObjIdToNonConstVoObj(node->id()) == c.vo, who + "kaObjIdToNonConstVoObj");
    q.expect(kaObjIdToConstVoObj(node->id()) == c.vo, who + "kaObjIdToConstVoObj");
    KaWmVoDbObjConvertor const converter(q.model.area);
    // The next query goes to the clone, so a clone that lost its database fails the check. The
    // caller owns what clone() returns.
    std::unique_ptr<VoDbObjConvertor> const clone(converter.clone());
    q.expect(clone->voObjFromKeyInDatabase(node->key) == c.vo, who + "voObjFromKeyInDatabase");
    // The converter was built on the area, so a yard node, with c.i at or above areaCount, must
    // not be found even if it has a world object.
    q.expect(converter.voObjFromKeyInDomain(node->key.subKey(q.model.area.key)) ==
                 (c.i < areaCount ? c.vo : nullptr),
             who + "voObjFromKeyInDomain");
    q.expect(converter.voObjFromDbObj(*node) == c.vo, who + "voObjFromDbObj");
    q.expect(KaWmScopeFilter().apply(node) ==
                 (!q.reference.excluded(c.i) && q.reference.holdsScope(c.i)),
             who + "the scope filter");
    // A preset colour shows that getColor leaves its argument alone: 1, 2, 3 must come back
    // unchanged.
    ApiGraColor color(1, 2, 3);
    c.constAspect.getColor(color);
    q.expect(c.constAspect.isVisible() && color == ApiGraColor(1, 2, 3) &&
                 c.constAspect.fullName() ==
                     RWClassicCString("KaWmObjAspect::fullName() - call to a dummy method !!!"),
             who + "the presentation queries");
}

// An aspect without world object answers every structure and status query as for absence.
void checkEmpty(Sequence& q, Checked const& c) {
    std::string const& who = c.who;
    RWClassicTValOrderedVector<KaObj*> out;
    out.insert(nullptr); // every list query clears what it is given
    q.expect(c.aspect.attachmentParent() == nullptr && c.constAspect.attachmentParent() == nullptr,
             who + "attachmentParent without world object");
    c.constAspect.getAttachedChildren(out);
    q.expect(out.isEmpty(), who + "children without world object");
    q.expect(c.aspect.scope() == nullptr && c.constAspect.scope() == nullptr,
             who + "scope without world object");
    // The children query left the list empty, so this makes one entry. listEntities must return
    // false and not touch the list, hence the expected count of 1.
    out.insert(nullptr);
    q.expect(!c.constAspect.listEntities(out) && out.entries() == 1,
             who + "listEntities without world object");
    q.expect(!c.constAspect.isScope() && !c.constAspect.isModified(q.model.db) &&
                 !c.constAspect.isDbObjModified(q.model.db),
             who + "status without world object");
}

// The attachment hierarchy, scope and roots.
void checkStructure(Sequence& q, Checked const& c) {
    Reference const& r = q.reference;
    RefWorld const& o = r.w(c.serial);
    std::string const& who = c.who;
    // True only for this node's own reference. A link to some other node gives false, and the null
    // test below then reports it even where the reference expects no link.
    bool const linked = c.vo->externRef == &q.model.ref(c.i);
    q.expect(linked == o.linked && (linked || c.vo->externRef == nullptr),
             who + "the external reference");
    q.expect(voObjToNonConstKaObj(c.vo) == modelOfWorld(q, c.serial), who + "voObjToNonConstKaObj");
    q.expect(voObjToConstKaObj(c.vo) == modelOfWorld(q, c.serial), who + "voObjToConstKaObj");
    q.expect(c.aspect.attachmentParent() == modelOfWorld(q, o.attachedTo),
             who + "attachmentParent");
    q.expect(c.constAspect.attachmentParent() == modelOfWorld(q, o.attachedTo),
             who + "attachmentParent const");
    RWClassicTValOrderedVector<KaObj*> out;
    // A placeholder that the query must clear; if it stayed, the list would have one null too
    // many.
    out.insert(nullptr);
    c.constAspect.getAttachedChildren(out);
    q.expect(entries(out) == modelObjects(q, o.children), who + "getAttachedChildren");
    // A type that no child has expects an empty list, so the placeholder must be cleared for it as
    // well.
    for (int t = 0; t <= 4; ++t) {
        auto const type = static_cast<AttachmentType>(t);
        std::vector<int> ofType;
        for (int const child : o.children) {
            if (r.w(child).type == type) {
                ofType.push_back(child);
            }
        }
        out.insert(nullptr);
        c.constAspect.getAttachedChildrenByType(out, type);
        q.expect(entries(out) == modelObjects(q, ofType), who + "getAttachedChildrenByType");
    }
    out.insert(nullptr);
    c.constAspect.getAttachedDescendants(out);
    q.expect(entries(out) == modelObjects(q, r.descendants(c.serial)),
             who + "getAttachedDescendants");
    // May be negative when there is no scope. The expected scope is read through the identifier,
    // whereas attachmentParent above is read through modelOf.
    int const scope = r.scopeOf(c.serial);
    q.expect(c.aspect.scope() == identifiedBy(q, scope), who + "scope");
    q.expect(c.constAspect.scope() == identifiedBy(q, scope), who + "scope const");
    // The two root queries are independent: isRoot depends on the attachment parent alone,
    // isLogicalRoot on the logical parents alone, so an object can be one and not the other.
    q.expect(c.constAspect.isRoot() == (o.attachedTo < 0), who + "isRoot");
    q.expect(c.aspect.isLogicalRoot() == o.logicalParents.empty(), who + "isLogicalRoot");
    q.expect(c.constAspect.isScope() == o.kind.scope, who + "isScope");
}

// The logical collections a world object belongs to, and the members of one, by number and order.
void checkLogical(Sequence& q, Checked const& c) {
    RefWorld const& o = q.reference.w(c.serial);
    q.expect(serials(c.vo->logicalParents) == o.logicalParents, c.who + "logical parents");
    if (o.kind.logical) {
        // The cast relies on the reference's kind, which describes this object because checkNode
        // has already matched the serials.
        auto const& children = static_cast<VoLogicalCollection const&>(*c.vo).children();
        q.expect(serials(children) == o.logicalChildren, c.who + "logical children");
    }
}

// The entities of a scope: the nodes of its domain, not excluded, whose scope it is.
void checkEntities(Sequence& q, Checked const& c) {
    Reference const& r = q.reference;
    RefWorld const& o = r.w(c.serial);
    RWClassicTValOrderedVector<KaObj*> out;
    out.insert(nullptr);
    bool const listed = c.constAspect.listEntities(out);
    std::vector<KaObj const*> entities;
    if (o.kind.scope) {
        // The half-open range of the node's own domain: 0 to areaCount for the area, areaCount to
        // nodeCount for the yard. Expected entities therefore come in ascending node order.
        int const first = c.i < areaCount ? 0 : areaCount;
        int const last = c.i < areaCount ? areaCount : nodeCount;
        for (int j = first; j < last; ++j) {
            int const other = r.held(j);
            // The scope is compared by the node it identifies, not by serial. Nodes without a
            // world object are skipped before scopeOf is asked about them.
            if (!r.excluded(j) && other >= 0 && r.identified(r.scopeOf(other)) == c.i) {
                entities.push_back(q.model.node(j));
            }
        }
    } else {
        entities.push_back(nullptr); // untouched
    }
    q.expect(listed == o.kind.scope && entries(out) == entities, c.who + "listEntities");
}

void checkStatus(Sequence& q, Checked const& c) {
    RefWorld const& o = q.reference.w(c.serial);
    // Kind code 6 is what these checks treat as a component; checkComponents uses the same test.
    bool const component = o.kind.code == 6;
    q.expect(c.constAspect.isModified(q.model.yard) == component, c.who + "isModified");
    // A component counts as modified against the database but not against its own domain; any
    // other kind must answer false to both.
    q.expect(c.constAspect.isDbObjModified(q.model.db) == component &&
                 !c.constAspect.isDbObjModified(q.model.domainOf(c.i)),
             c.who + "isDbObjModified");
    ApiObjType type;
    c.constAspect.getApiType(type);
    q.expect(type.code() == o.kind.code, c.who + "getApiType");
}

// The expected answer of the "InStandardForm" queries is the transpose of the plain one.
UXTran3D transposed(UXTran3D const& t) {
    UXTran3D out;
    t.transpose(out);
    return out;
}

// A transform that no answer is: each query must replace what the caller's transform held.
UXTran3D const stale = UXTran3D::translation(-7, 11, 13) * UXTran3D::rotation(0, 1, 0, 0.5);

// Drives six queries of one signature from a table. Answers taken from relLoc are held to 1e-9,
// those from absLoc to 1e-6, and the location to the primary must equal the relative one.
void checkPlacement(Sequence& q, Checked const& c) {
    UXTran3D const& rel = q.reference.w(c.serial).relLoc;
    UXTran3D const abs = q.reference.absLoc(c.serial);
    using Query = void (KaWmObjAspect::*)(UXTran3D&) const;
    struct Expected {
        Query query;
        UXTran3D answer;
        double tolerance;
        char const* name;
    };
    for (Expected const& e : {
             Expected{&KaWmObjAspect::getAbsLoc, abs, 1e-6, "getAbsLoc"},
             Expected{&KaWmObjAspect::getAbsLocInStandardForm, transposed(abs), 1e-6,
                      "getAbsLocInStandardForm"},
             Expected{&KaWmObjAspect::getRelLoc, rel, 1e-9, "getRelLoc"},
             Expected{&KaWmObjAspect::getRelLocInStandardForm, transposed(rel), 1e-9,
                      "getRelLocInStandardForm"},
             Expected{&KaWmObjAspect::getRelLocToPrimary, rel, 1e-9, "getRelLocToPrimary"},
             Expected{&KaWmObjAspect::getRelLocToPrimaryInStandardForm, transposed(rel), 1e-9,
                      "getRelLocToPrimaryInStandardForm"},
         }) {
        // Reset for each query. With an identity relLoc the transpose is the same, so a query that
        // wrote nothing could otherwise pass on its predecessor's answer.
        UXTran3D t = stale;
        (c.constAspect.*e.query)(t);
        q.expect(t.isApprox(e.answer, e.tolerance), c.who + e.name);
    }
}

void checkComponents(Sequence& q, Checked const& c) {
    Reference const& r = q.reference;
    RefWorld const& o = r.w(c.serial);
    bool const component = o.kind.code == 6;
    int const scope = r.scopeOf(c.serial);
    // Starts as true so that a call that writes nothing is noticed where false is expected.
    bool answer = true;
    kaWmComponentIsSubComponent(c.vo, answer);
    // A sub-component is a component whose scope is one too. The scope >= 0 test must come first,
    // since r.w() would otherwise be asked for a negative serial.
    q.expect(answer == (component && scope >= 0 && r.w(scope).kind.code == 6),
             c.who + "kaWmComponentIsSubComponent");
    bool hasComponent = false;
    for (int const member : o.members) {
        hasComponent = hasComponent || r.w(member).kind.code == 6;
    }
    kaWmComponentIsSuperComponent(c.vo, answer);
    // A component among the members is not enough; the object itself must also be of a scope kind.
    q.expect(answer == (o.kind.scope && hasComponent), c.who + "kaWmComponentIsSuperComponent");
}

// A key handle from node i's reference to the world object `other`, which names node `named`
// (-1 for none): made unless they name the same node, on the domain of both nodes or else the
// database, and resolved back to the world object of `named`.
void checkHandle(Sequence& q, Checked const& c, VoObj const* other, int named) {
    KaWmExternRef const& ref = q.model.ref(c.i);
    KhKeyHandle handle;
    bool const made = ref.getOtherHandleFromObj(other, handle);
    q.expect(made == (named >= 0 && named != c.i), c.who + "getOtherHandleFromObj");
    // The second test matters when a handle was made against expectation: the finding is recorded,
    // but `named` would still be negative in the lookups below.
    if (!made || named < 0) {
        return;
    }
    // True when both nodes lie on the same side of areaCount, two yard nodes included (false ==
    // false). One node on each side gives false and so expects the database.
    bool const together = (c.i < areaCount) == (named < areaCount);
    DbDomain const* const domain = together ? &q.model.domainOf(c.i) : &q.model.db;
    q.expect(handle.domain() == domain, c.who + "the domain of getOtherHandleFromObj's handle");
    // Compared with the object of `named`, not with `other`, since the handle is expected to lead
    // to the node by name.
    q.expect(ref.getOtherObjFromHandle(handle) == q.model.vo(named),
             c.who + "getOtherObjFromHandle");
}

// Placement against, and a key handle to, the world object of node `j`.
void checkPair(Sequence& q, Checked const& c, int j) {
    Reference const& r = q.reference;
    int const other = r.held(j);
    // Node j holds no world object, so there is nothing to place against.
    if (other < 0) {
        return;
    }
    UXTran3D expected;
    // Decided by serial, not by node number. Against itself the expected transform stays the
    // default-constructed one.
    if (other != c.serial) {
        UXTran3D inverse;
        r.absLoc(other).inverse(inverse);
        // The location of c relative to the other object. For plain translations along x, c at 5
        // and the other at 2 give 3.
        expected = r.absLoc(c.serial) * inverse;
    }
    UXTran3D t = stale;
    c.constAspect.relLocToObj(*q.model.node(j), t);
    q.expect(t.isApprox(expected, 1e-6), c.who + "relLocToObj");
    t = stale;
    c.constAspect.getRelLocToObjInStandardForm(*q.model.node(j), t);
    q.expect(t.isApprox(transposed(expected), 1e-6), c.who + "getRelLocToObjInStandardForm");
    // The expected name comes from the world object through modelOf, not from j directly.
    checkHandle(q, c, q.model.vo(j), r.modelOf(other));
}

void checkNode(Sequence& q, int i) {
    KaWmObjAspect& aspect = q.model.aspect(i);
    Checked const c{i,
                    q.model.node(i),
                    aspect,
                    aspect,
                    aspect.voObj(),
                    q.reference.held(i),
                    "n" + std::to_string(i) + ": "};
    q.expect(serialOf(c.vo) == c.serial, c.who + "holds another world object");
    // Stops here on a mismatch, because the checks below read c.vo and the reference's entry for
    // c.serial as one object.
    if (serialOf(c.vo) != c.serial) {
        return;
    }
    checkIdentity(q, c);
    // The checks after this point dereference c.vo and look up c.serial, so an empty aspect must
    // leave here.
    if (c.vo == nullptr) {
        return checkEmpty(q, c);
    }
    checkStructure(q, c);
    checkLogical(q, c);
    checkEntities(q, c);
    checkStatus(q, c);
    checkPlacement(q, c);
    checkComponents(q, c);
    // Against itself and a different node at each step, so that a sequence meets every pair
    // and a step stays cheap.
    for (int const j : {i, static_cast<int>((static_cast<std::size_t>(i) + q.steps.size()) %
                                            static_cast<std::size_t>(nodeCount))}) {
        checkPair(q, c, j);
    }
    // An object outside the nodes' own, expected to be resolved by the node it names,
    // strangerNames.
    checkHandle(q, c, &q.model.stranger(), strangerNames);
}

// The first node in [first, last) that the scope filter would accept, by the same two conditions
// as in checkIdentity, or null if there is none.
KaObj const* domainScope(Sequence const& q, int first, int last) {
    for (int j = first; j < last; ++j) {
        if (!q.reference.excluded(j) && q.reference.holdsScope(j)) {
            return q.model.node(j);
        }
    }
    return nullptr;
}

void checkLookups(Sequence& q) {
    Reference const& r = q.reference;
    q.expect(kaWmDomainScope(q.model.area) == domainScope(q, 0, areaCount), "kaWmDomainScope");
    q.expect(kaWmDomainScopeNonConst(q.model.yard) == domainScope(q, areaCount, nodeCount),
             "kaWmDomainScopeNonConst");
    // The database itself has no scope, even when its domains do.
    q.expect(kaWmDomainScope(q.model.db) == nullptr, "kaWmDomainScope of the database");

    DbObj const* scopeNode = nullptr;
    KaObj const* scopeParent = nullptr;
    // Follows the order of the instances, not node numbers, as the first match decides. Unlike
    // domainScope, this does not leave out excluded nodes.
    for (int const j : Model::instanceOrder) {
        if (!r.holdsScope(j)) {
            continue;
        }
        if (scopeNode == nullptr) {
            scopeNode = q.model.node(j);
        }
        // Searched separately from the scope: if the first scope holder has no parent node and the
        // second has one, the scope is the first node but the parent comes from the second.
        if (scopeParent == nullptr) {
            scopeParent = modelOfWorld(q, r.w(r.held(j)).parent);
        }
    }
    q.expect(kaWmInstanceMgrGetScope(*q.model.instances) == scopeNode, "kaWmInstanceMgrGetScope");
    q.expect(kaWmInstanceMgrGetParent(*q.model.instances) == scopeParent,
             "kaWmInstanceMgrGetParent");
}

} // namespace

// Lifetimes come first, so that a wrongly deleted or surviving object is the finding kept rather
// than some later consequence of it. After a finding the remaining checks still run, but expect()
// adds nothing more.
void checkAll(Sequence& q) {
    checkLives(q);
    for (int i = 0; i < nodeCount; ++i) {
        checkNode(q, i);
    }
    checkLookups(q);
}

} // namespace sequence_harness
