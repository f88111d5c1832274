#include "SequenceReference.h"

#include <algorithm>

namespace sequence_harness {

namespace {

void erase(std::vector<int>& from, int value) {
    from.erase(std::remove(from.begin(), from.end(), value), from.end());
}

bool contains(std::vector<int> const& in, int value) {
    return std::find(in.begin(), in.end(), value) != in.end();
}

} // namespace

Reference::Reference() {
    make(kinds[2], -1);
    w(stranger).names = strangerNames;
}

int Reference::make(Kind const& kind, int holder) {
    worlds_.push_back({});
    worlds_.back().kind = kind;
    worlds_.back().holder = holder;
    return static_cast<int>(worlds_.size() - 1);
}

void Reference::destroy(int serial) {
    RefWorld& dead = w(serial);
    for (int const child : dead.children) {
        w(child).attachedTo = -1;
    }
    if (dead.attachedTo >= 0) {
        erase(w(dead.attachedTo).children, serial);
    }
    if (dead.parent >= 0) {
        erase(w(dead.parent).members, serial);
    }
    for (int const member : dead.members) {
        w(member).parent = -1;
    }
    for (int const child : dead.logicalChildren) {
        erase(w(child).logicalParents, serial);
    }
    for (int const collection : dead.logicalParents) {
        erase(w(collection).logicalChildren, serial);
    }
    Kind const kind = dead.kind;
    dead = RefWorld();
    dead.kind = kind;
    dead.alive = false;
}

void Reference::destroyHeld(int node) {
    if (int const old = held(node); old >= 0) {
        destroy(old);
    }
    setHeld(node, -1);
}

bool Reference::reachesUpward(int from, int target) const {
    std::vector<int> pending = {from};
    std::vector<int> seen;
    while (!pending.empty()) {
        int const at = pending.back();
        pending.pop_back();
        if (at < 0 || contains(seen, at)) {
            continue;
        }
        if (at == target) {
            return true;
        }
        seen.push_back(at);
        pending.push_back(w(at).attachedTo);
        pending.push_back(w(at).parent);
    }
    return false;
}

bool Reference::setAttachmentParent(int child, int parent) {
    RefWorld& c = w(child);
    if (parent == c.attachedTo) {
        return true;
    }
    if (parent >= 0 && reachesUpward(parent, child)) {
        return false;
    }
    if (c.attachedTo >= 0) {
        erase(w(c.attachedTo).children, child);
    }
    c.attachedTo = parent;
    if (parent >= 0) {
        w(parent).children.push_back(child);
    }
    return true;
}

bool Reference::attach(int child, int parent, AttachmentType type) {
    if (!setAttachmentParent(child, parent)) {
        return false;
    }
    w(child).type = parent >= 0 ? type : AttachmentType::none;
    return true;
}

bool Reference::addNode(int collection, int node) {
    RefWorld& n = w(node);
    if (n.parent == collection) {
        return true;
    }
    if (reachesUpward(collection, node)) {
        return false;
    }
    if (n.parent >= 0) {
        erase(w(n.parent).members, node);
    }
    n.parent = collection;
    w(collection).members.push_back(node);
    return true;
}

void Reference::removeNode(int node) {
    erase(w(w(node).parent).members, node);
    w(node).parent = -1;
}

void Reference::addLogical(int collection, int child) {
    if (contains(w(child).logicalParents, collection)) {
        return;
    }
    w(child).logicalParents.push_back(collection);
    w(collection).logicalChildren.push_back(child);
}

void Reference::removeLogical(int collection, int child) {
    erase(w(child).logicalParents, collection);
    erase(w(collection).logicalChildren, child);
}

int Reference::primaryParent(int serial) const {
    RefWorld const& o = w(serial);
    return o.attachedTo >= 0 ? o.attachedTo : o.parent;
}

UXTran3D Reference::absLoc(int serial) const {
    UXTran3D out = w(serial).relLoc;
    for (int frame = primaryParent(serial); frame >= 0; frame = primaryParent(frame)) {
        out = out * w(frame).relLoc;
    }
    return out;
}

int Reference::scopeOf(int serial) const {
    for (int holder = w(serial).parent; holder >= 0; holder = w(holder).parent) {
        if (w(holder).kind.scope) {
            return holder;
        }
    }
    return -1;
}

void Reference::subtree(int serial, std::vector<int>& out) const {
    for (int const child : w(serial).children) {
        out.push_back(child);
        subtree(child, out);
    }
}

std::vector<int> Reference::descendants(int serial) const {
    std::vector<int> out;
    subtree(serial, out);
    return out;
}

int Reference::modelOf(int serial) const {
    return serial >= 0 && w(serial).linked ? w(serial).holder : -1;
}

int Reference::identified(int serial) const {
    return serial >= 0 && w(serial).names >= 0 ? w(serial).names : modelOf(serial);
}

bool Reference::holdsScope(int node) const {
    return held(node) >= 0 && w(held(node)).kind.scope;
}

} // namespace sequence_harness
