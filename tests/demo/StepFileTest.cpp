// The STEP physical file reader: the exchange structure, records in any order, every kind of
// parameter, string escapes, and one clear line for each way a file can be broken.
#include "StepFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kawm::demo::ModelError;
using kawm::demo::ifc::StepFile;
using kawm::demo::ifc::StepValue;
using kawm::demo::ifc::StepValues;
using Kind = StepValue::Kind;

// Keeps records of the types named A (kind 1) and B (kind 2).
std::uint16_t kindOf(std::string_view name) noexcept {
    return name == "A" ? 1 : name == "B" ? 2 : 0;
}

std::string file(std::string const& data, std::string const& schema = "IFC4") {
    return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_SCHEMA(('" + schema +
           "'));\nENDSEC;\nDATA;\n" + data + "ENDSEC;\nEND-ISO-10303-21;\n";
}

ModelError errorOf(std::string const& text) {
    try {
        StepFile const step(text, "f.ifc", &kindOf);
        for (auto const& record : step.records()) {
            (void)step.parameters(record);
        }
    } catch (ModelError const& error) {
        return error;
    }
    ADD_FAILURE() << "read without error: " << text;
    return ModelError("f.ifc", 0, 0, {}, {});
}

TEST(StepFile, KeepsTheRecordsAskedForInAnyOrderAndKnowsEveryName) {
    std::string const text = file("#9=A(#3,#7);\n#3 = B ( 'x' ) ;\r\n/* between */ #7=C();\n"
                                  "#5=(D() E());\n");
    StepFile const step(text, "f.ifc", &kindOf);
    EXPECT_EQ(step.schema(), "IFC4");
    ASSERT_EQ(step.records().size(), 2U);
    EXPECT_EQ(step.recordCount(), 4U);
    EXPECT_EQ(step.records()[0].id, 9U);
    EXPECT_EQ(step.records()[0].kind, 1U);
    ASSERT_NE(step.find(3), nullptr);
    EXPECT_EQ(step.find(3)->kind, 2U);
    EXPECT_EQ(step.find(7), nullptr); // not kept, but there
    EXPECT_TRUE(step.exists(7));
    EXPECT_TRUE(step.exists(5));
    EXPECT_FALSE(step.exists(4));
    EXPECT_EQ(step.typeNameOf(7), "C");
    EXPECT_EQ(step.lineAt(step.find(3)->offset), 8U);
}

TEST(StepFile, FindsRecordsWhoseNamesAreFarApart) {
    std::string const text = file("#18446744073709551615=A();\n#1=A();\n#40000000000=B();\n");
    StepFile const step(text, "f.ifc", &kindOf);
    ASSERT_NE(step.find(18446744073709551615ULL), nullptr);
    EXPECT_EQ(step.find(40000000000ULL)->kind, 2U);
    EXPECT_NE(step.find(1), nullptr);
    EXPECT_EQ(step.find(2), nullptr);
    EXPECT_TRUE(step.exists(40000000000ULL));
    EXPECT_FALSE(step.exists(40000000001ULL));
}

TEST(StepFile, ReadsEveryKindOfParameter) {
    std::string const text =
        file("#1=A($,*,-12,+1.5E3,'it''s',.T.,\"0F3\",#22,(1,(2.,$)),IFCLABEL('x'),());\n");
    StepFile const step(text, "f.ifc", &kindOf);
    StepValues const v = step.parameters(step.records()[0]);
    ASSERT_EQ(v.count(0), 11U);
    auto const at = [&](std::size_t n) -> StepValue const& { return v[v.item(0, n)]; };
    EXPECT_EQ(at(0).kind, Kind::unset);
    EXPECT_EQ(at(1).kind, Kind::derived);
    EXPECT_EQ(at(2).integer, -12);
    EXPECT_EQ(at(3).real, 1500);
    EXPECT_EQ(step.decodeString(at(4)), "it's");
    EXPECT_EQ(at(5).kind, Kind::enumeration);
    EXPECT_EQ(at(5).text, "T");
    EXPECT_EQ(at(6).kind, Kind::binary);
    EXPECT_EQ(at(7).reference, 22U);
    std::size_t const list = v.item(0, 8);
    ASSERT_EQ(v.count(list), 2U);
    std::size_t const inner = v.item(list, 1);
    EXPECT_EQ(v[v.item(inner, 0)].real, 2);
    EXPECT_EQ(v[v.item(inner, 1)].kind, Kind::unset);
    EXPECT_EQ(at(9).kind, Kind::typed);
    EXPECT_EQ(at(9).text, "IFCLABEL");
    EXPECT_EQ(step.decodeString(v[StepValues::first(v.item(0, 9))]), "x");
    EXPECT_EQ(v.count(v.item(0, 10)), 0U);
}

TEST(StepFile, DecodesTheEscapesOfStrings) {
    struct Case {
        char const* raw;
        char const* decoded;
    };
    for (Case const& c : {
             Case{R"(plain)", "plain"},
             Case{R"(a''b)", "a'b"},
             Case{R"(back\\slash)", "back\\slash"},
             Case{R"(\X\E4)", "\xC3\xA4"},
             Case{R"(Sk\X2\00E4\X0\rholmen)", "Sk\xC3\xA4rholmen"},
             Case{R"(\X2\D83DDE00\X0\)", "\xF0\x9F\x98\x80"},
             Case{R"(\X4\0001F600\X0\)", "\xF0\x9F\x98\x80"},
             Case{R"(\S\dx)", "\xC3\xA4x"},
             Case{R"(\PA\plain)", "plain"},
             Case{"raw \xC3\xA4", "raw \xC3\xA4"},
         }) {
        std::string const text = file(std::string("#1=A('") + c.raw + "');\n");
        StepFile const step(text, "f.ifc", &kindOf);
        StepValues const v = step.parameters(step.records()[0]);
        EXPECT_EQ(step.decodeString(v[StepValues::first(0)]), c.decoded) << c.raw;
    }
}

TEST(StepFile, RefusesABrokenFileWithTheLineOfTheFault) {
    struct Case {
        std::string text;
        std::size_t line;
        char const* says;
    };
    std::string const good = file("#1=A(1);\n");
    for (Case const& c : {
             Case{"", 1, "does not begin with ISO-10303-21"},
             Case{"ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n#1=A();\nENDSEC;\nEND-ISO-10303-21;\n",
                  1, "no FILE_SCHEMA"},
             Case{good.substr(0, good.find("ENDSEC;\nEND")), 8, "ends inside a DATA section"},
             Case{good.substr(0, good.find("END-ISO")), 9, "ends before END-ISO-10303-21"},
             Case{good.substr(0, good.find("(1)") + 2), 7, "does not end"},
             Case{file("#1=A('open);\n"), 7, "does not end"},
             Case{file("#1=A(1);\n/* open\n"), 8, "comment that does not end"},
             Case{file("#1=A(1);\n#1=C();\n"), 8, "#1 is given twice"},
             Case{file("#1=A(1E999);\n"), 7, "number out of range"},
             Case{file("#1=A(99999999999999999999);\n"), 7, "number out of range"},
             Case{file("#1=A(NaN);\n"), 7, "expected '('"},
             Case{file("#1=A(1,,2);\n"), 7, "unexpected"},
             Case{file("#1=A(#);\n"), 7, "digits after '#'"},
             Case{file("#1=A(1 2);\n"), 7, "expected ',' or ')'"},
             Case{file("#1=A(" + std::string(40, '(') + std::string(40, ')') + ");\n"), 7,
                  "nested deeper"},
             Case{file("1=A();\n"), 7, "expected a record"},
             Case{good + "#2=A();\n", 10, "text after END-ISO-10303-21"},
         }) {
        ModelError const error = errorOf(c.text);
        EXPECT_EQ(error.line(), c.line) << error.what();
        EXPECT_NE(error.message().find(c.says), std::string::npos) << error.what();
        EXPECT_EQ(std::string(error.what()).find('\n'), std::string::npos);
    }
}

} // namespace
