// VoObjLocator and VoObj placement: primary parents, absolute and relative locations.
#include "Near.h"
#include "VoCollection.h"
#include "VoObj.h"
#include "VoObjLocationUpdatesCache.h"
#include "VoObjLocator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

using kawm_test::near;

constexpr double pi = std::numbers::pi;

UXTran3D absLocOf(VoObj const& obj) {
    UXTran3D out(UXTran3D::Elements{}); // all zero: the call must write every element
    obj.getAbsLoc(out);
    return out;
}

UXTran3D relLocTo(VoObj const& obj, VoObj const& other) {
    UXTran3D out(UXTran3D::Elements{});
    obj.getRelLocToObj(other, out);
    return out;
}

UXTran3D::Point const origin{0, 0, 0};

TEST(VoObjLocator, PrimaryParentUnderEachLocatorType) {
    VoCollection holder;
    VoObj attachedTo, both, heldOnly, attachedOnly, loose;
    holder.addNode(both);
    both.attachTo(&attachedTo, AttachmentType::fixed);
    holder.addNode(heldOnly);
    attachedOnly.attachTo(&attachedTo, AttachmentType::fixed);

    struct Case {
        char const* name;
        VoObj const* obj;
        VoObj const* hierarchy;
        VoObj const* attachment;
    };
    Case const cases[] = {
        {"held and attached", &both, &holder, &attachedTo},
        {"held only", &heldOnly, &holder, &holder},
        {"attached only", &attachedOnly, nullptr, &attachedTo},
        {"neither", &loose, nullptr, nullptr},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(VoObjLocator::primaryParentUnder(*c.obj, VoObjLocator::hierarchy), c.hierarchy)
            << c.name;
        EXPECT_EQ(VoObjLocator::primaryParentUnder(*c.obj, VoObjLocator::attachment), c.attachment)
            << c.name;
    }
}

TEST(VoObjLocator, DefaultLocatorTypeIsTheHierarchy) {
    EXPECT_EQ(VoObjLocator::primaryLocatorType(), VoObjLocator::hierarchy);
    VoCollection holder;
    VoObj attachedTo, obj;
    holder.addNode(obj);
    obj.attachTo(&attachedTo, AttachmentType::fixed);
    EXPECT_EQ(obj.locator.primaryParent(), &holder);
}

TEST(VoObjLocator, AbsoluteLocationIsTheRelativeLocationTimesTheParentsAbsoluteLocation) {
    VoCollection outer, inner;
    VoObj obj;
    outer.addNode(inner);
    inner.addNode(obj);
    outer.relLoc = UXTran3D::translation(10, 0, 0);
    inner.relLoc = UXTran3D::rotation(0, 0, 1, pi / 2);
    obj.relLoc = UXTran3D::translation(1, 0, 0);

    UXTran3D const abs = absLocOf(obj);
    // The object's origin: 1 along the inner frame's x, which is the world's y, then shifted.
    EXPECT_TRUE(near(abs.apply(origin), {10, 1, 0}));
    EXPECT_TRUE(near(abs.apply({1, 0, 0}), {10, 2, 0}));
    EXPECT_TRUE(abs.isApprox(obj.relLoc * absLocOf(inner)));
    EXPECT_TRUE(absLocOf(inner).isApprox(inner.relLoc * outer.relLoc));
    EXPECT_EQ(absLocOf(outer), outer.relLoc) << "no primary parent: the world frame";
}

// A class of world objects whose world object is not its first base: the locator of each still
// finds its own object, whatever class it is and wherever the class puts the world object.
class Tagged {
public:
    Tagged() = default;
    Tagged(Tagged const&) = delete;
    Tagged& operator=(Tagged const&) = delete;
    virtual ~Tagged() = default;
    int tag = 7;
};
class TaggedCollection final : public Tagged, public VoCollection {};

TEST(VoObjLocator, EachLocatorFindsItsOwnObjectWhereverItsClassPutsIt) {
    TaggedCollection outer;
    VoCollection inner;
    TaggedCollection held;
    outer.addNode(inner);
    inner.addNode(held);
    outer.relLoc = UXTran3D::translation(10, 0, 0);
    inner.relLoc = UXTran3D::translation(0, 20, 0);
    held.relLoc = UXTran3D::translation(0, 0, 30);
    EXPECT_NE(static_cast<void const*>(static_cast<VoObj const*>(&held)),
              static_cast<void const*>(&held))
        << "the world object does not begin its class";
    EXPECT_EQ(held.locator.primaryParent(), &inner);
    EXPECT_EQ(inner.locator.primaryParent(), &outer);
    EXPECT_EQ(outer.locator.primaryParent(), nullptr);
    UXTran3D out;
    held.locator.getAbsLoc(out);
    EXPECT_TRUE(near(out.apply(origin), {10, 20, 30}));
    EXPECT_EQ(held.tag, 7);
}

TEST(VoObjLocator, AttachmentDoesNotPlaceUnderTheHierarchyType) {
    VoObj attachedTo, obj;
    attachedTo.relLoc = UXTran3D::translation(5, 5, 5);
    obj.relLoc = UXTran3D::translation(1, 2, 3);
    obj.attachTo(&attachedTo, AttachmentType::fixed);
    EXPECT_EQ(absLocOf(obj), obj.relLoc);
}

TEST(VoObj, RelativeLocationToAnotherObjectIsInThatObjectsFrame) {
    VoCollection frame;
    VoObj a, b;
    frame.relLoc = UXTran3D::translation(0, 0, 7);
    frame.addNode(a);
    a.relLoc = UXTran3D::translation(2, 3, 0);
    // b turned a quarter about z, its origin at (2, 0, 0).
    b.relLoc = UXTran3D::rotation(0, 0, 1, pi / 2) * UXTran3D::translation(2, 0, 7);

    UXTran3D const aInB = relLocTo(a, b);
    // a's origin, (2, 3, 7) in the world, is 3 along b's x (the world's y).
    EXPECT_TRUE(near(aInB.apply(origin), {3, 0, 0}));
    EXPECT_TRUE((aInB * absLocOf(b)).isApprox(absLocOf(a)));
    UXTran3D const bInA = relLocTo(b, a);
    EXPECT_TRUE((aInB * bInA).isApprox(UXTran3D()));
}

TEST(VoObj, RelativeLocationToItselfIsTheIdentity) {
    VoObj obj;
    obj.relLoc = UXTran3D::translation(1, 2, 3);
    EXPECT_EQ(relLocTo(obj, obj), UXTran3D());
    obj.relLoc = UXTran3D(UXTran3D::Elements{}); // even when it is placed singularly
    EXPECT_EQ(relLocTo(obj, obj), UXTran3D());
}

TEST(VoObj, RelativeLocationToASingularlyPlacedObjectThrows) {
    VoObj obj, flat;
    flat.relLoc = UXTran3D({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
    UXTran3D out = UXTran3D::translation(4, 4, 4);
    EXPECT_THROW(obj.getRelLocToObj(flat, out), std::domain_error);
}

TEST(VoObj, PlaceSetsTheRelativeLocationAndTheCacheCollectsNothingUninitialised) {
    EXPECT_FALSE(VoObjLocationUpdatesCache::isInitialized());
    VoObj obj;
    obj.place(UXTran3D::translation(1, 2, 3));
    EXPECT_EQ(obj.relLoc, UXTran3D::translation(1, 2, 3));
    EXPECT_TRUE(VoObjLocationUpdatesCache::takeUpdates().empty());
}

} // namespace
