// The version the library answers and the one its headers give.
#include "KaWmVersion.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Version, LibraryAnswersTheVersionOfItsHeadersAsMajorMinorPatch) {
    std::string const numbers = std::to_string(KAWM_VERSION_MAJOR) + "." +
                                std::to_string(KAWM_VERSION_MINOR) + "." +
                                std::to_string(KAWM_VERSION_PATCH);
    EXPECT_EQ(KAWM_VERSION_STRING, numbers);
    EXPECT_STREQ(kaWmVersion(), KAWM_VERSION_STRING);
}

} // namespace
