#include "UXTran3D.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

using Matrix = Eigen::Matrix<double, 4, 4, Eigen::RowMajor>;
using ConstView = Eigen::Map<Matrix const>;
using View = Eigen::Map<Matrix>;

} // namespace

UXTran3D::UXTran3D() noexcept
    : m_{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}

UXTran3D UXTran3D::translation(double x, double y, double z) noexcept {
    UXTran3D t;
    t(3, 0) = x;
    t(3, 1) = y;
    t(3, 2) = z;
    return t;
}

UXTran3D UXTran3D::rotation(double x, double y, double z, double radians) noexcept {
    double const norm = std::sqrt(x * x + y * y + z * z);
    x /= norm, y /= norm, z /= norm;
    double const c = std::cos(radians);
    double const s = std::sin(radians);
    double const k = 1 - c;
    // The column-vector rotation (Rodrigues' formula), stored transposed for row vectors.
    UXTran3D r;
    r(0, 0) = c + x * x * k, r(1, 0) = x * y * k - z * s, r(2, 0) = x * z * k + y * s;
    r(0, 1) = y * x * k + z * s, r(1, 1) = c + y * y * k, r(2, 1) = y * z * k - x * s;
    r(0, 2) = z * x * k - y * s, r(1, 2) = z * y * k + x * s, r(2, 2) = c + z * z * k;
    return r;
}

UXTran3D& UXTran3D::transpose(UXTran3D& out) const noexcept {
    View(out.m_.data()) = ConstView(m_.data()).transpose().eval();
    return out;
}

bool UXTran3D::isFinite() const noexcept {
    return std::all_of(m_.begin(), m_.end(), [](double e) { return std::isfinite(e); });
}

UXTran3D& UXTran3D::inverse(UXTran3D& out) const {
    if (!isFinite()) {
        throw std::domain_error("UXTran3D::inverse: the transform is not finite");
    }
    return isAffine() ? affineInverse(out) : projectiveInverse(out);
}

bool UXTran3D::isInvertible() const noexcept {
    if (!isFinite()) {
        return false;
    }
    if (!isAffine()) {
        return Eigen::FullPivLU<Matrix>(ConstView(m_.data())).isInvertible();
    }
    std::array<double, 3> cofactors{};
    return independentDeterminant(cofactors) != 0;
}

double UXTran3D::independentDeterminant(std::array<double, 3>& cofactors) const noexcept {
    // The determinant is the first row dotted with its cofactors.
    auto const a = [this](int row, int column) { return m_[index(row, column)]; };
    cofactors = {a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1), a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2),
                 a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0)};
    double const det = a(0, 0) * cofactors[0] + a(0, 1) * cofactors[1] + a(0, 2) * cofactors[2];
    // Hadamard: |det| is at most the product of the rows' lengths, with equality for orthogonal
    // rows. Their ratio ignores the scale of each row and the translation altogether.
    double const rowLengths = std::hypot(a(0, 0), a(0, 1), a(0, 2)) *
                              std::hypot(a(1, 0), a(1, 1), a(1, 2)) *
                              std::hypot(a(2, 0), a(2, 1), a(2, 2));
    return std::abs(det) > minimumDeterminantRatio * rowLengths ? det : 0;
}

UXTran3D& UXTran3D::affineInverse(UXTran3D& out) const {
    // p·A + t = q gives p = q·A⁻¹ - t·A⁻¹. A⁻¹ is the adjugate over the determinant.
    auto const a = [this](int row, int column) { return m_[index(row, column)]; };
    std::array<double, 3> c{};
    double const det = independentDeterminant(c);
    if (det == 0) {
        throw std::domain_error("UXTran3D::inverse: the transform is singular");
    }
    double const r = 1 / det;
    Elements inv{};
    inv[index(0, 0)] = c[0] * r;
    inv[index(1, 0)] = c[1] * r;
    inv[index(2, 0)] = c[2] * r;
    inv[index(0, 1)] = (a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2)) * r;
    inv[index(1, 1)] = (a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0)) * r;
    inv[index(2, 1)] = (a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1)) * r;
    inv[index(0, 2)] = (a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1)) * r;
    inv[index(1, 2)] = (a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2)) * r;
    inv[index(2, 2)] = (a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0)) * r;
    for (int column = 0; column < 3; ++column) {
        inv[index(3, column)] =
            -(a(3, 0) * inv[index(0, column)] + a(3, 1) * inv[index(1, column)] +
              a(3, 2) * inv[index(2, column)]);
    }
    inv[index(3, 3)] = 1; // the last column stays exactly (0, 0, 0, 1)
    out.m_ = inv;
    return out;
}

UXTran3D& UXTran3D::projectiveInverse(UXTran3D& out) const {
    // Full pivoting judges singularity against the largest pivot, whatever the transform's scale.
    Eigen::FullPivLU<Matrix> const lu(ConstView(m_.data()));
    if (!lu.isInvertible()) {
        throw std::domain_error("UXTran3D::inverse: the transform is singular");
    }
    View(out.m_.data()) = lu.inverse();
    return out;
}

UXTran3D operator*(UXTran3D const& a, UXTran3D const& b) noexcept {
    UXTran3D product;
    View(product.m_.data()).noalias() = ConstView(a.m_.data()) * ConstView(b.m_.data());
    return product;
}

UXTran3D::Point UXTran3D::apply(Point const& p) const noexcept {
    Eigen::RowVector4d const row(p[0], p[1], p[2], 1.0);
    Eigen::RowVector4d const image = row * ConstView(m_.data());
    return {image[0] / image[3], image[1] / image[3], image[2] / image[3]};
}

bool UXTran3D::isAffine() const noexcept {
    return m_[3] == 0 && m_[7] == 0 && m_[11] == 0 && m_[15] == 1;
}

bool UXTran3D::isApprox(UXTran3D const& other, double tolerance) const noexcept {
    for (std::size_t i = 0; i < m_.size(); ++i) {
        if (std::abs(m_[i] - other.m_[i]) > tolerance) {
            return false;
        }
    }
    return true;
}
