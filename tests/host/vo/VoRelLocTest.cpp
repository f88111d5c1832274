// A world object's relative location reads back exactly what was assigned, affine or not.
#include "VoObj.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

struct Assigned {
    char const* name;
    UXTran3D transform;
};

TEST(VoRelLoc, ReadsBackWhatWasAssignedWhateverCameBefore) {
    UXTran3D::Elements projective{};
    for (std::size_t i = 0; i < projective.size(); ++i) {
        projective[i] = 0.5 + static_cast<double>(i);
    }
    Assigned const cases[] = {
        {"a rigid placement",
         UXTran3D::rotation(1, 2, 3, std::numbers::pi / 5) * UXTran3D::translation(1e8, -4, 7)},
        {"a projective transform", UXTran3D(projective)},
        {"zeros, last column included", UXTran3D(UXTran3D::Elements{})},
        {"the identity", UXTran3D()},
    };
    VoObj obj;
    EXPECT_EQ(obj.relLoc, UXTran3D()) << "a new object lies at its frame's origin";
    // Each case after each other, so that every kind of storage follows every other.
    for (Assigned const& before : cases) {
        for (Assigned const& after : cases) {
            obj.relLoc = before.transform;
            obj.relLoc = after.transform;
            UXTran3D const read = obj.relLoc;
            EXPECT_EQ(read, after.transform) << after.name << " after " << before.name;
        }
    }
}

TEST(VoRelLoc, CopiesAreIndependent) {
    VoObj a, b;
    a.relLoc = UXTran3D(UXTran3D::Elements{});
    b.relLoc = a.relLoc;
    a.relLoc = UXTran3D::translation(1, 2, 3);
    EXPECT_EQ(b.relLoc, UXTran3D(UXTran3D::Elements{}));
    b.relLoc = a.relLoc;
    EXPECT_EQ(b.relLoc, UXTran3D::translation(1, 2, 3));
}

TEST(VoRelLoc, AfterIsTheProductWithTheTransformHeld) {
    UXTran3D::Elements projective{};
    for (std::size_t i = 0; i < projective.size(); ++i) {
        projective[i] = 1.0 / (1.0 + static_cast<double>(i));
    }
    UXTran3D const rigid =
        UXTran3D::rotation(0, 1, 1, std::numbers::pi / 7) * UXTran3D::translation(3, -2, 9);
    VoObj obj;
    for (UXTran3D const& held : {rigid, UXTran3D(projective)}) {
        obj.relLoc = held;
        for (UXTran3D const& first : {rigid, UXTran3D(projective), UXTran3D()}) {
            EXPECT_TRUE(obj.relLoc.after(first).isApprox(first * held, 1e-12));
        }
    }
}

} // namespace
