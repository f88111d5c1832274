/// \file
/// Placement: a rigid placement as a position and a rotation, to and from the host's transforms.
#pragma once

#include "UXTran3D.h"

#include <array>

namespace kawm::demo {

/// A rigid placement in a frame: a rotation about the frame's origin by `angle` degrees about
/// `axis` (right-handed: counter-clockwise when the axis points at the viewer), followed by a
/// translation to `position`. This is how model files give locations and how the report prints
/// the transforms that the module answers.
struct Placement {
    using Vector = std::array<double, 3>;

    Vector position{0, 0, 0};
    /// Any length but zero on the way in; a unit vector on the way out.
    Vector axis{0, 0, 1};
    double angle = 0;

    /// The transform in the host's native form (row vectors: the translation in the last row).
    UXTran3D toNative() const;

    /// The placement that `standard`, a rigid transform in standard form (column vectors: the
    /// translation in the last column), makes. The answer is canonical: without rotation the
    /// axis is (0, 0, 1) and the angle 0; otherwise the axis is a unit vector whose component
    /// of largest magnitude is positive, and the angle lies in (-180, 180].
    static Placement fromStandardForm(UXTran3D const& standard);
};

} // namespace kawm::demo
