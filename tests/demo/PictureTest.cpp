// kawm-demo's pictures as a process: the SVG and DOT of the example, read back and handed to
// the tools that people open them with.
#include "DemoProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using kawm_test::DemoProcess;
using kawm_test::exampleKeys;

using Json = nlohmann::json;

std::string const example = KAWM_DEMO_EXAMPLE;

std::string written(std::string const& name, std::string const& contents) {
    std::string const path = testing::TempDir() + "kawm-picture-" + name;
    std::ofstream(path, std::ios::binary) << contents;
    return path;
}

Json exampleModel() {
    std::ifstream in(example);
    return Json::parse(in);
}

DemoProcess picture(std::string const& format, std::vector<std::string> more = {}) {
    more.insert(more.begin(), {"--format", format});
    DemoProcess demo = DemoProcess::run(more);
    EXPECT_EQ(demo.status, 0) << demo.err;
    EXPECT_EQ(demo.err, "");
    return demo;
}

// A tool on the PATH run with its arguments; none when it is not installed.
std::optional<DemoProcess> tool(std::vector<std::string> const& command) {
    try {
        return DemoProcess::runTool(command);
    } catch (std::runtime_error const&) {
        return std::nullopt;
    }
}

struct Place {
    double x = NAN;
    double y = NAN;
};

// Where the SVG draws the object `key` in each view: the plan first, then the elevation; or
// with `group` "ghost", where it lay before its re-creation.
std::vector<Place> placesOf(std::string const& svg, std::string const& key,
                            std::string const& group = "o") {
    std::regex const element("<g class=\"" + group +
                             "[^\"]*\" transform=\"translate\\(([-0-9.]+) ([-0-9.]+)\\)\"><title>" +
                             key + " [(b]");
    std::vector<Place> places;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element);
         it != std::sregex_iterator(); ++it) {
        places.push_back({std::stod((*it)[1]), std::stod((*it)[2])});
    }
    return places;
}

// The object's group in the plan, up to its end.
std::string planGroupOf(std::string const& svg, std::string const& key) {
    std::size_t const title = svg.find("<title>" + key + " (");
    std::size_t const start = svg.rfind("<g ", title);
    return title == std::string::npos ? "" : svg.substr(start, svg.find("</g>", title) - start);
}

TEST(SvgPicture, IsWellFormedXmlWithAViewBoxAndNamesEveryObject) {
    DemoProcess const svg = picture("svg");
    std::string const file = written("example.svg", svg.out);
    auto const lint = tool({"xmllint", "--noout", "--nonet", file});
    if (!lint) {
        GTEST_SKIP() << "xmllint is not installed";
    }
    EXPECT_EQ(lint->status, 0) << lint->err;
    EXPECT_EQ(lint->err, "");
    EXPECT_THAT(svg.out,
                testing::ContainsRegex("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                       "version=\"1.1\" width=\"[0-9.]+\" height=\"[0-9.]+\" "
                                       "viewBox=\"0 0 [0-9.]+ [0-9.]+\">"));
    EXPECT_THAT(svg.out,
                testing::Not(testing::ContainsRegex("[0-9]e[-+][0-9]|[^a-z](nan|inf)[^a-z]")));
    for (std::string const& key : exampleKeys()) {
        EXPECT_EQ(placesOf(svg.out, key).size(), 2U) << key; // in the plan and the elevation
    }
    EXPECT_EQ(picture("svg").out, svg.out);
}

TEST(SvgPicture, RendersToPngWithAndWithoutAFocus) {
    for (std::vector<std::string> const& more :
         {std::vector<std::string>{}, std::vector<std::string>{"--object", "site/zone-a/fan-1"}}) {
        std::string const file = written("render.svg", picture("svg", more).out);
        auto const render = tool({"rsvg-convert", "--format", "png", file});
        if (!render) {
            GTEST_SKIP() << "rsvg-convert is not installed";
        }
        EXPECT_EQ(render->status, 0) << render->err;
        EXPECT_EQ(render->err, "");
        EXPECT_EQ(render->out.substr(0, 8), "\x89PNG\r\n\x1a\n");
    }
}

// The example moves site/zone-a/motor-1 by re-creation; wherever it is moved to, the picture
// draws it there, with the fan attached to it, and its former place on the pump.
TEST(SvgPicture, DrawsTheReCreatedObjectWhereItLiesNow) {
    std::vector<Place> motors;
    for (std::array<double, 3> const position :
         {std::array<double, 3>{37, 14, 0.9}, std::array<double, 3>{30, 2, 3}}) {
        Json model = exampleModel();
        model["report"]["recreation"]["location"]["position"] = position;
        std::string const svg =
            picture("svg", {"--model", written("moved.json", model.dump())}).out;
        for (std::size_t view = 0; view < 2; ++view) {
            auto const at = [&svg, view](char const* key) { return placesOf(svg, key).at(view); };
            // The house lies at x 40, the farm at x -20, the pump at (37, 12, 0.5).
            double const scale = (at("site/zone-b/farm").x - at("site/zone-a/house").x) / -60;
            double const up = view == 0 ? position[1] - 12 : position[2] - 0.5;
            Place const pump = at("site/zone-a/pump-1");
            Place const motor = at("site/zone-a/motor-1");
            EXPECT_NEAR(motor.x - pump.x, (position[0] - 37) * scale, 0.2) << view;
            EXPECT_NEAR(pump.y - motor.y, up * scale, 0.2) << view;
            // The fan lies half a unit along the motor's local x, which the motor's turn
            // about z lays along the world's y.
            Place const fan = at("site/zone-a/fan-1");
            EXPECT_NEAR(fan.x, motor.x, 0.1) << view;
            EXPECT_NEAR(motor.y - fan.y, view == 0 ? 0.5 * scale : 0, 0.1) << view;
            motors.push_back(motor);
            // Before, the motor stood on the pump, 1.2 along the pump's local x, which the
            // house's turn lays along the world's y, and 0.4 up.
            Place const before = placesOf(svg, "site/zone-a/motor-1", "ghost").at(view);
            EXPECT_NEAR(before.x, pump.x, 0.1) << view;
            EXPECT_NEAR(pump.y - before.y, (view == 0 ? 1.2 : 0.4) * scale, 0.2) << view;
        }
    }
    EXPECT_NE(motors[0].x, motors[2].x);
}

double svgBytesPerObject(std::size_t count) {
    DemoProcess const generated =
        DemoProcess::run({"--generate", std::to_string(count), "--seed", "7"});
    EXPECT_EQ(generated.status, 0) << generated.err;
    std::string const file = written("generated-" + std::to_string(count) + ".json", generated.out);
    return static_cast<double>(picture("svg", {"--model", file}).out.size()) /
           static_cast<double>(count);
}

// A generated model of a hundred thousand objects gives a file that a browser opens: a few
// dozen bytes an object, as many as for a fifth of them.
TEST(SvgPicture, StaysAFewDozenBytesAnObjectForAHundredThousandObjects) {
    double const large = svgBytesPerObject(100'000);
    EXPECT_LT(large, 40);
    EXPECT_NEAR(large, svgBytesPerObject(20'000), 2);
}

struct FocusCase {
    std::string object;
    std::set<std::string> highlighted; // of the keys below
};

void PrintTo(FocusCase const& c, std::ostream* out) {
    *out << c.object;
}

class Focus : public testing::TestWithParam<FocusCase> {};

// The focus, its attachment ancestors and its descendants are highlighted, nothing else, in
// both pictures.
TEST_P(Focus, HighlightsTheObjectItsAncestorsAndItsDescendants) {
    DemoProcess const svg = picture("svg", {"--object", GetParam().object});
    DemoProcess const dot = picture("dot", {"--object", GetParam().object});
    for (char const* key : {"site/zone-b/farm", "site/zone-b/tank-1", "site/zone-b/ladder-1",
                            "site/zone-b/hatch-1", "site/zone-a/pump-1"}) {
        std::string const group = planGroupOf(svg.out, key);
        bool const expected = GetParam().highlighted.count(key) > 0;
        EXPECT_EQ(group.find("class=\"halo\"") != std::string::npos, expected) << key;
        EXPECT_EQ(group.find("class=\"o dim\"") != std::string::npos, !expected) << key;
        std::size_t const node = dot.out.find("\"" + std::string(key) + "\" [label=");
        std::string const line = dot.out.substr(node, dot.out.find('\n', node) - node);
        EXPECT_EQ(line.find("color=\"#d62728\"") != std::string::npos, expected) << key;
    }
}

INSTANTIATE_TEST_SUITE_P(Example, Focus,
                         testing::Values(FocusCase{"site/zone-b/tank-1",
                                                   {"site/zone-b/tank-1", "site/zone-b/ladder-1",
                                                    "site/zone-b/hatch-1"}},
                                         FocusCase{"site/zone-b/hatch-1",
                                                   {"site/zone-b/hatch-1", "site/zone-b/tank-1"}},
                                         FocusCase{"site/zone-b/farm", {"site/zone-b/farm"}}));

TEST(DotGraph, GraphvizAcceptsItAndItShowsTheModulesAnswers) {
    DemoProcess const dot = picture("dot");
    std::string const file = written("example.dot", dot.out);
    auto const layout = tool({"dot", "-Tsvg", file});
    if (!layout) {
        GTEST_SKIP() << "dot is not installed";
    }
    EXPECT_EQ(layout->status, 0) << layout->err;
    EXPECT_EQ(layout->err, "");
    for (std::string const& key : exampleKeys()) {
        EXPECT_NE(dot.out.find("\"" + key + "\" [label="), std::string::npos) << key;
    }
    for (char const* line : {
             "  \"site/zone-b/hatch-1\" -> \"site/zone-b/tank-1\" [label=\"sliding\"];\n",
             "  \"site/zone-b/hatch-1\" -> \"site/zone-b/tank-1\" [style=\"dashed\"",
             "  \"site/zone-a/pump-1\" -> \"site/rotating\" [style=\"dotted\"",
             // after the re-creation the fan still hangs on the motor, which hangs on nothing
             "  \"site/zone-a/fan-1\" -> \"site/zone-a/motor-1\" [label=\"hinged\"];\n",
         }) {
        EXPECT_NE(dot.out.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(dot.out.find("\"site/zone-a/motor-1\" -> \"site/zone-a/pump-1\""), std::string::npos);
    EXPECT_THAT(dot.out, testing::ContainsRegex("subgraph \"cluster_1\" \\{\n    label=\"site\\\\n"
                                                "Example site\"[^}]*subgraph \"cluster_2\" \\{\n"
                                                "      label=\"site/zone-a\\\\nPump house\""));
    EXPECT_THAT(dot.out, testing::ContainsRegex("\"site/piping/spool-1\" \\[label=\"spool-1\\\\n"
                                                "component, sub-component, super-component\""));
    EXPECT_EQ(picture("dot").out, dot.out);
}

// A picture is about one object, which must be there.
TEST(Pictures, RefuseSeveralObjectsAndAnUnknownOne) {
    for (char const* format : {"svg", "dot"}) {
        DemoProcess const two = DemoProcess::run(
            {"--format", format, "--object", "site/yard", "--object", "site/zone-a/pump-1"});
        EXPECT_EQ(two.status, 2);
        EXPECT_EQ(two.out, "");
        EXPECT_EQ(two.err, "kawm-demo: --object: a picture highlights one object (see kawm-demo "
                           "--help)\n");
        DemoProcess const unknown = DemoProcess::run({"--format", format, "--object", "site/nope"});
        EXPECT_EQ(unknown.status, 4);
        EXPECT_EQ(unknown.out, "");
        EXPECT_EQ(unknown.err,
                  "kawm-demo: --object: no model object \"site/nope\" in plant.json (embedded)\n");
    }
}

// Names may hold any text, even characters that XML does not allow; both pictures stay
// readable by their tools.
TEST(Pictures, EscapeTheTextOfNames) {
    Json model = exampleModel();
    model["objects"][0]["name"] = "Yard <north> & \"south\" \\ 'end' \\n";
    model["domains"][0]["name"] = "Site \"A\" & <B> \\";
    model["objects"][2]["name"] = "Pump house \uFFFF"; // a character that XML does not allow
    std::string const file = written("names.json", model.dump());
    std::string const svg = written("names.svg", picture("svg", {"--model", file}).out);
    std::string const dot = written("names.dot", picture("dot", {"--model", file}).out);
    auto const lint = tool({"xmllint", "--noout", "--nonet", svg});
    if (!lint) {
        GTEST_SKIP() << "xmllint is not installed";
    }
    EXPECT_EQ(lint->status, 0) << lint->err;
    auto const layout = tool({"dot", "-Tsvg", dot});
    if (!layout) {
        GTEST_SKIP() << "dot is not installed";
    }
    EXPECT_EQ(layout->status, 0) << layout->err;
    EXPECT_NE(layout->out.find("Yard &lt;north&gt; &amp; &quot;south&quot; \\ &#39;end&#39; \\n,"),
              std::string::npos);
    EXPECT_NE(layout->out.find(">Site &quot;A&quot; &amp; &lt;B&gt; \\<"), std::string::npos);
    std::ifstream in(svg);
    std::string const text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("<title>site/yard (Yard &lt;north&gt; &amp; &quot;south&quot; \\ 'end' "
                        "\\n, scope"),
              std::string::npos);
}

} // namespace

namespace {

// The text of the SVG file `svg` that the XPath expression `path` selects, as an XML reader reads
// it; none when xmllint is not installed.
std::optional<std::string> svgText(std::string const& svg, std::string const& path) {
    auto const found = tool({"xmllint", "--nonet", "--xpath", "string(" + path + ")", svg});
    if (!found) {
        return std::nullopt;
    }
    std::string text = found->out;
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text;
}

std::string const replacement = "\xEF\xBF\xBD";

struct ShownName {
    std::string name;
    std::string shown; // as the SVG of Graphviz reads back
};

// Every sequence that XML or Graphviz would read as markup, a reference or an escape, in names
// of every kind; each name is one of the example's objects', the first also its database's and
// its domain's. Graphviz writes two blanks in a row as a blank and a no-break space, so that no
// name here has them.
std::vector<ShownName> const activeNames{
    {"&#xD800;", "&#xD800;"},
    {"&#7; &#0; &#; &#x110000; & &;", "&#7; &#0; &#; &#x110000; & &;"},
    {"literally &lt;b&gt; &amp;amp; &quot; &apos; &nbsp; &#38; &#x26;",
     "literally &lt;b&gt; &amp;amp; &quot; &apos; &nbsp; &#38; &#x26;"},
    {"<b>bold</b> <!-- c --> <![CDATA[x]]> ]]> <?pi?>",
     "<b>bold</b> <!-- c --> <![CDATA[x]]> ]]> <?pi?>"},
    {"\"quoted\" 'single' `back`", "\"quoted\" 'single' `back`"},
    {"back\\slash \\\\ \\n \\l \\r \\N \\G \\E \\T \\H \\L \\\"",
     "back\\slash \\\\ \\n \\l \\r \\N \\G \\E \\T \\H \\L \\\""},
    {"{record|field} <port> [bracket] a -- b -> c -> d",
     "{record|field} <port> [bracket] a -- b -> c -> d"},
    {"%s %d %n $x ; # // /* */", "%s %d %n $x ; # // /* */"},
    {"\u00e9 \u20ac \U0001F527 \u00a0", "\u00e9 \u20ac \U0001F527 \u00a0"},
    {"ends in a backslash \\", "ends in a backslash \\"},
    // characters that XML does not allow are shown as U+FFFD
    {"no\uFFFEnor\uFFFF", "no" + replacement + "nor" + replacement},
};

} // namespace

TEST(DotGraph, ShowsEveryNameAsWrittenThroughGraphvizInWellFormedSvg) {
    Json model = exampleModel();
    ASSERT_LE(activeNames.size(), model["objects"].size());
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < activeNames.size(); ++i) {
        model["objects"][i]["name"] = activeNames[i].name;
        keys.push_back(model["objects"][i]["key"].get<std::string>());
    }
    std::string const name = activeNames.front().name + " " + activeNames[5].name;
    std::string const shown = activeNames.front().shown + " " + activeNames[5].shown;
    model["database"] = name;
    model["domains"][0]["name"] = name;
    std::string const domain = model["domains"][0]["key"].get<std::string>();
    std::string const dot =
        written("active-names.dot",
                picture("dot", {"--model", written("active-names.json", model.dump())}).out);
    auto const layout = tool({"dot", "-Tsvg", "-o", dot + ".svg", dot});
    auto const lint = tool({"xmllint", "--noout", "--nonet", dot + ".svg"});
    if (!layout || !lint) {
        GTEST_SKIP() << "dot (graphviz) or xmllint (libxml2-utils) is not installed";
    }
    ASSERT_EQ(layout->status, 0) << layout->err;
    EXPECT_EQ(layout->err, "");
    ASSERT_EQ(lint->status, 0) << lint->err;
    std::string const svg = dot + ".svg";
    for (std::size_t i = 0; i < activeNames.size(); ++i) {
        // the object's tooltip: its key, its name, its kind and its position
        std::string const tooltip =
            "//*[local-name()='a']/@*[local-name()='title'][starts-with(., '" + keys[i] + " (')]";
        EXPECT_THAT(svgText(svg, tooltip).value_or(""),
                    testing::StartsWith(keys[i] + " (" + activeNames[i].shown + ", "))
            << activeNames[i].name;
    }
    EXPECT_EQ(svgText(svg, "//*[local-name()='g'][@class='cluster'][*[local-name()='text'][1]='" +
                               domain + "']/*[local-name()='text'][2]"),
              shown);
    EXPECT_THAT(svgText(svg, "//*[local-name()='g'][@class='graph']/*[local-name()='text'][1]")
                    .value_or(""),
                testing::StartsWith(shown + ": attachments"));
}
