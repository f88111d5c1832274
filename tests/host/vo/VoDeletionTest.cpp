// Deleting world objects: every object linked to the deleted one stays alive and consistent.
#include "VoCollection.h"
#include "VoLists.h"
#include "VoLogicalCollection.h"
#include "VoObj.h"
#include "VoScope.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace kawm_test;

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

// The doomed object is a collection in the middle of every relation there is: held by a scope
// between two siblings, attached to a parent between two siblings, with attached children of
// its own, nodes of its own and two logical collections, each with another member.
class VoDeletionTest : public testing::Test {
protected:
    void SetUp() override {
        holder.addNode(heldBefore);
        holder.addNode(*doomed);
        holder.addNode(heldAfter);

        attachedBefore.attachTo(&attachedTo, AttachmentType::fixed);
        doomed->attachTo(&attachedTo, AttachmentType::hinged);
        attachedAfter.attachTo(&attachedTo, AttachmentType::fixed);

        child1.attachTo(doomed.get(), AttachmentType::sliding);
        child2.attachTo(doomed.get(), AttachmentType::resting);
        grandchild.attachTo(&child1, AttachmentType::fixed);

        doomed->addNode(node1);
        doomed->addNode(node2);

        doomed->addLogicalParent(&logical1);
        otherMember.addLogicalParent(&logical1);
        logical2.addChild(&otherMember);
        logical2.addChild(doomed.get());
    }

    VoScope holder;
    VoObj attachedTo;
    VoObj heldBefore, heldAfter, attachedBefore, attachedAfter;
    VoObj child1, child2, grandchild, node1, node2, otherMember;
    VoLogicalCollection logical1, logical2;
    std::unique_ptr<VoCollection> doomed = std::make_unique<VoCollection>();
};

TEST_F(VoDeletionTest, ItsCollectionKeepsTheOtherNodesInOrder) {
    ASSERT_EQ(node1.scope(), &holder);
    doomed.reset();
    EXPECT_THAT(nodesOf(holder), ElementsAre(&heldBefore, &heldAfter));
    EXPECT_EQ(holder.numOfNodes(), 2U);
    holder.addNode(node1);
    EXPECT_THAT(nodesOf(holder), ElementsAre(&heldBefore, &heldAfter, &node1));
}

TEST_F(VoDeletionTest, ItsAttachmentParentKeepsTheOtherChildrenInOrder) {
    doomed.reset();
    EXPECT_THAT(childrenOf(attachedTo), ElementsAre(&attachedBefore, &attachedAfter));
    EXPECT_THAT(subtreeOf(attachedTo), ElementsAre(&attachedBefore, &attachedAfter));
}

TEST_F(VoDeletionTest, ItsAttachedChildrenBecomeRootsAndKeepTheirTypesAndSubtrees) {
    doomed.reset();
    for (VoObj const* child : {&child1, &child2}) {
        EXPECT_TRUE(child->isRoot());
        EXPECT_EQ(child->attachmentParentRef.objPointer(), nullptr);
    }
    EXPECT_EQ(child1.attachmentType, AttachmentType::sliding);
    EXPECT_EQ(child2.attachmentType, AttachmentType::resting);
    EXPECT_THAT(childrenOf(child1), ElementsAre(&grandchild));
    EXPECT_EQ(grandchild.attachmentParentRef.objPointer(), &child1);

    child2.attachTo(&child1, AttachmentType::fixed);
    EXPECT_THAT(subtreeOf(child1), ElementsAre(&grandchild, &child2));
}

TEST_F(VoDeletionTest, ItsNodesAreLeftInNoCollection) {
    doomed.reset();
    for (VoObj const* node : {&node1, &node2}) {
        EXPECT_EQ(node->parent, nullptr);
        EXPECT_EQ(node->scope(), nullptr);
        EXPECT_EQ(node->locator.primaryParent(), nullptr);
    }
    holder.addNode(node2);
    EXPECT_EQ(node2.scope(), &holder);
}

TEST_F(VoDeletionTest, ItsLogicalCollectionsKeepTheirOtherChildren) {
    VoObj* const gone = doomed.get();
    doomed.reset();
    EXPECT_THAT(entriesOf(logical1.children()), ElementsAre(&otherMember));
    EXPECT_THAT(entriesOf(logical2.children()), ElementsAre(&otherMember));
    EXPECT_THAT(entriesOf(logical1.children()), Not(Contains(gone)));
    EXPECT_THAT(entriesOf(otherMember.logicalParents), ElementsAre(&logical1, &logical2));
}

TEST_F(VoDeletionTest, DeletingALogicalCollectionUnlinksItFromItsChildren) {
    auto logical = std::make_unique<VoLogicalCollection>();
    logical->addChild(&otherMember);
    doomed->addLogicalParent(logical.get());
    logical.reset();
    EXPECT_THAT(entriesOf(otherMember.logicalParents), ElementsAre(&logical1, &logical2));
    EXPECT_THAT(entriesOf(doomed->logicalParents), ElementsAre(&logical1, &logical2));
    doomed.reset();
    EXPECT_THAT(entriesOf(logical2.children()), ElementsAre(&otherMember));
}

TEST_F(VoDeletionTest, DeletingAnAttachedLeafOrAHeldLeafLeavesTheRestAsItWas) {
    auto leaf = std::make_unique<VoObj>();
    leaf->attachTo(&child1, AttachmentType::fixed);
    doomed->addNode(*leaf);
    leaf.reset();
    EXPECT_THAT(childrenOf(child1), ElementsAre(&grandchild));
    EXPECT_THAT(nodesOf(*doomed), ElementsAre(&node1, &node2));
    EXPECT_EQ(doomed->numOfNodes(), 2U);
    EXPECT_THAT(subtreeOf(*doomed), ElementsAre(&child1, &grandchild, &child2));
}

TEST_F(VoDeletionTest, DeletingTheScopeLeavesItsNodesLinkedOtherwise) {
    auto scope = std::make_unique<VoScope>();
    scope->addNode(attachedAfter);
    scope->addNode(otherMember);
    scope.reset();
    EXPECT_EQ(attachedAfter.parent, nullptr);
    EXPECT_EQ(attachedAfter.attachmentParentRef.objPointer(), &attachedTo);
    EXPECT_THAT(entriesOf(otherMember.logicalParents), ElementsAre(&logical1, &logical2));
}

} // namespace
