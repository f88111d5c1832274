// Placement: position and axis-angle to the host's native form, and back from standard form.
#include "Placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

using kawm::demo::Placement;

struct RoundTrip {
    Placement::Vector axis;
    double angle;
    Placement::Vector canonicalAxis;
    double canonicalAngle;
};

void PrintTo(RoundTrip const& r, std::ostream* out) {
    *out << r.angle << " about (" << r.axis[0] << ", " << r.axis[1] << ", " << r.axis[2] << ")";
}

class PlacementRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(PlacementRoundTrip, StandardFormGivesTheCanonicalPlacementBack) {
    Placement given;
    given.position = {1.5, -2, 30};
    given.axis = GetParam().axis;
    given.angle = GetParam().angle;
    UXTran3D standard;
    given.toNative().transpose(standard);

    Placement const back = Placement::fromStandardForm(standard);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(back.position[i], given.position[i], 1e-12);
        EXPECT_NEAR(back.axis[i], GetParam().canonicalAxis[i], 1e-9) << i;
    }
    EXPECT_NEAR(back.angle, GetParam().canonicalAngle, 1e-9);
    // Whatever the form, it is the same transform.
    Placement const& canonical = back;
    EXPECT_TRUE(canonical.toNative().isApprox(given.toNative(), 1e-12));
}

double const half = std::sqrt(0.5);
double const root5 = std::sqrt(5.0);

INSTANTIATE_TEST_SUITE_P(
    Table, PlacementRoundTrip,
    testing::Values(
        RoundTrip{{0, 0, 1}, 0, {0, 0, 1}, 0}, RoundTrip{{1, 0, 0}, 0, {0, 0, 1}, 0},
        RoundTrip{{0, 0, 1}, 90, {0, 0, 1}, 90}, RoundTrip{{0, 0, -1}, 90, {0, 0, 1}, -90},
        RoundTrip{{0, 0, 5}, 270, {0, 0, 1}, -90}, RoundTrip{{1, 0, 0}, 180, {1, 0, 0}, 180},
        RoundTrip{{0, -1, 0}, 180, {0, 1, 0}, 180}, RoundTrip{{0, 0, 1}, -180, {0, 0, 1}, 180},
        RoundTrip{{1, 1, 0}, 45, {half, half, 0}, 45},
        RoundTrip{{-1, 2, 0}, 179.9999, {-1 / root5, 2 / root5, 0}, 179.9999},
        RoundTrip{{1, -2, 0}, 179.99999, {-1 / root5, 2 / root5, 0}, -179.99999},
        RoundTrip{
            {1, 2, 3}, 359, {1 / std::sqrt(14.0), 2 / std::sqrt(14.0), 3 / std::sqrt(14.0)}, -1}));

TEST(Placement, TurnsAboutTheFrameOriginThenMovesToThePosition) {
    Placement placement;
    placement.position = {10, 0, 0};
    placement.axis = {0, 0, 1};
    placement.angle = 90;
    UXTran3D::Point const image = placement.toNative().apply({1, 0, 0});
    EXPECT_NEAR(image[0], 10, 1e-12);
    EXPECT_NEAR(image[1], 1, 1e-12);
    EXPECT_NEAR(image[2], 0, 1e-12);
}

} // namespace
