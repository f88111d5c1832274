// The key segments of the nodes of one IFC domain: names where they tell the nodes apart, else
// GlobalIds or instance numbers, made unique by the first free suffix.
#include "IfcSegments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kawm::demo::ifc::IfcSegments;

struct Node {
    std::string name;
    std::string globalId;
    std::uint64_t id;
};

struct Case {
    char const* what;
    std::vector<Node> nodes;
    std::vector<std::string> segments;
};

TEST(IfcSegments, AreTheFirstFreeOfNameGlobalIdAndInstanceNumber) {
    std::string const long64(64, 'w');
    std::vector<Case> const cases{
        {"names that tell the nodes apart",
         {{"Wall", "g1", 1}, {"Door", "g2", 2}},
         {"Wall", "Door"}},
        {"a name shared: the GlobalIds",
         {{"Wall", "g1", 1}, {"Wall", "g2", 2}, {"", "", 3}},
         {"g1", "g2", "id-3"}},
        {"a GlobalId shared: suffixes in the order of the nodes",
         {{"", "G", 1}, {"", "G", 2}, {"", "G", 3}},
         {"G", "G.2", "G.3"}},
        {"a suffixed segment that a name took first is passed over",
         {{"G.2", "x", 1}, {"", "G", 2}, {"", "G", 3}, {"", "G", 4}},
         {"G.2", "G", "G.3", "G.4"}},
        {"a name that a suffix took first gets one of its own",
         {{"", "G", 1}, {"", "G", 2}, {"G.2", "x", 3}},
         {"G", "G.2", "G.2.2"}},
        {"a base of the longest length is cut short for its suffix",
         {{"", long64, 1}, {"", long64, 2}},
         {long64, long64.substr(0, 62) + ".2"}},
    };
    for (Case const& c : cases) {
        IfcSegments segments;
        for (Node const& node : c.nodes) {
            segments.add(node.name, node.globalId, node.id);
        }
        EXPECT_EQ(segments.segments(), c.segments) << c.what;
    }
}

// Products that share one GlobalId and one name occur in real files, by the thousand where an
// exporter writes a placeholder: each gets the next suffix.
TEST(IfcSegments, ThousandsSharingOneBaseAreNumberedInTurn) {
    constexpr std::uint64_t count = 20000;
    IfcSegments segments;
    for (std::uint64_t id = 1; id <= count; ++id) {
        segments.add("Wall", "0000000000000000000000", id);
    }
    std::vector<std::string> const named = segments.segments();
    ASSERT_EQ(named.size(), count);
    EXPECT_EQ(named.front(), "0000000000000000000000");
    for (std::uint64_t k = 2; k <= count; ++k) {
        ASSERT_EQ(named[k - 1], "0000000000000000000000." + std::to_string(k));
    }
}

} // namespace
