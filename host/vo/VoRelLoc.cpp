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
