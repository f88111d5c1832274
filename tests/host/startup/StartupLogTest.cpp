// The host libraries' start-up functions: each records itself, in the order of the calls.
#include "KaDmsInit.h"
#include "KaInit.h"
#include "KhInit.h"
#include "UXStartupLog.h"
#include "VoInit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(StartupLog, EachStartUpRecordsItselfInCallOrder) {
    UXStartupLog::clear();
    voInit();
    khInit();
    kaDmsInit();
    kaInit();
    EXPECT_THAT(UXStartupLog::entries(), ElementsAre("voInit", "khInit", "kaDmsInit", "kaInit"));
    UXStartupLog::clear();
    EXPECT_THAT(UXStartupLog::entries(), IsEmpty());
    kaInit();
    EXPECT_THAT(UXStartupLog::entries(), ElementsAre("kaInit"));
}

} // namespace
