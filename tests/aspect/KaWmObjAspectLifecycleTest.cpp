// Creation and re-creation of an aspect's world object: the factory, the initialisation and its
// status, what re-creation carries over and where it places the new object.
#include "KaWmTranslation.h"
#include "TestModel.h"
#include "UXBaseObjAllocator.h"
#include "VoLogicalCollection.h"
#include "VoObjBinder.h"
#include "VoObjLink.h"
#include "VoObjectsList.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace {

using kawm_test::TestModel;

// What the scripted world objects do, and what happened to them.
struct Script {
    bool succeed = true;
    // Chooses whether the returned UXAutoPtr deletes the status or merely points at it.
    bool statusOwned = true;
    VoObj* attachTo = nullptr; // the primary parent that the initialisation gives the object
    int initialisations = 0;
    DbObj* ownerAtInit = nullptr;
    bool linkedDuringInit = false;
    int statusDeletions = 0;
    // An entry is true when the object still had its externRef as its destructor ran.
    std::vector<bool> linkedAtDeletion; // one entry per deleted world object
};

// Shared by the tests and the scripted classes, because the factory makes the world objects and a
// test cannot hand them anything directly. SetUp resets it, so deletions that happen after a
// test's TearDown do not count in the next test.
Script script;

// Counts its own deletion, which is how a test tells an owned status from one that was only
// pointed at.
class ScriptedStatus final : public VoObjCreationStatus {
public:
    using VoObjCreationStatus::VoObjCreationStatus;
    ~ScriptedStatus() override { ++script.statusDeletions; }
};

// Differs from the locations that the tests pass in, so a relative location shows whether the
// initialisation or the creation data set it last.
UXTran3D const ownPlacement = UXTran3D::translation(100, 100, 100);

class Scripted final : public VoObj {
public:
    ~Scripted() override { script.linkedAtDeletion.push_back(externRef != nullptr); }

    // Ignores the creation data and records the state it is called in. It then sets its own
    // placement and attaches itself where the script says, before it reports success or failure.
    UXAutoPtr<VoObjCreationStatus> initFromCreationData(VoObjCreationData const& /*data*/,
                                                        DbObj* owner) override {
        ++script.initialisations;
        script.ownerAtInit = owner;
        script.linkedDuringInit = externRef != nullptr;
        relLoc = ownPlacement;
        if (script.attachTo != nullptr) {
            attachTo(script.attachTo, AttachmentType::fixed);
        }
        if (script.statusOwned) {
            return UXAutoPtr<VoObjCreationStatus>(new ScriptedStatus(script.succeed));
        }
        // The static member keeps this status alive after the return, since the pointer returned
        // below does not delete it. Storing a new one deletes the one before, which adds to
        // statusDeletions.
        unowned_ = std::make_unique<ScriptedStatus>(script.succeed);
        return UXAutoPtr<VoObjCreationStatus>(unowned_.get(), false);
    }

    // Called from TearDown, so that a leftover status is deleted after the test's expectations and
    // before the next test's counting starts.
    static void dropUnowned() { unowned_.reset(); }

private:
    static inline std::unique_ptr<ScriptedStatus> unowned_;
};

class ScriptedAllocator final : public UXBaseObjAllocator<VoObj> {
public:
    VoObj* create() const override { return new Scripted(); }
    UXBaseObjAllocator<VoObj>* clone() const override { return new ScriptedAllocator(); }
};

// SetUp registers this kind with the factory, while unknownKind must stay unregistered for the
// unknown-kind test to mean anything.
constexpr std::int32_t scriptedKind = 901;
constexpr std::int32_t unknownKind = 12345;

VoObjCreationData creationData(std::int32_t kind, UXTran3D const& location = {}) {
    VoObjCreationData data;
    data.objType = kind;
    data.location = location;
    return data;
}

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        ScriptedAllocator allocator;
        // The allocator is a local that ends with SetUp, so later creations depend on the factory
        // holding a copy, such as clone() makes, and not this address.
        VoObjFactory::the().addAllocator(scriptedKind, &allocator);
        script = {};
    }
    void TearDown() override { Scripted::dropUnowned(); }

    KaWmObjAspect& aspect() { return TestModel::aspectOf(pump); }
    bool create(std::int32_t kind) { return VoObjBinder::create(aspect(), creationData(kind)); }
    bool recreate(std::int32_t kind, UXTran3D const& location = {}) {
        return VoObjBinder::recreate(aspect(), creationData(kind, location));
    }
    // Copies the linked list into a vector, so that a test can compare the children and their
    // order in one expression.
    std::vector<VoObj*> childrenOf(VoObj const& obj) {
        VoObjectsList list;
        obj.getAttachedChildren(list);
        std::vector<VoObj*> children;
        for (RWIsvSlink const* l = list.objects.firstLink(); l != nullptr; l = l->next()) {
            children.push_back(static_cast<VoObjLink const*>(l)->obj);
        }
        return children;
    }

    // Must be declared before pump, whose initialiser adds an object to this model's database.
    TestModel model;
    KaObj& pump = TestModel::addObject(model.database(), "pump");
};

TEST_F(Lifecycle, UnknownKindCreatesNothing) {
    EXPECT_FALSE(create(unknownKind));
    EXPECT_EQ(aspect().voObj(), nullptr);
    EXPECT_EQ(script.initialisations, 0);
    EXPECT_EQ(script.statusDeletions, 0);
}

TEST_F(Lifecycle, FailedInitialisationDeletesTheNeverLinkedObjectAndOnlyAnOwnedStatus) {
    for (bool const owned : {true, false}) {
        // Each pass needs fresh counters, or the deletions of the owned pass would be counted in
        // the unowned one.
        script = {};
        script.succeed = false;
        script.statusOwned = owned;
        EXPECT_FALSE(create(scriptedKind));
        EXPECT_EQ(aspect().voObj(), nullptr);
        // Comparing the whole vector checks both things at once: one entry means one deletion, and
        // false means that no externRef was set.
        EXPECT_EQ(script.linkedAtDeletion, std::vector<bool>{false}) << "deleted once, unlinked";
        EXPECT_EQ(script.statusDeletions, owned ? 1 : 0);
    }
}

TEST_F(Lifecycle, SuccessfulCreationLinksTheObjectAfterItsInitialisation) {
    ASSERT_TRUE(create(scriptedKind));
    VoObj* const vo = aspect().voObj();
    ASSERT_NE(dynamic_cast<Scripted*>(vo), nullptr);
    EXPECT_EQ(script.ownerAtInit, &pump);
    // Together with the externRef check below, this fixes the order: the initialisation runs first
    // and the link is made afterwards.
    EXPECT_FALSE(script.linkedDuringInit);
    EXPECT_EQ(vo->externRef, &VoObjBinder::externRef(aspect()));
    EXPECT_EQ(voObjToNonConstKaObj(vo), &pump);
    EXPECT_EQ(script.statusDeletions, 1);
    EXPECT_EQ(vo->relLoc, ownPlacement) << "creation keeps the initialisation's placement";
}

TEST_F(Lifecycle, CreationOverAHeldObjectDeletesTheOldOneFirst) {
    ASSERT_TRUE(create(scriptedKind));
    ASSERT_TRUE(create(scriptedKind));
    // Two objects were created and one entry was recorded, so the first is gone and the second is
    // still alive.
    EXPECT_EQ(script.linkedAtDeletion.size(), 1U);
    EXPECT_NE(aspect().voObj(), nullptr);
}

TEST_F(Lifecycle, RecreationCarriesTheChildrenOverInTheirOrder) {
    // The old object is of the plain part kind, so its deletion leaves no entry in the script;
    // only Scripted objects write there.
    ASSERT_TRUE(create(VoObjFactory::part));
    VoObj first;
    VoObj second;
    first.attachTo(aspect().voObj(), AttachmentType::hinged);
    second.attachTo(aspect().voObj(), AttachmentType::sliding);

    ASSERT_TRUE(recreate(scriptedKind));
    VoObj* const vo = aspect().voObj();
    EXPECT_EQ(childrenOf(*vo), (std::vector<VoObj*>{&first, &second}));
    // The child's reference to its parent is checked as well as the parent's list, since both ends
    // of the attachment have to move to the new object.
    EXPECT_EQ(first.attachmentParentRef.objPointer(), vo);
    EXPECT_EQ(first.attachmentType, AttachmentType::hinged);
    EXPECT_EQ(second.attachmentType, AttachmentType::sliding);
}

TEST_F(Lifecycle, RecreationRejoinsTheLogicalCollectionsInTheirOrder) {
    ASSERT_TRUE(create(VoObjFactory::part));
    VoLogicalCollection first;
    VoLogicalCollection second;
    VoObj* const old = aspect().voObj();
    first.addChild(old);
    second.addChild(old);

    ASSERT_TRUE(recreate(scriptedKind));
    VoObj* const vo = aspect().voObj();
    ASSERT_EQ(vo->logicalParents.entries(), 2U);
    EXPECT_EQ(vo->logicalParents[0], &first);
    EXPECT_EQ(vo->logicalParents[1], &second);
    for (VoLogicalCollection const* collection : {&first, &second}) {
        // Exactly one entry: the new object has replaced the old one in the collection and does
        // not stand beside it.
        ASSERT_EQ(collection->children().entries(), 1U);
        EXPECT_EQ(*collection->children().begin(), vo);
    }
}

TEST_F(Lifecycle, FailedRecreationLeavesTheAspectEmptyAndCarriesNothingOver) {
    ASSERT_TRUE(create(VoObjFactory::part));
    VoObj child;
    child.attachTo(aspect().voObj(), AttachmentType::fixed);
    VoLogicalCollection collection;
    collection.addChild(aspect().voObj());

    script.succeed = false;
    EXPECT_FALSE(recreate(scriptedKind));
    EXPECT_EQ(aspect().voObj(), nullptr);
    // The child has lost its parent along with the old object and was attached to nothing else.
    EXPECT_TRUE(child.isRoot());
    EXPECT_TRUE(collection.children().isEmpty());
    // The single entry belongs to the failed new object; the old one, a part, records nothing.
    EXPECT_EQ(script.linkedAtDeletion, std::vector<bool>{false});
}

// The new object's relative location puts it at the creation data's location in the world.
TEST_F(Lifecycle, RecreationPlacesTheNewObjectAgainstItsPrimaryParent) {
    double const quarter = std::numbers::pi / 2;
    VoObj frame;
    // A rotation combined with a translation does not commute, so a product taken in the wrong
    // order would fail the checks below.
    frame.place(UXTran3D::rotation(0, 0, 1, quarter) * UXTran3D::translation(1, 2, 3));
    UXTran3D const location = UXTran3D::translation(5, 0, 0) * UXTran3D::rotation(1, 0, 0, 0.5);
    // The frame's inverse, worked out by hand: undo the translation, then the rotation.
    UXTran3D const frameInverse =
        UXTran3D::translation(-1, -2, -3) * UXTran3D::rotation(0, 0, 1, -quarter);

    ASSERT_TRUE(create(VoObjFactory::part));
    // Set after the first creation: the part does not read the script, and the scripted object
    // attaches itself to the frame while it is initialised.
    script.attachTo = &frame;
    ASSERT_TRUE(recreate(scriptedKind, location));
    VoObj const* const vo = aspect().voObj();
    ASSERT_EQ(vo->locator.primaryParent(), &frame);
    // The absolute location is relLoc * frame, so relLoc = location * frameInverse gives location
    // * frameInverse * frame = location. The comparison is approximate because the products round.
    EXPECT_TRUE(vo->relLoc.isApprox(location * frameInverse));
    UXTran3D absolute;
    vo->getAbsLoc(absolute);
    EXPECT_TRUE(absolute.isApprox(location));
}

// A primary parent whose location cannot be inverted makes the placement throw: the new world
// object stays held and linked, with the children and collections it has taken over.
TEST_F(Lifecycle, RecreationWhosePlacementThrowsKeepsTheNewObjectWithItsLinks) {
    VoObj frame;
    // The diagonal is 1, 1, 0, 1 and the rest is zero, so the determinant is 0 and no inverse
    // exists.
    frame.place(UXTran3D(UXTran3D::Elements{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    VoObj child;
    VoLogicalCollection group;
    ASSERT_TRUE(create(VoObjFactory::part));
    child.attachTo(aspect().voObj(), AttachmentType::hinged);
    group.addChild(aspect().voObj());
    script.attachTo = &frame;

    // The checks that follow show that linking and carrying over come before the placement, as
    // their results outlast the exception.
    EXPECT_THROW(recreate(scriptedKind), std::domain_error);
    VoObj* const vo = aspect().voObj();
    ASSERT_NE(vo, nullptr);
    EXPECT_EQ(voObjToNonConstKaObj(vo), &pump);
    EXPECT_EQ(child.attachmentParentRef.objPointer(), vo);
    EXPECT_TRUE(group.children().contains(vo));
}

TEST_F(Lifecycle, RecreationAgainstAnIdentityFrameOrNoneTakesTheLocationAsItIs) {
    UXTran3D const location = UXTran3D::rotation(1, 1, 0, 0.3) * UXTran3D::translation(4, 5, 6);
    VoObj identityFrame;
    // The cast gives both list elements the type VoObj*; with a bare nullptr the list's element
    // type could not be deduced. A null frame makes the initialisation skip the attachment.
    for (VoObj* frame : {&identityFrame, static_cast<VoObj*>(nullptr)}) {
        ASSERT_TRUE(create(VoObjFactory::part));
        script.attachTo = frame;
        ASSERT_TRUE(recreate(scriptedKind, location));
        // Exact equality, unlike the approximate check against a rotated frame: the location must
        // arrive without any rounding.
        EXPECT_EQ(aspect().voObj()->relLoc, location);
    }
}

TEST_F(Lifecycle, RecreationOfAnEmptyAspectCreatesAndPlaces) {
    UXTran3D const location = UXTran3D::translation(7, 8, 9);
    ASSERT_TRUE(recreate(scriptedKind, location));
    ASSERT_NE(aspect().voObj(), nullptr);
    // Re-creation replaces the initialisation's ownPlacement with the given location, whereas
    // plain creation keeps it.
    EXPECT_EQ(aspect().voObj()->relLoc, location);
    // With no earlier object to replace, nothing is deleted, and the new object is still held.
    EXPECT_TRUE(script.linkedAtDeletion.empty());
}

} // namespace
