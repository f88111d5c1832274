// ProgressLine: what it draws, when, and that it leaves the line blank.
#include "ProgressLine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

namespace {

using kawm::demo::ProgressLine;
using Unit = kawm::demo::ProgressSink::Unit;
using std::chrono::milliseconds;

// A line that writes into `written` and reads the time from `now`, which the test moves.
class Line : public testing::Test {
protected:
    void at(int ms) { now_ = ProgressLine::Clock::time_point(milliseconds(ms)); }

    std::vector<std::string> written_;
    ProgressLine::Clock::time_point now_{};
    ProgressLine line_{[this](std::string_view text) { written_.emplace_back(text); },
                       [this] { return now_; }};
};

TEST_F(Line, RedrawsAtMostOnceATenthOfASecond) {
    line_.begin("reading", Unit::bytes, 1000);
    ASSERT_EQ(written_.size(), 1U);
    EXPECT_EQ(written_.back(), "\rreading: 0% of 1.0 kB, 0.0 s");
    at(99);
    line_.advance(10);
    line_.tick();
    EXPECT_EQ(written_.size(), 1U);
    at(100);
    line_.advance(500);
    ASSERT_EQ(written_.size(), 2U);
    EXPECT_EQ(written_.back(), "\rreading: 50% of 1.0 kB, 5.0 kB/s, 0.1 s");

    // A second of advances, one a millisecond, draws ten times.
    for (int ms = 101; ms <= 1100; ++ms) {
        at(ms);
        line_.advance(500);
    }
    EXPECT_EQ(written_.size(), 12U);
}

TEST_F(Line, ShowsAStageBegunTooSoonAtTheNextDueTickAndNothingAfterItsEnd) {
    line_.begin("reading", Unit::bytes, 1000);
    at(10);
    line_.end();
    line_.begin("loading", Unit::objects, 0);
    at(60);
    line_.tick();
    ASSERT_EQ(written_.size(), 1U);
    at(100);
    line_.tick();
    ASSERT_EQ(written_.size(), 2U);
    // Blanks cover the rest of the longer line before it.
    EXPECT_EQ(written_.back(), "\rloading: 0.1 s" + std::string(14, ' '));
    line_.end();
    at(500);
    line_.tick();
    EXPECT_EQ(written_.size(), 2U);
}

TEST_F(Line, FinishBlanksWhatIsShownOnceAndDrawsNoMore) {
    {
        ProgressLine never([this](std::string_view text) { written_.emplace_back(text); });
        never.finish();
    }
    EXPECT_TRUE(written_.empty());
    line_.begin("answering", Unit::objects, 0);
    at(1000);
    line_.advance(20);
    ASSERT_EQ(written_.size(), 2U);
    std::string const shown = "answering: 20 objects, 20 objects/s, 1.0 s";
    EXPECT_EQ(written_.back(), '\r' + shown);
    line_.finish();
    ASSERT_EQ(written_.size(), 3U);
    EXPECT_EQ(written_.back(), '\r' + std::string(shown.size(), ' ') + '\r');
    at(2000);
    line_.begin("reporting", Unit::objects, 10);
    line_.advance(5);
    line_.finish();
    EXPECT_EQ(written_.size(), 3U);
}

struct TextCase {
    Unit unit;
    std::uint64_t done;
    std::uint64_t total;
    int ms;
    std::string text;
};

// A case by its expected line: gtest would otherwise print its bytes, padding included.
void PrintTo(TextCase const& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

class Text : public testing::TestWithParam<TextCase> {};

TEST_P(Text, SaysPercentRateAndElapsed) {
    TextCase const& c = GetParam();
    EXPECT_EQ(ProgressLine::text("stage", c.unit, c.done, c.total, milliseconds(c.ms)), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Text,
    testing::Values(
        TextCase{Unit::bytes, 500'000, 2'000'000, 2000, "stage: 25% of 2.0 MB, 250.0 kB/s, 2.0 s"},
        TextCase{Unit::bytes, 999, 999, 0, "stage: 100% of 999 B, 0.0 s"},
        TextCase{Unit::bytes, 3'000'000'000'000'000, 3'000'000'000'000'000, 1000,
                 "stage: 100% of 3000.0 TB, 3000.0 TB/s, 1.0 s"},
        TextCase{Unit::objects, 0, 0, 1500, "stage: 1.5 s"},
        TextCase{Unit::objects, 1200, 0, 500, "stage: 1200 objects, 2400 objects/s, 0.5 s"},
        TextCase{Unit::objects, 150, 100, 1000, "stage: 100% of 100 objects, 150 objects/s, 1.0 s"},
        TextCase{Unit::objects, 1, 3, 250, "stage: 33% of 3 objects, 4 objects/s, 0.2 s"}));

} // namespace
