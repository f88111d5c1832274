/// \file Near.h
/// near: compares points and transforms of the tools library to within a tolerance, printing
/// both sides on a mismatch. Shared by the host libraries' tests and the module's.
#pragma once

#include "UXTran3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

namespace kawm_test {

/// Each coordinate within `tolerance` of the expected one.
inline testing::AssertionResult near(UXTran3D::Point const& actual, UXTran3D::Point const& expected,
                                     double tolerance = 1e-9) {
    for (std::size_t i = 0; i < 3; ++i) {
        if (!(std::abs(actual[i] - expected[i]) <= tolerance)) {
            return testing::AssertionFailure()
                   << "(" << actual[0] << ", " << actual[1] << ", " << actual[2] << ") is not ("
                   << expected[0] << ", " << expected[1] << ", " << expected[2] << ")";
        }
    }
    return testing::AssertionSuccess();
}

/// The transforms approximately equal, relative to their size (`UXTran3D::isApprox`).
inline testing::AssertionResult near(UXTran3D const& actual, UXTran3D const& expected,
                                     double tolerance = 1e-9) {
    if (actual.isApprox(expected, tolerance)) {
        return testing::AssertionSuccess();
    }
    auto failure = testing::AssertionFailure() << "\n  actual  ";
    for (double const e : actual.elements()) {
        failure << ' ' << e;
    }
    failure << "\n  expected";
    for (double const e : expected.elements()) {
        failure << ' ' << e;
    }
    return failure;
}

} // namespace kawm_test
