// UXTran3D: row-vector transforms, their product, transpose and inverse, also in place.
#include "UXTran3D.h"
#include "Near.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <stdexcept>

namespace {

using kawm_test::near;

constexpr double pi = std::numbers::pi;

UXTran3D scaling(double x, double y, double z) {
    return UXTran3D({x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1});
}

// An affine transform without any symmetry: rotation, shear, non-uniform scale, translation.
UXTran3D const general({2, 0.5, -1, 0, 0.25, 3, 0.75, 0, -0.5, 1, 1.5, 0, 4, -2, 7, 1});

UXTran3D transposeOf(UXTran3D const& m) {
    UXTran3D out;
    m.transpose(out);
    return out;
}

UXTran3D inverseOf(UXTran3D const& m) {
    UXTran3D out;
    m.inverse(out);
    return out;
}

TEST(UXTran3D, DefaultIsTheIdentity) {
    UXTran3D const identity;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            EXPECT_EQ(identity(row, column), row == column ? 1.0 : 0.0);
        }
    }
    EXPECT_TRUE(near(identity.apply({1, 2, 3}), {1, 2, 3}));
}

TEST(UXTran3D, TranslationSitsInTheLastRow) {
    UXTran3D const t = UXTran3D::translation(1, 2, 3);
    EXPECT_EQ(t(3, 0), 1);
    EXPECT_EQ(t(3, 1), 2);
    EXPECT_EQ(t(3, 2), 3);
    EXPECT_EQ(t(0, 3), 0);
    EXPECT_TRUE(t.isAffine());
    EXPECT_TRUE(near(t.apply({10, 20, 30}), {11, 22, 33}));
}

TEST(UXTran3D, RotationsTurnCounterClockwiseAboutTheirAxis) {
    struct Case {
        double axis[3];
        double radians;
        UXTran3D::Point from;
        UXTran3D::Point to;
    };
    Case const cases[] = {
        {{0, 0, 1}, pi / 2, {1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, pi / 2, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, pi / 2, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, 5}, pi / 2, {1, 0, 0}, {0, 1, 0}}, // the axis need not be of unit length
        {{0, 0, -1}, pi / 2, {1, 0, 0}, {0, -1, 0}},
        {{0, 0, 1}, pi, {1, 2, 3}, {-1, -2, 3}},
        {{1, 1, 1}, 2 * pi / 3, {1, 0, 0}, {0, 1, 0}}, // cycles the axes
        {{1, 1, 1}, 2 * pi / 3, {0, 0, 1}, {1, 0, 0}},
        {{1, 1, 1}, 0.7, {2, 2, 2}, {2, 2, 2}}, // points on the axis stay
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << "axis (" << c.axis[0] << ", " << c.axis[1] << ", "
                                        << c.axis[2] << "), " << c.radians << " rad");
        UXTran3D const r = UXTran3D::rotation(c.axis[0], c.axis[1], c.axis[2], c.radians);
        EXPECT_TRUE(near(r.apply(c.from), c.to));
        EXPECT_TRUE(r.isAffine());
    }
}

TEST(UXTran3D, NativeFormIsTheTransposeOfTheStandardForm) {
    // The standard (column-vector) rotation by 90 degrees about z is [[0 -1 0] [1 0 0] [0 0 1]].
    UXTran3D const native = UXTran3D::rotation(0, 0, 1, pi / 2);
    UXTran3D const standard({0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    EXPECT_TRUE(near(transposeOf(native), standard));
    EXPECT_TRUE(near(native, transposeOf(standard)));
}

TEST(UXTran3D, ProductAppliesTheLeftOperandFirst) {
    UXTran3D const turn = UXTran3D::rotation(0, 0, 1, pi / 2);
    UXTran3D const shift = UXTran3D::translation(1, 0, 0);
    EXPECT_TRUE(near((turn * shift).apply({1, 0, 0}), {1, 1, 0}));
    EXPECT_TRUE(near((shift * turn).apply({1, 0, 0}), {0, 2, 0}));
    UXTran3D::Point const p{0.5, -3, 2};
    EXPECT_TRUE(near((general * turn).apply(p), turn.apply(general.apply(p))));
    // The translation of a product of affine transforms: a's translation moved by b, plus b's.
    UXTran3D const chained = shift * turn * UXTran3D::translation(0, 0, 5);
    EXPECT_TRUE(near(chained.apply({0, 0, 0}), {0, 1, 5}));
    EXPECT_TRUE(near(UXTran3D() * general, general));
    EXPECT_TRUE(near(general * UXTran3D(), general));
}

TEST(UXTran3D, TransposeSwapsRowsAndColumnsAndTwiceGivesTheOriginal) {
    UXTran3D const t = transposeOf(general);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            EXPECT_EQ(t(row, column), general(column, row));
        }
    }
    EXPECT_EQ(transposeOf(t), general);
}

TEST(UXTran3D, InverseMatchesIndependentlyKnownResults) {
    struct Case {
        char const* name;
        UXTran3D transform;
        UXTran3D inverse;
    };
    UXTran3D const turn = UXTran3D::rotation(1, -2, 0.5, 0.9);
    UXTran3D const shift = UXTran3D::translation(3, -4, 12);
    Case const cases[] = {
        {"identity", UXTran3D(), UXTran3D()},
        {"rotation: its transpose", turn, transposeOf(turn)},
        {"rotation: the opposite angle", turn, UXTran3D::rotation(1, -2, 0.5, -0.9)},
        {"translation: the opposite vector", shift, UXTran3D::translation(-3, 4, -12)},
        {"scaling: the reciprocal factors", scaling(2, 4, 0.5), scaling(0.5, 0.25, 2)},
        {"millimetres to kilometres", scaling(1e-6, 1e-6, 1e-6), scaling(1e6, 1e6, 1e6)},
        {"product: the inverses in reverse order", turn * shift,
         UXTran3D::translation(-3, 4, -12) * transposeOf(turn)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        UXTran3D inverse;
        EXPECT_TRUE(c.transform.isInvertible());
        ASSERT_NO_THROW(c.transform.inverse(inverse));
        EXPECT_TRUE(near(inverse, c.inverse, 1e-9 * std::abs(c.inverse(0, 0)) + 1e-9));
    }
}

TEST(UXTran3D, ProductWithTheInverseIsTheIdentity) {
    UXTran3D const m = general * UXTran3D::rotation(0, 1, 1, 2.5);
    UXTran3D const inverse = inverseOf(m);
    EXPECT_TRUE(near(m * inverse, UXTran3D()));
    EXPECT_TRUE(near(inverse * m, UXTran3D()));
    EXPECT_TRUE(near(inverseOf(inverse), m));
}

TEST(UXTran3D, InPlaceFormsGiveTheSameResultAndReturnTheirArgument) {
    UXTran3D inverted = general;
    EXPECT_EQ(&inverted.inverse(inverted), &inverted);
    EXPECT_TRUE(near(inverted, inverseOf(general)));
    EXPECT_TRUE(near(general * inverted, UXTran3D()));

    UXTran3D transposed = general;
    EXPECT_EQ(&transposed.transpose(transposed), &transposed);
    EXPECT_EQ(transposed, transposeOf(general));
    transposed.transpose(transposed);
    EXPECT_EQ(transposed, general);
}

TEST(UXTran3D, RigidTransformsInvertExactlyAffineWhereverTheyMoveTheOrigin) {
    // Survey coordinates: far from the origin, in millimetres or beyond.
    for (double const far : {4e7, 1e8, 1e9, 1e12}) {
        SCOPED_TRACE(far);
        UXTran3D const rigid =
            UXTran3D::rotation(0.3, -1, 2, 1.1) * UXTran3D::translation(far, -far / 3, far / 7);
        UXTran3D inverse;
        ASSERT_NO_THROW(rigid.inverse(inverse));
        EXPECT_TRUE(inverse.isAffine()); // exactly (0, 0, 0, 1), not within rounding
        EXPECT_TRUE(near(rigid * inverse, UXTran3D(), 1e-15 * far));
        // The linear part of the inverse of a rotation is its transpose, at any translation.
        UXTran3D linear = inverse;
        linear(3, 0) = linear(3, 1) = linear(3, 2) = 0;
        EXPECT_TRUE(near(linear, transposeOf(UXTran3D::rotation(0.3, -1, 2, 1.1)), 1e-15));
    }
}

TEST(UXTran3D, InverseOfAnAffineProductIsExactlyAffine) {
    // Products and inverses of affine transforms, as placements derive them, stay exactly affine.
    UXTran3D m = general;
    for (int step = 0; step < 50; ++step) {
        m = m * UXTran3D::rotation(1, step, 2, 0.1 * step) * UXTran3D::translation(step, 1e3, -7);
        UXTran3D inverse;
        m.inverse(inverse);
        ASSERT_TRUE(inverse.isAffine()) << "step " << step;
        ASSERT_TRUE((m * inverse).isAffine()) << "step " << step;
    }
}

TEST(UXTran3D, ProjectiveTransformsInvertToo) {
    UXTran3D projective = general;
    projective(0, 3) = 0.25;
    projective(2, 3) = -0.5;
    projective(3, 3) = 2;
    UXTran3D const inverse = inverseOf(projective);
    EXPECT_TRUE(near(projective * inverse, UXTran3D()));
    EXPECT_TRUE(near(inverse * projective, UXTran3D()));
}

TEST(UXTran3D, InverseOfASingularTransformThrowsAndLeavesItsArgument) {
    struct Case {
        char const* name;
        UXTran3D transform;
    };
    Case const cases[] = {
        {"all zero", UXTran3D(UXTran3D::Elements{})},
        {"flattened onto a plane", scaling(1, 1, 0)},
        {"dependent rows", UXTran3D({1, 2, 3, 0, 2, 4, 6, 0, 0, 0, 1, 0, 5, 5, 5, 1})},
        {"dependent rows, rounded",
         UXTran3D({0.1, 0.2, 0.3, 0, 0.3, 0.6, 0.9, 0, 0.7, 0.1, 0.4, 0, 1, 2, 3, 1})},
        {"dependent rows, large",
         UXTran3D({1e6, 2e6, 0, 0, 0, 0, 1e6, 0, 3e6, 6e6, 0, 0, 0, 0, 0, 1})},
        {"dependent rows, small",
         UXTran3D({1e-6, 2e-6, 0, 0, 0, 0, 1e-6, 0, 3e-6, 6e-6, 0, 0, 0, 0, 0, 1})},
        {"far, flattened", scaling(1, 0, 1) * UXTran3D::translation(1e9, 1e9, 1e9)},
        {"not finite", UXTran3D::translation(0, HUGE_VAL, 0)},
        {"projective, dependent rows", UXTran3D({1, 2, 3, 1, 2, 4, 6, 2, 0, 0, 1, 0, 5, 5, 5, 1})},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.transform.isInvertible());
        UXTran3D out = general;
        EXPECT_THROW(c.transform.inverse(out), std::domain_error);
        EXPECT_EQ(out, general);
        UXTran3D self = c.transform;
        EXPECT_THROW(self.inverse(self), std::domain_error);
        EXPECT_EQ(self, c.transform);
    }
}

TEST(UXTran3D, AffineWhenTheLastColumnIsUnit) {
    EXPECT_TRUE(general.isAffine());
    for (int row = 0; row < 4; ++row) {
        UXTran3D projective = general;
        projective(row, 3) += 0.5;
        EXPECT_FALSE(projective.isAffine()) << "row " << row;
    }
}

} // namespace
