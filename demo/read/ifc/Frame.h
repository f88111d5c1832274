/// \file
/// Frame: a rigid placement as IFC composes them, a rotation matrix and a translation.
#pragma once

#include "Placement.h"

#include <array>

namespace kawm::demo::ifc {

/// A right-handed orthonormal frame placed in another: the columns of `axes` are its x, y and z
/// axes in the other frame, `origin` its origin there. A point p of this frame lies at
/// axes·p + origin in the other.
struct Frame {
    using Vector = std::array<double, 3>;

    /// Row-major: axes[3 * row + column].
    std::array<double, 9> axes{1, 0, 0, 0, 1, 0, 0, 0, 1};
    Vector origin{0, 0, 0};

    /// The frame from unit axes x and z (y = z × x) and an origin.
    [[nodiscard]] static Frame fromAxes(Vector const& x, Vector const& z,
                                        Vector const& origin) noexcept;

    /// This frame's `inner`, a frame given in this frame, in the frame this one is given in.
    [[nodiscard]] Frame operator*(Frame const& inner) const noexcept;
    /// The frame in which this one is the identity, given in this frame.
    [[nodiscard]] Frame inverse() const noexcept;
    [[nodiscard]] Vector apply(Vector const& point) const noexcept;

    /// As a location of a model file: the position and the rotation about an axis, the rotation
    /// read through a unit quaternion so that it keeps full precision at every angle.
    [[nodiscard]] Placement toPlacement() const noexcept;
};

} // namespace kawm::demo::ifc
