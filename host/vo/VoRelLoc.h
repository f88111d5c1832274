// VoRelLoc: a world object's relative location, held in the part of the matrix it needs.
#pragma once

#include "UXTran3D.h"
#include "VoExport.h"

#include <array>
#include <memory>

/// The relative location of a world object (VoObj::relLoc): it reads as a UXTran3D (it converts
/// to one) and is assigned one. An affine transform, the library's own placements among them,
/// is held in the three columns of its matrix that carry information, the last column
/// (0, 0, 0, 1) implied; any other transform is held whole in a block of its own, so that
/// whatever is assigned reads back unchanged. Reading never allocates.
class VO_EXPORT VoRelLoc {
public:
    /// The identity.
    VoRelLoc() noexcept;
    VoRelLoc(VoRelLoc const& other);
    VoRelLoc& operator=(VoRelLoc const& other);
    VoRelLoc& operator=(UXTran3D const& transform);
    ~VoRelLoc();

    /// The transform held.
    [[nodiscard]] UXTran3D transform() const noexcept;
    operator UXTran3D() const noexcept { return transform(); }
    /// The product `first` times the transform held (first `first`, then this one), formed from
    /// the compact form without making the transform: the step of a walk up a chain of frames.
    [[nodiscard]] UXTran3D after(UXTran3D const& first) const noexcept;

    friend bool operator==(VoRelLoc const& a, UXTran3D const& b) noexcept {
        return a.transform() == b;
    }

private:
    /// Rows 0 to 3, columns 0 to 2, row by row.
    std::array<double, 12> affine_;
    /// The whole transform when it is not affine; null when it is.
    std::unique_ptr<UXTran3D> general_;
};
