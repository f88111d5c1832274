// near: compares two points of the tools library to within 1e-9, for the host libraries' tests.
#pragma once

#include "UXTran3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

inline testing::AssertionResult near(UXTran3D::Point const& actual,
                                     UXTran3D::Point const& expected) {
    for (std::size_t i = 0; i < 3; ++i) {
        if (std::abs(actual[i] - expected[i]) > 1e-9) {
            return testing::AssertionFailure()
                   << "(" << actual[0] << ", " << actual[1] << ", " << actual[2] << ") is not ("
                   << expected[0] << ", " << expected[1] << ", " << expected[2] << ")";
        }
    }
    return testing::AssertionSuccess();
}
