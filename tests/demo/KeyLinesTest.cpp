// The keys of --objects, one a line: what is a key, what is passed over, and the bound on a line.
#include "KeyLines.h"
#include "ModelDescription.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

using kawm::demo::KeyLines;

struct LinesCase {
    std::string text;
    std::vector<std::string> keys;
    bool tooLong = false;
    std::size_t line = 0; // the last line read
};

void PrintTo(LinesCase const& c, std::ostream* out) {
    *out << c.text.substr(0, 60);
}

class Lines : public testing::TestWithParam<LinesCase> {};

TEST_P(Lines, GiveTheKeysInTurn) {
    std::istringstream in(GetParam().text);
    KeyLines lines(in);
    std::vector<std::string> keys;
    for (std::string key; lines.next(key);) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, GetParam().keys);
    EXPECT_EQ(lines.tooLong(), GetParam().tooLong);
    EXPECT_EQ(lines.line(), GetParam().line);
}

std::string const longest(KeyLines::maxLength, 'k');
std::string const bom = "\xEF\xBB\xBF";

INSTANTIATE_TEST_SUITE_P(
    Table, Lines,
    testing::Values(LinesCase{"", {}, false, 0}, LinesCase{"a\nb", {"a", "b"}, false, 2},
                    LinesCase{"a\r\nb\r\n", {"a", "b"}, false, 2},
                    LinesCase{"\n  \t\n\r\na\n\n", {"a"}, false, 5},
                    // blanks inside or around a key are the key's: it names no object
                    LinesCase{" a \n", {" a "}, false, 1},
                    // a byte order mark begins the stream only
                    LinesCase{bom + "a\n" + bom + "b\n", {"a", bom + "b"}, false, 2},
                    LinesCase{bom + "\r\n", {}, false, 1}, LinesCase{bom, {}, false, 1},
                    LinesCase{std::string("a\0b\n", 4), {std::string("a\0b", 3)}, false, 1},
                    // a line as long as the longest key, with what is dropped, and one byte more
                    LinesCase{longest + "\n", {longest}, false, 1},
                    LinesCase{bom + longest + "\r\n", {longest}, false, 1},
                    LinesCase{"a\n" + longest + "k\nb\n", {"a"}, true, 2},
                    LinesCase{"a\n" + longest + "k", {"a"}, true, 2},
                    LinesCase{"a\n" + longest + "\r\r\n", {"a"}, true, 2},
                    LinesCase{std::string(100'000, 'x') + "\nb\n", {}, true, 1}));

TEST(Lines, AreNoLongerThanTheLongestKey) {
    using kawm::demo::ModelDescription;
    std::string key;
    for (std::size_t i = 0; i < ModelDescription::maxKeySegments; ++i) {
        key += (i == 0 ? "" : "/") + std::string(ModelDescription::maxSegmentLength, 's');
    }
    EXPECT_EQ(key.size(), KeyLines::maxLength);
}

// An endless stream of one byte, counting what is taken from it.
class Endless : public std::streambuf {
public:
    explicit Endless(char byte) { buffer_.fill(byte); }
    std::size_t taken() const noexcept { return taken_; }

protected:
    int_type underflow() override {
        taken_ += static_cast<std::size_t>(egptr() - eback());
        setg(buffer_.data(), buffer_.data(), buffer_.data() + buffer_.size());
        return traits_type::to_int_type(buffer_[0]);
    }

private:
    std::array<char, 4096> buffer_{};
    std::size_t taken_ = 0;
};

// A stream without line breaks is refused after its first line's worth, whatever its length.
TEST(Lines, StopAtTheFirstByteBeyondTheLongestKey) {
    for (char const byte : {'\0', 'k', ' '}) {
        Endless endless(byte);
        std::istream in(&endless);
        KeyLines lines(in);
        std::string key;
        EXPECT_FALSE(lines.next(key));
        EXPECT_TRUE(lines.tooLong());
        EXPECT_EQ(lines.line(), 1U);
        EXPECT_LE(endless.taken(), 2 * 4096U);
        EXPECT_LE(key.capacity(), 2 * KeyLines::maxLength);
    }
}

} // namespace
