#include "SequenceSteps.h"

#include "VoCollection.h"
#include "VoLogicalCollection.h"
#include "VoObjBinder.h"
#include "VoObjFactory.h"

#include <stdexcept>

namespace sequence_harness {

namespace {

// Runs `action` and answers whether it threw std::invalid_argument, the host's refusal.
template <class Action>
bool refused(Action&& action) {
    try {
        action();
    } catch (std::invalid_argument const&) {
        return true;
    }
    return false;
}

// What a creation or re-creation asks for.
struct Creation {
    int node;
    Kind const* kind;
    UXTran3D where;
    int anchor; // the node whose world object the new one attaches itself to, or -1
};

// The reference's creation of the node's world object, as far as it goes: false when the
// module must answer false; `throws` when the anchor refuses the new object.
bool referenceCreate(Reference& r, Creation const& c, bool& throws) {
    throws = false;
    r.destroyHeld(c.node);
    if (c.kind == nullptr) {
        return false;
    }
    int const made = r.make(*c.kind, c.node);
    r.setHeld(c.node, made);
    if (!c.where.isAffine()) {
        r.destroyHeld(c.node);
        return false;
    }
    r.w(made).relLoc = c.where;
    int const target = c.anchor >= 0 ? r.held(c.anchor) : -1;
    if (target >= 0 && !r.attach(made, target, AttachmentType::fixed)) {
        throws = true;
        return false;
    }
    r.w(made).linked = true;
    return true;
}

// The rest of the reference's re-creation: the saved children and logical collections go over
// to the new world object, which is then placed at the creation's location in the world.
void referenceCarryOver(Reference& r, Creation const& c, RefWorld const& old, bool& expected,
                        bool& throws) {
    int const made = r.held(c.node);
    for (int const child : old.children) {
        if (!r.setAttachmentParent(child, made)) {
            throws = true;
            expected = false;
            return;
        }
    }
    for (int const collection : old.logicalParents) {
        r.addLogical(collection, made);
    }
    int const frame = r.primaryParent(made);
    if (frame < 0) {
        r.w(made).relLoc = c.where;
        return;
    }
    UXTran3D inverse;
    r.absLoc(frame).inverse(inverse);
    r.w(made).relLoc = c.where * inverse;
}

void performCreation(Sequence& q, Step const& s) {
    Reference& r = q.reference;
    Creation const c{s.args[0], kindOf(s.args[1] % 7), location(s.args[2] % locationChoices),
                     s.args[3] % (nodeCount + 1) - 1};
    int const old = r.held(c.node);
    if (s.op == recreate && old < 0) {
        return; // re-creation is made on an aspect that holds a world object
    }
    VoObjCreationData data;
    data.objType = static_cast<std::int32_t>(c.kind != nullptr ? c.kind->id : unknownKind);
    data.location = c.where;
    q.ledger.anchor = c.anchor >= 0 ? &q.model.aspect(c.anchor) : nullptr;
    bool answer = false;
    bool const threw = refused([&] {
        answer = s.op == create ? VoObjBinder::create(q.model.aspect(c.node), data)
                                : VoObjBinder::recreate(q.model.aspect(c.node), data);
    });
    q.ledger.anchor = nullptr;

    RefWorld const saved = s.op == recreate ? r.w(old) : RefWorld();
    bool throws = false;
    bool expected = referenceCreate(r, c, throws);
    if (s.op == recreate && expected) {
        referenceCarryOver(r, c, saved, expected, throws);
    }
    q.expect(threw == throws, "the creation threw otherwise than the reference");
    q.expect(threw || answer == expected, "the creation answered otherwise");
}

void performHandOver(Sequence& q, Step const& s) {
    Reference& r = q.reference;
    int const a = s.args[0];
    Kind const& kind = *kindOf(s.args[1] % 6);
    VoObj* const obj = VoObjFactory::the().create(kind.id);
    VoObjBinder::handOver(q.model.aspect(a), UXAutoPtr<VoObj>(obj));
    r.destroyHeld(a);
    int const made = r.make(kind, a);
    r.w(made).linked = true;
    r.setHeld(a, made);
}

void performHandOverHeld(Sequence& q, Step const& s) {
    int const a = s.args[0];
    if (q.reference.held(a) >= 0) {
        VoObjBinder::handOver(q.model.aspect(a), UXAutoPtr<VoObj>(q.model.vo(a)));
        q.reference.w(q.reference.held(a)).linked = true;
    }
}

void performAttachment(Sequence& q, Step const& s) {
    Reference& r = q.reference;
    int const a = s.args[0];
    int const b = s.args[1] % nodeCount;
    int const child = r.held(a);
    int const parent = s.op == attach ? r.held(b) : -1;
    if (child < 0 || (s.op == attach && parent < 0)) {
        return;
    }
    auto const type = static_cast<AttachmentType>(s.args[2] % 5);
    bool const threw =
        refused([&] { q.model.vo(a)->attachTo(s.op == attach ? q.model.vo(b) : nullptr, type); });
    q.expect(threw == !r.attach(child, parent, type), "the attachment threw otherwise");
}

void performPutIn(Sequence& q, Step const& s) {
    Reference& r = q.reference;
    int const a = s.args[0];
    int const b = s.args[1] % nodeCount;
    int const node = r.held(a);
    int const collection = r.held(b);
    if (node < 0 || collection < 0 || !r.w(collection).kind.collection) {
        return;
    }
    bool const threw =
        refused([&] { static_cast<VoCollection&>(*q.model.vo(b)).addNode(*q.model.vo(a)); });
    q.expect(threw == !r.addNode(collection, node), "putting in threw otherwise");
}

void performTakeOut(Sequence& q, Step const& s) {
    int const a = s.args[0];
    int const node = q.reference.held(a);
    if (node < 0 || q.reference.w(node).parent < 0) {
        return;
    }
    static_cast<VoCollection&>(*q.model.vo(a)->parent).removeNode(*q.model.vo(a));
    q.reference.removeNode(node);
}

void performLogical(Sequence& q, Step const& s) {
    Reference& r = q.reference;
    int const a = s.args[0];
    int const b = s.args[1] % nodeCount;
    int const child = r.held(a);
    int const collection = r.held(b);
    if (child < 0 || collection < 0 || !r.w(collection).kind.logical) {
        return;
    }
    auto& logical = static_cast<VoLogicalCollection&>(*q.model.vo(b));
    if (s.op == leave) {
        logical.removeChild(q.model.vo(a));
        r.removeLogical(collection, child);
        return;
    }
    // A collection is refused as its own member.
    bool const threw = refused([&] { logical.addChild(q.model.vo(a)); });
    q.expect(threw == (child == collection), "joining threw otherwise");
    if (child != collection) {
        r.addLogical(collection, child);
    }
}

// The stranger, a world object of another library's, attached below a node's world object or
// detached; a node's world object attached below the stranger; or put into it.
void performStranger(Sequence& q, Step const& s) {
    Reference& r = q.reference;
    int const a = s.args[0];
    int const node = r.held(a);
    if (node < 0) {
        return;
    }
    VoObj& stranger = q.model.stranger();
    auto const type = static_cast<AttachmentType>(s.args[2] % 5);
    bool threw = false;
    bool accepted = true;
    if (s.op == strangerAttach) {
        bool const detaching = s.args[1] % 2 == 1;
        threw = refused([&] { stranger.attachTo(detaching ? nullptr : q.model.vo(a), type); });
        accepted = r.attach(Reference::stranger, detaching ? -1 : node, type);
    } else if (s.op == attachToStranger) {
        threw = refused([&] { q.model.vo(a)->attachTo(&stranger, type); });
        accepted = r.attach(node, Reference::stranger, type);
    } else {
        threw = refused([&] { static_cast<VoCollection&>(stranger).addNode(*q.model.vo(a)); });
        accepted = r.addNode(Reference::stranger, node);
    }
    q.expect(threw == !accepted, "the stranger's link threw otherwise");
}

} // namespace

void perform(Sequence& q, Step const& s) {
    switch (s.op) {
    case create:
    case recreate:
        return performCreation(q, s);
    case handOver:
        return performHandOver(q, s);
    case handOverHeld:
        return performHandOverHeld(q, s);
    case remove:
        VoObjBinder::remove(q.model.aspect(s.args[0]));
        return q.reference.destroyHeld(s.args[0]);
    case attach:
    case detach:
        return performAttachment(q, s);
    case putIn:
        return performPutIn(q, s);
    case takeOut:
        return performTakeOut(q, s);
    case join:
    case leave:
        return performLogical(q, s);
    case exclude:
        q.model.node(s.args[0])->setExcluded(s.args[1] % 2 == 1);
        return q.reference.setExcluded(s.args[0], s.args[1] % 2 == 1);
    case strangerAttach:
    case attachToStranger:
    case strangerPutIn:
        return performStranger(q, s);
    default:
        return;
    }
}

} // namespace sequence_harness
