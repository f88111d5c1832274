#include "VoLogicalCollection.h"

#include <algorithm>
#include <stdexcept>

VoLogicalCollection::VoLogicalCollection()
    : VoObj(static_cast<int>(VoObjKind::logicalCollection)) {}

VoLogicalCollection::~VoLogicalCollection() {
    for (VoObj* const child : children_) {
        child->logicalParents.removeAll(this);
    }
}

void VoLogicalCollection::addChild(VoObj* child) {
    if (child == this) {
        throw std::invalid_argument("VoLogicalCollection: a collection is not its own member");
    }
    if (child->logicalParents.contains(this)) {
        return;
    }
    // Make room first, so that the second insertion cannot fail after the first.
    if (children_.entries() == children_.capacity()) {
        children_.resize(std::max<std::size_t>(8, 2 * children_.capacity()));
    }
    child->logicalParents.insert(this);
    children_.insert(child);
}

bool VoLogicalCollection::removeChild(VoObj* child) {
    if (child->logicalParents.removeAll(this) == 0) {
        return false;
    }
    children_.removeAll(child);
    return true;
}
