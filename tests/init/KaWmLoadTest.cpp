// Loading the module as a host loads it: nothing starts until kaWmInit, found by its plain name.
#include "UXStartupLog.h"
#include "VoObjLocator.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

TEST(KaWmLoad, LoadingStartsNothingAndKaWmInitHasItsPlainName) {
    void* const library = dlopen(KAWM_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    EXPECT_TRUE(UXStartupLog::entries().empty());
    EXPECT_EQ(VoObjLocator::primaryLocatorType(), VoObjLocator::hierarchy);

    using Init = void (*)();
    auto const init = reinterpret_cast<Init>(dlsym(library, "kaWmInit"));
    ASSERT_NE(init, nullptr) << dlerror();
    init();
    EXPECT_EQ(UXStartupLog::entries().size(), 5U);
    EXPECT_EQ(VoObjLocator::primaryLocatorType(), VoObjLocator::attachment);
    // The library stays loaded: the aspect factory keeps allocators whose code lives in it.
}

} // namespace
