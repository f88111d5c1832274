/// \file
/// NodeTransform: a glTF node's local transform as translation, rotation and scale, and the
/// rigid placement it gives in its parent's frame.
#pragma once

#include "Placement.h"

#include <array>
#include <optional>

namespace kawm::demo {

/// The local transform of a glTF node: a point p of the node's frame lies at T + R·(S·p) in its
/// parent's frame, T the translation, R the rotation (a unit quaternion) and S the scale along
/// each axis. A `matrix` gives the same three by decomposition; a mirror goes into the scale of
/// x, whose sign then is negative.
struct NodeTransform {
    using Vector = std::array<double, 3>;
    /// x, y, z, w.
    using Quaternion = std::array<double, 4>;
    /// Row-major.
    using Matrix = std::array<double, 9>;

    /// How far a quaternion's length may lie from 1: files carry single precision.
    static constexpr double unitTolerance = 0.00769;
    /// How far, in proportion to its largest scale, a matrix may differ from the translation,
    /// rotation and scale that it is decomposed into.
    static constexpr double decompositionTolerance = 5e-5;

    Vector translation{0, 0, 0};
    Quaternion rotation{0, 0, 0, 1};
    Vector scale{1, 1, 1};

    /// The transform that `columnMajor`, a node's `matrix`, gives; none when it is not a
    /// translation, a rotation and a scale: its last row is not (0, 0, 0, 1), it is singular,
    /// or its axes are not orthogonal (a shear).
    [[nodiscard]] static std::optional<NodeTransform>
    fromMatrix(std::array<double, 16> const& columnMajor) noexcept;
    /// Why fromMatrix gives no transform for `columnMajor`: "its last row is not (0, 0, 0, 1)",
    /// "it is singular" or "its axes are not orthogonal"; null when it gives one.
    [[nodiscard]] static char const*
    decompositionFault(std::array<double, 16> const& columnMajor) noexcept;

    /// The rotation as a matrix; `rotation` need not be of unit length.
    [[nodiscard]] Matrix rotationMatrix() const noexcept;

    /// The rotation part as a Placement at `position`.
    [[nodiscard]] Placement placementAt(Vector const& position) const noexcept;

    /// Whether the scale is (1, 1, 1).
    [[nodiscard]] bool isUnscaled() const noexcept {
        return scale[0] == 1 && scale[1] == 1 && scale[2] == 1;
    }
    /// Whether the scale turns the frame's handedness: an odd number of negative factors.
    [[nodiscard]] bool mirrors() const noexcept { return scale[0] * scale[1] * scale[2] < 0; }
};

} // namespace kawm::demo
