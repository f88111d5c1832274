/// \file
/// UXTran3D: a 3-D transform of the tools library.
#pragma once

#include "UXExport.h"

#include <array>
#include <cstddef>

/// A 4×4 transform in native form: row-vector convention, row-major storage. A point p maps to
/// p·M, so the translation sits in the last row and a chain of frames composes left to right:
/// an object's absolute location is its relative location times its parent frame's absolute
/// location. The transpose of the native form is the standard (column-vector) form.
///
/// The default transform is the identity. transpose() and inverse() write into their argument
/// and work when it is the object itself.
class UX_EXPORT UXTran3D {
public:
    /// The sixteen elements, row by row.
    using Elements = std::array<double, 16>;
    /// A point's coordinates x, y, z.
    using Point = std::array<double, 3>;

    /// \name Construction
    /// @{

    /// The identity.
    UXTran3D() noexcept;
    /// The transform of the elements `rowMajor`, row by row.
    explicit UXTran3D(Elements const& rowMajor) noexcept
        : m_(rowMajor) {}

    /// The translation by (x, y, z): in native form, its last row is (x, y, z, 1).
    static UXTran3D translation(double x, double y, double z) noexcept;
    /// Rotation by `radians` about the axis (x, y, z), counter-clockwise when the axis points at
    /// the viewer. The axis need not be of unit length but must not be zero.
    static UXTran3D rotation(double x, double y, double z, double radians) noexcept;
    /// @}

    /// \name Element access
    /// @{

    /// The element at `row` and `column`, each 0 to 3.
    double operator()(int row, int column) const noexcept { return m_[index(row, column)]; }
    /// The same, to write.
    double& operator()(int row, int column) noexcept { return m_[index(row, column)]; }
    /// The elements, row by row.
    Elements const& elements() const noexcept { return m_; }
    /// @}

    /// \name Algebra
    /// @{

    /// Writes the transpose into `out` and returns `out`.
    UXTran3D& transpose(UXTran3D& out) const noexcept;
    /// Writes the inverse into `out` and returns `out`; throws std::domain_error, leaving `out`
    /// as it was, when the transform is singular. The inverse of an affine transform is exactly
    /// affine, and whether it exists is judged on its 3×3 linear part alone, independently of
    /// the scale of each row: a rigid transform inverts wherever it moves the origin.
    UXTran3D& inverse(UXTran3D& out) const;
    /// Whether inverse() succeeds: the same judgement, without making the inverse.
    [[nodiscard]] bool isInvertible() const noexcept;
    /// The matrix product a·b: first a, then b.
    friend UX_EXPORT UXTran3D operator*(UXTran3D const& a, UXTran3D const& b) noexcept;
    /// The image of point p.
    Point apply(Point const& p) const noexcept;
    /// @}

    /// \name Comparison
    /// @{

    /// True when the last column is (0, 0, 0, 1): the transform is affine.
    bool isAffine() const noexcept;
    /// True when no element differs from `other`'s by more than `tolerance`.
    bool isApprox(UXTran3D const& other, double tolerance = 1e-9) const noexcept;
    friend bool operator==(UXTran3D const&, UXTran3D const&) = default;
    /// @}

private:
    static constexpr std::size_t index(int row, int column) noexcept {
        return 4 * static_cast<std::size_t>(row) + static_cast<std::size_t>(column);
    }
    /// The least |det| of an invertible linear part, relative to the product of its rows'
    /// lengths: rows that far from independent are taken for dependent rows rounded.
    static constexpr double minimumDeterminantRatio = 1e-12;

    /// Whether every element is finite, as an inverse needs.
    bool isFinite() const noexcept;
    /// The determinant of the 3×3 linear part, with the cofactors of its first row into
    /// `cofactors`; 0 where its rows are dependent by the measure above.
    double independentDeterminant(std::array<double, 3>& cofactors) const noexcept;

    /// The closed form for an affine transform.
    UXTran3D& affineInverse(UXTran3D& out) const;
    /// The general path, for a transform whose last column is not (0, 0, 0, 1).
    UXTran3D& projectiveInverse(UXTran3D& out) const;

    Elements m_;
};
