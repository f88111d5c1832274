#include "VoCollection.h"

#include "VoObjLocationUpdatesCache.h"
#include "VoObjectsList.h"

VoCollection::VoCollection(int kind)
    : VoObj(kind) {}

VoCollection::~VoCollection() {
    while (firstNode_ != nullptr) {
        VoObj& node = *firstNode_;
        unlinkMember(node);
        node.parent = nullptr;
    }
}

void VoCollection::getCollectionNodes(VoObjectsList& list) const {
    VoObjectsList::Filler fill(list);
    fill.reserve(count_);
    for (VoObj* node = firstNode_; node != nullptr; node = node->nextMember_) {
        fill.add(node);
    }
}

void VoCollection::addNode(VoObj& node) {
    if (node.parent == this) {
        return;
    }
    checkNotAbove(node, this);
    if (node.parent != nullptr) {
        static_cast<VoCollection*>(node.parent)->unlinkMember(node);
    }
    node.parent = this;
    node.prevMember_ = lastNode_;
    (lastNode_ != nullptr ? lastNode_->nextMember_ : firstNode_) = &node;
    lastNode_ = &node;
    ++count_;
    VoObjLocationUpdatesCache::noteMoved(node);
}

bool VoCollection::removeNode(VoObj& node) {
    if (node.parent != this) {
        return false;
    }
    unlinkMember(node);
    node.parent = nullptr;
    VoObjLocationUpdatesCache::noteMoved(node);
    return true;
}

void VoCollection::unlinkMember(VoObj& node) noexcept {
    (node.prevMember_ != nullptr ? node.prevMember_->nextMember_ : firstNode_) = node.nextMember_;
    (node.nextMember_ != nullptr ? node.nextMember_->prevMember_ : lastNode_) = node.prevMember_;
    node.prevMember_ = nullptr;
    node.nextMember_ = nullptr;
    --count_;
}
