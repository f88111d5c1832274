#include "VoRelLoc.h"

VoRelLoc::VoRelLoc() noexcept
    : affine_{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0} {}

VoRelLoc::VoRelLoc(VoRelLoc const& other)
    : affine_(other.affine_)
    , general_(other.general_ != nullptr ? std::make_unique<UXTran3D>(*other.general_) : nullptr) {}

VoRelLoc& VoRelLoc::operator=(VoRelLoc const& other) {
    return *this = other.transform();
}

VoRelLoc& VoRelLoc::operator=(UXTran3D const& transform) {
    if (!transform.isAffine()) {
        // Made before anything changes, so that a failure leaves the location as it was.
        general_ = std::make_unique<UXTran3D>(transform);
        return *this;
    }
    std::size_t at = 0;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            affine_[at++] = transform(row, column);
        }
    }
    general_.reset();
    return *this;
}

VoRelLoc::~VoRelLoc() = default;

UXTran3D VoRelLoc::transform() const noexcept {
    if (general_ != nullptr) {
        return *general_;
    }
    UXTran3D out;
    std::size_t at = 0;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            out(row, column) = affine_[at++];
        }
    }
    return out;
}

UXTran3D VoRelLoc::after(UXTran3D const& first) const noexcept {
    if (general_ != nullptr) {
        return first * *general_;
    }
    // With this transform [[L, 0], [t, 1]]: (first·this)(i, j) = first(i, 0..2)·L(0..2, j) +
    // first(i, 3)·t(j) for the first three columns, and first(i, 3) in the last.
    UXTran3D product;
    for (int row = 0; row < 4; ++row) {
        double const a0 = first(row, 0);
        double const a1 = first(row, 1);
        double const a2 = first(row, 2);
        double const a3 = first(row, 3);
        for (std::size_t column = 0; column < 3; ++column) {
            product(row, static_cast<int>(column)) =
                a0 * affine_[column] + a1 * affine_[3 + column] + a2 * affine_[6 + column] +
                a3 * affine_[9 + column];
        }
        product(row, 3) = a3;
    }
    return product;
}
