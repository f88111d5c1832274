// StageLog: the stages' record, and everything passed on.
#include "StageLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kawm::demo::ProgressSink;
using kawm::demo::StageLog;

// Writes down every call, one word each.
class Calls : public ProgressSink {
public:
    void begin(std::string_view name, Unit /*unit*/, std::uint64_t total) override {
        calls.push_back("begin " + std::string(name) + ' ' + std::to_string(total));
    }
    void advance(std::uint64_t done) override {
        calls.push_back("advance " + std::to_string(done));
    }
    void end() override { calls.emplace_back("end"); }

    std::vector<std::string> calls;
};

TEST(StageLog, RecordsEachStageOnceInOrderAndPassesEverythingOn) {
    Calls next;
    StageLog log(next);
    log.end();
    log.begin("reading", ProgressSink::Unit::bytes, 100);
    log.advance(40);
    log.advance(100);
    log.begin("loading", ProgressSink::Unit::objects, 0); // ends reading
    log.end();
    log.end();

    EXPECT_EQ(next.calls,
              (std::vector<std::string>{"begin reading 100", "advance 40", "advance 100", "end",
                                        "begin loading 0", "end"}));
    ASSERT_EQ(log.stages().size(), 2U);
    EXPECT_EQ(log.stages()[0].name, "reading");
    EXPECT_EQ(log.stages()[0].unit, ProgressSink::Unit::bytes);
    EXPECT_EQ(log.stages()[0].done, 100U);
    EXPECT_EQ(log.stages()[1].name, "loading");
    EXPECT_EQ(log.stages()[1].done, 0U);
    for (StageLog::Stage const& stage : log.stages()) {
        EXPECT_GE(stage.seconds, 0);
    }
}

} // namespace
