#include "NodeTransform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kawm::demo {
namespace {

using Matrix = NodeTransform::Matrix;
using Quaternion = NodeTransform::Quaternion;

double& at(Matrix& m, int row, int column) noexcept {
    return m[static_cast<std::size_t>(row * 3 + column)];
}
double at(Matrix const& m, int row, int column) noexcept {
    return m[static_cast<std::size_t>(row * 3 + column)];
}

double determinant(Matrix const& m) noexcept {
    return at(m, 0, 0) * (at(m, 1, 1) * at(m, 2, 2) - at(m, 1, 2) * at(m, 2, 1)) -
           at(m, 0, 1) * (at(m, 1, 0) * at(m, 2, 2) - at(m, 1, 2) * at(m, 2, 0)) +
           at(m, 0, 2) * (at(m, 1, 0) * at(m, 2, 1) - at(m, 1, 1) * at(m, 2, 0));
}

// The upper-left 3×3 part of a column-major 4×4 matrix.
Matrix linearPart(std::array<double, 16> const& columnMajor) noexcept {
    Matrix linear{};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            at(linear, row, column) = columnMajor[static_cast<std::size_t>(column * 4 + row)];
        }
    }
    return linear;
}

// The unit quaternion of `r`, a rotation matrix, from its largest diagonal term, which keeps
// the square root away from zero.
Quaternion quaternionOf(Matrix const& r) noexcept {
    double const trace = at(r, 0, 0) + at(r, 1, 1) + at(r, 2, 2);
    Quaternion q{};
    if (trace > 0) {
        double const s = 2 * std::sqrt(trace + 1);
        q = {(at(r, 2, 1) - at(r, 1, 2)) / s, (at(r, 0, 2) - at(r, 2, 0)) / s,
             (at(r, 1, 0) - at(r, 0, 1)) / s, s / 4};
    } else if (at(r, 0, 0) > at(r, 1, 1) && at(r, 0, 0) > at(r, 2, 2)) {
        double const s = 2 * std::sqrt(1 + at(r, 0, 0) - at(r, 1, 1) - at(r, 2, 2));
        q = {s / 4, (at(r, 0, 1) + at(r, 1, 0)) / s, (at(r, 0, 2) + at(r, 2, 0)) / s,
             (at(r, 2, 1) - at(r, 1, 2)) / s};
    } else if (at(r, 1, 1) > at(r, 2, 2)) {
        double const s = 2 * std::sqrt(1 + at(r, 1, 1) - at(r, 0, 0) - at(r, 2, 2));
        q = {(at(r, 0, 1) + at(r, 1, 0)) / s, s / 4, (at(r, 1, 2) + at(r, 2, 1)) / s,
             (at(r, 0, 2) - at(r, 2, 0)) / s};
    } else {
        double const s = 2 * std::sqrt(1 + at(r, 2, 2) - at(r, 0, 0) - at(r, 1, 1));
        q = {(at(r, 0, 2) + at(r, 2, 0)) / s, (at(r, 1, 2) + at(r, 2, 1)) / s, s / 4,
             (at(r, 1, 0) - at(r, 0, 1)) / s};
    }
    double const length = std::hypot(std::hypot(q[0], q[1]), std::hypot(q[2], q[3]));
    for (double& c : q) {
        c /= length;
    }
    return q;
}

} // namespace

char const* NodeTransform::decompositionFault(std::array<double, 16> const& columnMajor) noexcept {
    if (columnMajor[3] != 0 || columnMajor[7] != 0 || columnMajor[11] != 0 ||
        columnMajor[15] != 1) {
        return "its last row is not (0, 0, 0, 1)";
    }
    if (!(std::abs(determinant(linearPart(columnMajor))) > 0)) {
        return "it is singular";
    }
    return fromMatrix(columnMajor) ? nullptr : "its axes are not orthogonal";
}

std::optional<NodeTransform>
NodeTransform::fromMatrix(std::array<double, 16> const& columnMajor) noexcept {
    auto const m = [&](int row, int column) {
        return columnMajor[static_cast<std::size_t>(column * 4 + row)];
    };
    if (m(3, 0) != 0 || m(3, 1) != 0 || m(3, 2) != 0 || m(3, 3) != 1) {
        return std::nullopt;
    }
    double const det = determinant(linearPart(columnMajor));
    if (det == 0 || !std::isfinite(det)) {
        return std::nullopt;
    }
    NodeTransform transform;
    transform.translation = {m(0, 3), m(1, 3), m(2, 3)};
    Matrix rotation{};
    for (int column = 0; column < 3; ++column) {
        double length = std::hypot(m(0, column), m(1, column), m(2, column));
        if (column == 0 && det < 0) {
            length = -length;
        }
        transform.scale[static_cast<std::size_t>(column)] = length;
        for (int row = 0; row < 3; ++row) {
            at(rotation, row, column) = m(row, column) / length;
        }
    }
    transform.rotation = quaternionOf(rotation);
    // Rebuilt from the decomposition, the matrix must come back: else its axes are not
    // orthogonal, and no rotation and scale make it.
    Matrix const rebuilt = transform.rotationMatrix();
    double largest = 0;
    double error = 0;
    for (int column = 0; column < 3; ++column) {
        double const s = transform.scale[static_cast<std::size_t>(column)];
        largest = std::max(largest, std::abs(s));
        for (int row = 0; row < 3; ++row) {
            error = std::max(error, std::abs(at(rebuilt, row, column) * s - m(row, column)));
        }
    }
    if (!(error <= decompositionTolerance * largest)) {
        return std::nullopt;
    }
    return transform;
}

NodeTransform::Matrix NodeTransform::rotationMatrix() const noexcept {
    auto const [x, y, z, w] = rotation;
    double const s = 2 / (x * x + y * y + z * z + w * w);
    double const xx = x * x * s, yy = y * y * s, zz = z * z * s;
    double const xy = x * y * s, xz = x * z * s, yz = y * z * s;
    double const wx = w * x * s, wy = w * y * s, wz = w * z * s;
    return {1 - (yy + zz), xy - wz,       xz + wy, //
            xy + wz,       1 - (xx + zz), yz - wx, //
            xz - wy,       yz + wx,       1 - (xx + yy)};
}

Placement NodeTransform::placementAt(Vector const& position) const noexcept {
    Placement placement;
    placement.position = position;
    auto const [x, y, z, w] = rotation;
    double const sine = std::hypot(x, y, z);
    if (sine == 0) {
        return placement;
    }
    placement.axis = {x / sine, y / sine, z / sine};
    placement.angle = 2 * std::atan2(sine, w) * (180 / std::numbers::pi);
    return placement;
}

} // namespace kawm::demo
