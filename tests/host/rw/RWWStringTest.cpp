// RWClassicWString: UTF-8 decoding and encoding, well-formed and ill-formed.
#include "RWClassicWString.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

namespace {

std::wstring decoded(std::string_view utf8) {
    return std::wstring(RWClassicWString::fromUtf8(utf8).view());
}

TEST(RWClassicWString, RoundTripsWellFormedTextAtEveryEncodingLength) {
    struct Case {
        char const* utf8;
        std::wstring_view wide;
    };
    Case const cases[] = {
        {"", L""},
        {"plain ascii", L"plain ascii"},
        {"\x7F", L"\x7F"},
        {"\xC2\x80", L"\u0080"},
        {"\xDF\xBF", L"\u07FF"},
        {"\xE0\xA0\x80", L"\u0800"},
        {"\xE2\x82\xAC", L"\u20AC"},
        {"\xEF\xBF\xBF", L"\uFFFF"},
        {"\xF0\x90\x80\x80", L"\U00010000"},
        {"\xF4\x8F\xBF\xBF", L"\U0010FFFF"},
        {"pump \xE2\x84\x96\xC2\xA0"
         "7 \xF0\x9F\x94\xA7",
         L"pump \u2116\u00A07 \U0001F527"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.utf8);
        RWClassicWString const text = RWClassicWString::fromUtf8(c.utf8);
        EXPECT_EQ(text.view(), c.wide);
        EXPECT_EQ(text.toUtf8(), c.utf8);
    }
}

TEST(RWClassicWString, ReplacesIllFormedSequencesAndKeepsWhatFollows) {
    struct Case {
        char const* utf8;
        std::wstring_view wide;
    };
    Case const cases[] = {
        {"\x80", L"\uFFFD"},   // a continuation byte without lead
        {"a\xC3", L"a\uFFFD"}, // cut short by the end
        {"\xC3"
         "A",
         L"\uFFFDA"}, // cut short by a byte that cannot continue it
        {"\xE2\x82"
         "A",
         L"\uFFFDA"},
        {"\xF0\x9D\x84", L"\uFFFD"},
        {"x\xFF"
         "y",
         L"x\uFFFDy"}, // a byte that never occurs in UTF-8
        {"\xE2\x82\xAC\x80\xE2\x82\xAC", L"\u20AC\uFFFD\u20AC"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.utf8)));
        EXPECT_EQ(decoded(c.utf8), c.wide);
    }
}

TEST(RWClassicWString, DecodesForbiddenEncodingsToReplacementsOnly) {
    char const* const cases[] = {
        "\xC0\xAF",             // overlong '/'
        "\xE0\x80\xAF",         // overlong '/'
        "\xF0\x80\x80\xAF",     // overlong '/'
        "\xED\xA0\x80",         // a surrogate
        "\xED\xBF\xBF",         // a surrogate
        "\xF4\x90\x80\x80",     // past U+10FFFF
        "\xF8\x88\x80\x80\x80", // a five-byte form
    };
    for (char const* const utf8 : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(utf8)));
        std::wstring const text = decoded(utf8);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.find_first_not_of(L'\uFFFD'), std::wstring::npos);
    }
}

TEST(RWClassicWString, EncodesCharactersThatAreNoScalarValuesAsReplacements) {
    std::wstring const wide{L'x',
                            static_cast<wchar_t>(0xD800),
                            static_cast<wchar_t>(0xDFFF),
                            static_cast<wchar_t>(0x110000),
                            static_cast<wchar_t>(-1),
                            L'y'};
    std::string const replacement = "\xEF\xBF\xBD";
    EXPECT_EQ(RWClassicWString(wide).toUtf8(),
              "x" + replacement + replacement + replacement + replacement + "y");
}

// Whatever comes in, what goes out is well-formed and decodes to the same text again.
TEST(RWClassicWString, OutputOfIllFormedInputRoundTrips) {
    char const* const cases[] = {"a\xC3", "\xC0\xAF/", "\xED\xA0\x80z", "\xF4\x90\x80\x80\xE2\x82",
                                 "\x80\x80\xC2\xA0"};
    for (char const* const utf8 : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(utf8)));
        RWClassicWString const once = RWClassicWString::fromUtf8(utf8);
        std::string const encoded = once.toUtf8();
        EXPECT_EQ(RWClassicWString::fromUtf8(encoded), once);
        EXPECT_EQ(RWClassicWString::fromUtf8(encoded).toUtf8(), encoded);
    }
}

// Copies share their text: each must keep its own value whatever happens to the others.
TEST(RWClassicWString, CopiesKeepTheirValueWhenTheOriginalChangesOrGoes) {
    auto original = std::make_unique<RWClassicWString>(L"Feed pump");
    RWClassicWString copy = *original;
    RWClassicWString assigned;
    assigned = copy;
    *original = L"Valve";
    EXPECT_EQ(copy.view(), L"Feed pump");
    original.reset();
    EXPECT_EQ(assigned, RWClassicWString(L"Feed pump"));
    RWClassicWString& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned.length(), 9U);
    RWClassicWString const moved = std::move(copy);
    EXPECT_EQ(moved.data()[9], L'\0');
    EXPECT_TRUE(RWClassicWString(L"").isNull());
    EXPECT_EQ(RWClassicWString(static_cast<wchar_t const*>(nullptr)).data(), std::wstring_view());
}

} // namespace
