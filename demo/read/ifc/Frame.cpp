#include "Frame.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kawm::demo::ifc {

Frame Frame::fromAxes(Vector const& x, Vector const& z, Vector const& origin) noexcept {
    Vector const y{z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    Frame frame;
    for (std::size_t row = 0; row < 3; ++row) {
        frame.axes[3 * row] = x[row];
        frame.axes[3 * row + 1] = y[row];
        frame.axes[3 * row + 2] = z[row];
    }
    frame.origin = origin;
    return frame;
}

Frame Frame::operator*(Frame const& inner) const noexcept {
    Frame out;
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            out.axes[3 * row + column] = axes[3 * row] * inner.axes[column] +
                                         axes[3 * row + 1] * inner.axes[3 + column] +
                                         axes[3 * row + 2] * inner.axes[6 + column];
        }
    }
    out.origin = apply(inner.origin);
    return out;
}

Frame Frame::inverse() const noexcept {
    Frame out;
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            out.axes[3 * row + column] = axes[3 * column + row];
        }
    }
    for (std::size_t row = 0; row < 3; ++row) {
        out.origin[row] = -(out.axes[3 * row] * origin[0] + out.axes[3 * row + 1] * origin[1] +
                            out.axes[3 * row + 2] * origin[2]);
    }
    return out;
}

Frame::Vector Frame::apply(Vector const& point) const noexcept {
    Vector out{};
    for (std::size_t row = 0; row < 3; ++row) {
        out[row] = axes[3 * row] * point[0] + axes[3 * row + 1] * point[1] +
                   axes[3 * row + 2] * point[2] + origin[row];
    }
    return out;
}

Placement Frame::toPlacement() const noexcept {
    auto const m = [this](std::size_t row, std::size_t column) { return axes[3 * row + column]; };
    // Shepperd's choice: the quaternion's largest component is taken from the diagonal, the
    // others from sums and differences divided by it, so that none loses precision.
    double const trace = m(0, 0) + m(1, 1) + m(2, 2);
    std::array<double, 4> q{}; // w, x, y, z
    if (trace >= m(0, 0) && trace >= m(1, 1) && trace >= m(2, 2)) {
        double const s = 2 * std::sqrt(std::max(0.0, 1 + trace));
        q = {s / 4, (m(2, 1) - m(1, 2)) / s, (m(0, 2) - m(2, 0)) / s, (m(1, 0) - m(0, 1)) / s};
    } else if (m(0, 0) >= m(1, 1) && m(0, 0) >= m(2, 2)) {
        double const s = 2 * std::sqrt(std::max(0.0, 1 + m(0, 0) - m(1, 1) - m(2, 2)));
        q = {(m(2, 1) - m(1, 2)) / s, s / 4, (m(0, 1) + m(1, 0)) / s, (m(0, 2) + m(2, 0)) / s};
    } else if (m(1, 1) >= m(2, 2)) {
        double const s = 2 * std::sqrt(std::max(0.0, 1 - m(0, 0) + m(1, 1) - m(2, 2)));
        q = {(m(0, 2) - m(2, 0)) / s, (m(0, 1) + m(1, 0)) / s, s / 4, (m(1, 2) + m(2, 1)) / s};
    } else {
        double const s = 2 * std::sqrt(std::max(0.0, 1 - m(0, 0) - m(1, 1) + m(2, 2)));
        q = {(m(1, 0) - m(0, 1)) / s, (m(0, 2) + m(2, 0)) / s, (m(1, 2) + m(2, 1)) / s, s / 4};
    }
    Placement placement;
    placement.position = origin;
    double const sine = std::hypot(q[1], q[2], q[3]);
    if (sine == 0) {
        return placement;
    }
    placement.axis = {q[1] / sine, q[2] / sine, q[3] / sine};
    double angle = 2 * std::atan2(sine, q[0]) * 180 / std::numbers::pi;
    if (angle > 180) {
        angle -= 360;
    }
    placement.angle = angle;
    return placement;
}

} // namespace kawm::demo::ifc
