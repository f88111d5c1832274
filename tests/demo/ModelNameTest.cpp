// The names of databases, domains and objects: which texts are names, and the name made of any
// text.
#include "ModelName.h"
#include "ModelError.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

namespace model_name = kawm::demo::model_name;

std::string const replacement = "\xEF\xBF\xBD";

struct NameCase {
    std::string text;
    bool legal;
    std::string made; // model_name::make(text)
};

void PrintTo(NameCase const& c, std::ostream* out) {
    *out << kawm::demo::ModelError::quote(c.text);
}

class ModelName : public testing::TestWithParam<NameCase> {};

TEST_P(ModelName, IsCheckedAndMadeLegal) {
    NameCase const& c = GetParam();
    EXPECT_EQ(model_name::isLegal(c.text), c.legal);
    std::string const made = model_name::make(c.text);
    EXPECT_EQ(made, c.made);
    EXPECT_TRUE(made.empty() || model_name::isLegal(made));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ModelName,
    testing::Values(NameCase{"Feed pump", true, "Feed pump"},
                    NameCase{"\u00e9t\u00e9 \u20ac \U0001F527 \u00a0", true,
                             "\u00e9t\u00e9 \u20ac \U0001F527 \u00a0"},
                    NameCase{"", false, ""},
                    NameCase{std::string(200, 'n'), true, std::string(200, 'n')},
                    NameCase{std::string(201, 'n'), false, std::string(200, 'n')},
                    // cut before a character that would not fit whole
                    NameCase{std::string(199, 'n') + "\u00e9", false, std::string(199, 'n')},
                    // C0, DEL and C1 controls, the line breaks and tab among them as a blank
                    NameCase{"a\tb\nc\rd", false, "a b c d"},
                    // blanks at either end are left out, those between kept
                    NameCase{" \t Feed  pump \r\n", false, "Feed  pump"},
                    NameCase{"  Feed pump  ", true, "Feed pump"}, NameCase{"\t\n", false, ""},
                    NameCase{std::string(300, ' ') + "x", false, "x"},
                    NameCase{std::string("a\0b", 3), false, "a" + replacement + "b"},
                    NameCase{"a\x1b[2Jb\x7f", false, "a" + replacement + "[2Jb" + replacement},
                    NameCase{"a\u0085b", false, "a b"},
                    NameCase{"\u0080a\u009b"
                             "31mb\u009f",
                             false, replacement + "a" + replacement + "31mb" + replacement},
                    NameCase{"\u00a0\u00ff", true, "\u00a0\u00ff"},
                    // bytes that start no character: a lone continuation, an overlong form, a
                    // surrogate, a sequence cut short, beyond U+10FFFF
                    NameCase{"a\x80", false, "a" + replacement},
                    NameCase{"\xC0\xAF", false, replacement + replacement},
                    NameCase{"\xED\xA0\x80", false, replacement + replacement + replacement},
                    NameCase{"x\xE2\x82", false, "x" + replacement + replacement},
                    NameCase{"\xF4\x90\x80\x80", false,
                             replacement + replacement + replacement + replacement},
                    // XML's noncharacters are names: the pictures replace them
                    NameCase{"\uFFFE\uFFFF", true, "\uFFFE\uFFFF"},
                    // replacements count towards the limit too
                    NameCase{std::string(198, 'n') + "\x01", false, std::string(198, 'n')}));

} // namespace
