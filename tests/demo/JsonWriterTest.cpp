// JSON written token by token, laid out as the report's readers have always read it.
#include "JsonWriter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kawm::demo::JsonWriter;
using Layout = JsonWriter::Layout;

// The same document in both layouts.
struct Written {
    std::string indented;
    std::string line;
};

template <class Write>
Written written(Write const& write) {
    Written result;
    for (Layout const layout : {Layout::indented, Layout::line}) {
        std::ostringstream out;
        {
            JsonWriter writer(out, layout);
            write(writer);
            writer.endDocument();
        }
        (layout == Layout::indented ? result.indented : result.line) = out.str();
    }
    return result;
}

TEST(JsonWriter, LaysOutLikeTheJsonLibrary) {
    Written const document = written([](JsonWriter& w) {
        w.beginObject();
        w.key("name").string("pump");
        w.key("empty array").beginArray().endArray();
        w.key("empty object").beginObject().endObject();
        w.key("nested").beginArray();
        w.beginObject().key("a").number(1).key("b").null().endObject();
        w.beginArray().boolean(true).boolean(false).endArray();
        w.endArray();
        w.key("count").number(std::size_t{3});
        w.key("negative").number(-42);
        w.endObject();
    });
    auto const expected = nlohmann::ordered_json::parse(document.line);
    EXPECT_EQ(document.indented, expected.dump(2) + '\n');
    EXPECT_EQ(document.line, expected.dump() + '\n');
    EXPECT_EQ(nlohmann::ordered_json::parse(document.indented), expected);
}

TEST(JsonWriter, WritesNumbersInTheFewestDigitsThatReadBack) {
    struct Case {
        double value;
        char const* text;
    };
    for (Case const c :
         {Case{0.0, "0.0"}, Case{-0.0, "-0.0"}, Case{1.0, "1.0"}, Case{-37.5, "-37.5"},
          Case{0.905584, "0.905584"}, Case{16.302168036606, "16.302168036606"},
          Case{0.0001, "0.0001"}, Case{6.073e-05, "6.073e-05"}, Case{1e-300, "1e-300"},
          Case{123456789012345.0, "123456789012345.0"}, Case{1e15, "1e+15"},
          Case{1.5e16, "1.5e+16"},
          Case{std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
          Case{std::nan(""), "null"}, Case{std::numeric_limits<double>::infinity(), "null"}}) {
        Written const document = written([&](JsonWriter& w) { w.number(c.value); });
        EXPECT_EQ(document.line, std::string(c.text) + '\n') << c.value;
        if (std::isfinite(c.value)) {
            EXPECT_EQ(nlohmann::json::parse(document.line).get<double>(), c.value) << c.text;
        }
    }
}

// The significant digits of `text`, a number as JsonWriter or to_chars writes it.
std::string significantDigits(std::string_view text) {
    std::string digits;
    for (char const c : text.substr(0, text.find_first_of("eE"))) {
        if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) {
            digits += c;
        }
    }
    digits.erase(digits.find_last_not_of('0') + 1);
    return digits;
}

// Values as the reports round them, to six and to twelve decimals, and others of every size:
// each reads back as itself, in as few digits as to_chars finds.
TEST(JsonWriter, WritesEveryNumberInTheShortestDigits) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> spread(-1, 1);
    std::vector<double> values;
    for (int i = 0; i < 20000; ++i) {
        double const unit = spread(random);
        double const large = unit * std::pow(10.0, static_cast<double>(random() % 12));
        values.push_back(std::round(large * 1e6) / 1e6);
        values.push_back(std::round(unit * 1e12) / 1e12);
        values.push_back(large);
        values.push_back(unit * std::pow(10.0, -static_cast<double>(random() % 20)));
    }
    for (double const edge : {0.1, 0.01, 0.001, 1e-4, 9.999999999999999e-5, 0.999999999999999,
                              99999.99999999999, 999999999999999.0, 1e15 - 0.5}) {
        values.push_back(edge);
    }
    for (double const value : values) {
        std::ostringstream out;
        {
            JsonWriter writer(out, Layout::line);
            writer.number(value);
        }
        std::string const text = out.str();
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
        std::array<char, 64> shortest{};
        auto const end = std::to_chars(shortest.data(), shortest.data() + shortest.size(), value,
                                       std::chars_format::scientific)
                             .ptr;
        EXPECT_EQ(significantDigits(text),
                  significantDigits(std::string_view(shortest.data(), end)))
            << text;
    }
}

TEST(JsonWriter, EscapesStringsAndReplacesWhatIsNoUtf8) {
    std::string const text = std::string("a\"b\\c\n\t\r\b\f\x01\x1f", 12) + "\x7f" + "é€😀" +
                             "\xff" + "\xc3" + "(" + "\xed\xa0\x80";
    Written const document = written([&](JsonWriter& w) { w.string(text); });
    EXPECT_EQ(document.line,
              "\"a\\\"b\\\\c\\n\\t\\r\\b\\f\\u0001\\u001f\x7f"
              "é€😀\xEF\xBF\xBD\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"\n");
    EXPECT_EQ(nlohmann::json::parse(document.line).get<std::string>().substr(0, 13),
              text.substr(0, 13));
}

TEST(JsonWriter, RefusesADocumentThatIsNotWellFormed) {
    std::ostringstream out;
    JsonWriter w(out, Layout::line);
    w.beginObject();
    EXPECT_THROW(w.string("a value without a key"), std::logic_error);
    EXPECT_THROW(w.endArray(), std::logic_error);
    EXPECT_THROW(w.endDocument(), std::logic_error);
    w.key("k");
    EXPECT_THROW(w.key("another key"), std::logic_error);
    EXPECT_THROW(w.endObject(), std::logic_error);
    w.number(1).endObject();
    EXPECT_THROW(w.key("outside"), std::logic_error);
    EXPECT_NO_THROW(w.endDocument());
}

TEST(JsonWriter, WritesOneDocumentALineAndReachesTheStreamWhenFlushed) {
    std::ostringstream out;
    JsonWriter w(out, Layout::line);
    w.beginObject().key("n").number(1).endObject().endDocument();
    EXPECT_EQ(out.str(), "");
    w.beginArray().string("x").endArray().endDocument();
    w.flush();
    EXPECT_EQ(out.str(), "{\"n\":1}\n[\"x\"]\n");
    // A document larger than the buffer reaches the stream as it is written.
    w.beginArray();
    std::string const piece(1000, 'x');
    for (int i = 0; i < 200; ++i) {
        w.string(piece);
    }
    EXPECT_GT(out.str().size(), 100'000U);
}

} // namespace
