#include "Placement.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kawm::demo {
namespace {

constexpr double degreesPerRadian = 180 / std::numbers::pi;
constexpr double tiny = 1e-9;

// The axis of `standard`, a rotation by nearly a half turn whose cosine is `cosine`, where the
// skew part, `skew`, is too small to give the axis: the symmetric part is
// cos(angle)·I + (1 - cos(angle))·axis·axisᵀ. What is left of the skew part still tells the
// axis's sense. Zero when `standard` is no rotation matrix.
Placement::Vector halfTurnAxis(UXTran3D const& standard, double cosine,
                               Placement::Vector const& skew) {
    auto const r = [&standard](int row, int column) { return standard(row, column); };
    std::size_t largest = 0;
    for (std::size_t i = 1; i < 3; ++i) {
        int const ii = static_cast<int>(i);
        int const ll = static_cast<int>(largest);
        if (r(ii, ii) > r(ll, ll)) {
            largest = i;
        }
    }
    int const l = static_cast<int>(largest);
    double const k = 1 - cosine;
    double const component = std::sqrt(std::max(0.0, (r(l, l) - cosine) / k));
    if (component < tiny) {
        return {0, 0, 0};
    }
    Placement::Vector axis{};
    for (std::size_t i = 0; i < 3; ++i) {
        int const ii = static_cast<int>(i);
        axis[i] = i == largest ? component : (r(ii, l) + r(l, ii)) / (2 * k * component);
    }
    if (skew[0] * axis[0] + skew[1] * axis[1] + skew[2] * axis[2] < 0) {
        for (double& c : axis) {
            c = -c;
        }
    }
    return axis;
}

} // namespace

UXTran3D Placement::toNative() const {
    UXTran3D native = UXTran3D::rotation(axis[0], axis[1], axis[2], angle / degreesPerRadian);
    for (int i = 0; i < 3; ++i) {
        native(3, i) = position[static_cast<std::size_t>(i)];
    }
    return native;
}

Placement Placement::fromStandardForm(UXTran3D const& standard) {
    auto const r = [&standard](int row, int column) { return standard(row, column); };

    Placement placement;
    placement.position = {r(0, 3), r(1, 3), r(2, 3)};

    // The skew-symmetric part of the rotation is sin(angle) times the axis's cross matrix, the
    // trace 1 + 2 cos(angle); atan2 keeps the angle exact at both ends of its range.
    Vector axis{r(2, 1) - r(1, 2), r(0, 2) - r(2, 0), r(1, 0) - r(0, 1)};
    double const sine = std::hypot(axis[0], axis[1], axis[2]) / 2;
    double const cosine = (r(0, 0) + r(1, 1) + r(2, 2) - 1) / 2;
    double const radians = std::atan2(sine, cosine);
    if (radians < tiny) {
        return placement;
    }
    if (cosine < 0 && sine < 1e-3) {
        axis = halfTurnAxis(standard, cosine, axis);
    }
    double const length = std::hypot(axis[0], axis[1], axis[2]);
    if (length < tiny) {
        return placement;
    }
    for (double& component : axis) {
        component /= length;
    }

    double angle = radians * degreesPerRadian;
    auto const dominant = std::max_element(
        axis.begin(), axis.end(), [](double a, double b) { return std::abs(a) < std::abs(b); });
    if (*dominant < 0) {
        for (double& component : axis) {
            component = -component;
        }
        angle = -angle;
    }
    if (angle <= -180) {
        angle = 180;
    }
    placement.axis = axis;
    placement.angle = angle;
    return placement;
}

} // namespace kawm::demo
