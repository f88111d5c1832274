#include "JsonWriter.h"

#include "Utf8.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ostream>
#include <stdexcept>

namespace kawm::demo {
namespace {

// True for a byte that a string writes as it is: printable ASCII but the quote and the
// backslash.
bool plain(char c) noexcept {
    auto const byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\';
}

// True when the eight bytes of `word` are plain.
bool plainWord(std::uint64_t word) noexcept {
    constexpr std::uint64_t ones = 0x0101'0101'0101'0101ULL;
    constexpr std::uint64_t highs = 0x8080'8080'8080'8080ULL;
    // A high bit for each byte of `x` that is zero (or, after one, may be wrongly set).
    auto const zeros = [](std::uint64_t x) { return (x - ones) & ~x & highs; };
    std::uint64_t const special = (word & highs) | ((word - 0x20 * ones) & ~word & highs) |
                                  zeros(word ^ ('"' * ones)) | zeros(word ^ ('\\' * ones));
    return special == 0;
}

// The number of bytes from the start of `text` that are plain, eight at a time while there are.
std::size_t plainRun(std::string_view text) noexcept {
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, 8);
        if (!plainWord(word)) {
            break;
        }
    }
    while (i < text.size() && plain(text[i])) {
        ++i;
    }
    return i;
}

// `value`, finite and positive, as its shortest decimal digits and the position of the decimal
// point relative to their start: value = 0.DIGITS * 10^point.
struct Decimal {
    std::array<char, 32> digits{}; ///< room for sixteen bytes copied from any digit on

    int length = 0;
    int point = 0;
};

// The powers of ten that doubles hold exactly.
constexpr std::array<double, 19> powersOfTen{1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,
                                             1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13,
                                             1e14, 1e15, 1e16, 1e17, 1e18};

// 10^-1 to 10^-4, the bounds below which a value has one more zero after its point.
constexpr std::array<double, 4> tenths{1e-1, 1e-2, 1e-3, 1e-4};

// "00" to "99", the two digits of each number below 100.
constexpr std::array<char, 200> digitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// The eight digits of `value`, below 10^8, leading zeros included: four pairs, of which the
// two halves are made independently of each other.
void eightDigits(std::uint32_t value, char* out) noexcept {
    std::uint32_t const high = value / 10000;
    std::uint32_t const low = value % 10000;
    std::memcpy(out, &digitPairs[2 * (high / 100)], 2);
    std::memcpy(out + 2, &digitPairs[2 * (high % 100)], 2);
    std::memcpy(out + 4, &digitPairs[2 * (low / 100)], 2);
    std::memcpy(out + 6, &digitPairs[2 * (low % 100)], 2);
}

// `value` as a decimal of at most 15 significant digits, when one reads back as it: the only one
// there is, since two such decimals lie farther apart than a double's precision, and so the
// shortest. Values of the reports, rounded to a few decimals, mostly are; the others go to
// to_chars.
bool shortDecimalOf(double value, Decimal& decimal) {
    constexpr int digits = 15;
    if (!(value >= 1e-4 && value < 1e15)) {
        return false;
    }
    // The position of the point: the digits before it, or minus the zeros after it.
    int point = 0;
    if (value >= 1) {
        while (point < digits && value >= powersOfTen[static_cast<std::size_t>(point)]) {
            ++point;
        }
    } else {
        while (value < tenths[static_cast<std::size_t>(-point)]) {
            --point;
        }
    }
    int const decimals = digits - point;
    double const scale = powersOfTen[static_cast<std::size_t>(decimals)];
    // Rounded to the nearest integer by adding and taking away 2^52, below which a double has
    // no fraction: exact for the products below 2^53 that are kept.
    double const scaled = value * scale + 0x1p52 - 0x1p52;
    if (scaled >= 0x1p53 || scaled / scale != value) {
        return false;
    }
    // The point follows the digits of `scaled`, counted: the guess above only chose the scale.
    // Below 2^53, `scaled` has at most sixteen digits, written as two halves of eight.
    auto const whole = static_cast<std::uint64_t>(scaled);
    std::array<char, 16> text{};
    eightDigits(static_cast<std::uint32_t>(whole / 100'000'000), text.data());
    eightDigits(static_cast<std::uint32_t>(whole % 100'000'000), text.data() + 8);
    int first = 0;
    while (first < 15 && text[static_cast<std::size_t>(first)] == '0') {
        ++first;
    }
    int length = 16 - first;
    decimal.point = length - decimals;
    while (length > 1 && text[static_cast<std::size_t>(first + length - 1)] == '0') {
        --length;
    }
    if (length > digits) {
        return false;
    }
    std::memcpy(decimal.digits.data(), text.data() + first, static_cast<std::size_t>(length));
    decimal.length = length;
    return true;
}

Decimal decimalOf(double value) {
    Decimal decimal;
    if (shortDecimalOf(value, decimal)) {
        return decimal;
    }
    std::array<char, 40> text{};
    // d.ddde±x, in the fewest digits that read back as `value`.
    auto const end =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::scientific)
            .ptr;
    char const* at = text.data();
    for (; at != end && *at != 'e'; ++at) {
        if (*at != '.') {
            decimal.digits[static_cast<std::size_t>(decimal.length++)] = *at;
        }
    }
    int exponent = 0;
    std::from_chars(at + 1 + (at[1] == '+' ? 1 : 0), end, exponent);
    decimal.point = exponent + 1;
    return decimal;
}

} // namespace

JsonWriter::JsonWriter(std::ostream& out, Layout layout)
    : out_(out)
    , layout_(layout)
    , buffer_(std::make_unique_for_overwrite<char[]>(bufferSize)) {}

JsonWriter::~JsonWriter() {
    spill();
}

void JsonWriter::spill() {
    if (used_ > 0) {
        out_.write(buffer_.get(), static_cast<std::streamsize>(used_));
        used_ = 0;
    }
}

void JsonWriter::putPieces(std::string_view text) {
    while (!text.empty()) {
        std::size_t const piece = std::min(text.size(), bufferSize - used_);
        if (piece == 0) {
            spill();
            continue;
        }
        std::memcpy(buffer_.get() + used_, text.data(), piece);
        used_ += piece;
        text.remove_prefix(piece);
    }
}

void JsonWriter::flush() {
    spill();
    out_.flush();
}

void JsonWriter::endDocument() {
    if (!levels_.empty() || afterKey_) {
        throw std::logic_error("JsonWriter: the document is not complete");
    }
    put('\n');
}

void JsonWriter::newLine(std::size_t depth) {
    if (layout_ != Layout::indented) {
        return;
    }
    // A line break and the indentation of the deepest levels there are, of which a prefix is
    // copied.
    static constexpr std::string_view indentation =
        "\n                                                                                ";
    std::size_t const width = 1 + 2 * depth;
    if (width <= indentation.size()) {
        // The whole of it is copied, a copy of a size known here, and the prefix taken.
        std::memcpy(room(indentation.size()), indentation.data(), indentation.size());
        used_ += width;
        return;
    }
    put('\n');
    for (std::size_t i = 0; i < depth; ++i) {
        put(indentation.substr(1, 2));
    }
}

void JsonWriter::beforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (levels_.empty()) {
        return;
    }
    Level& level = levels_.back();
    if (level.isObject) {
        throw std::logic_error("JsonWriter: a member's value without its key");
    }
    if (!level.empty) {
        put(',');
    }
    level.empty = false;
    newLine(levels_.size());
}

JsonWriter& JsonWriter::key(std::string_view name) {
    if (levels_.empty() || !levels_.back().isObject || afterKey_) {
        throw std::logic_error("JsonWriter: a key outside an object");
    }
    Level& level = levels_.back();
    if (!level.empty) {
        put(',');
    }
    level.empty = false;
    newLine(levels_.size());
    quoted(name);
    put(layout_ == Layout::indented ? std::string_view(": ") : std::string_view(":"));
    afterKey_ = true;
    return *this;
}

void JsonWriter::open(char bracket, bool isObject) {
    beforeValue();
    put(bracket);
    levels_.push_back(Level{isObject, true});
}

void JsonWriter::close(char bracket, bool isObject) {
    if (levels_.empty() || levels_.back().isObject != isObject || afterKey_) {
        throw std::logic_error("JsonWriter: a close without its open");
    }
    bool const empty = levels_.back().empty;
    levels_.pop_back();
    if (!empty) {
        newLine(levels_.size());
    }
    put(bracket);
}

JsonWriter& JsonWriter::beginObject() {
    open('{', true);
    return *this;
}

JsonWriter& JsonWriter::endObject() {
    close('}', true);
    return *this;
}

JsonWriter& JsonWriter::beginArray() {
    open('[', false);
    return *this;
}

JsonWriter& JsonWriter::endArray() {
    close(']', false);
    return *this;
}

void JsonWriter::quoted(std::string_view text) {
    // A short text of plain bytes, the most frequent, copied as it is checked, eight bytes at a
    // time while there are, then byte by byte.
    if (constexpr std::size_t shortText = 64; text.size() <= shortText) {
        char* const at = room(shortText + 2);
        at[0] = '"';
        std::size_t i = 0;
        for (; i + 8 <= text.size(); i += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, text.data() + i, 8);
            if (!plainWord(word)) {
                break;
            }
            std::memcpy(at + 1 + i, &word, 8);
        }
        for (; i < text.size() && plain(text[i]); ++i) {
            at[1 + i] = text[i];
        }
        if (i == text.size()) {
            at[1 + i] = '"';
            used_ += i + 2;
            return;
        }
    }
    put('"');
    while (!text.empty()) {
        std::size_t const run = plainRun(text);
        put(text.substr(0, run));
        text.remove_prefix(run);
        if (text.empty()) {
            break;
        }
        auto const byte = static_cast<unsigned char>(text.front());
        if (byte >= 0x80) {
            std::size_t const length = utf8::first(text).length;
            put(length == 0 ? std::string_view("\xEF\xBF\xBD") : text.substr(0, length));
            text.remove_prefix(std::max<std::size_t>(length, 1));
            continue;
        }
        text.remove_prefix(1);
        switch (byte) {
        case '"':
            put("\\\"");
            break;
        case '\\':
            put("\\\\");
            break;
        case '\b':
            put("\\b");
            break;
        case '\f':
            put("\\f");
            break;
        case '\n':
            put("\\n");
            break;
        case '\r':
            put("\\r");
            break;
        case '\t':
            put("\\t");
            break;
        default: {
            static constexpr char hex[] = "0123456789abcdef";
            char const escape[] = {'\\', 'u', '0', '0', hex[byte >> 4U], hex[byte & 0xfU]};
            put(std::string_view(escape, sizeof escape));
        }
        }
    }
    put('"');
}

JsonWriter& JsonWriter::string(std::string_view text) {
    beforeValue();
    quoted(text);
    return *this;
}

JsonWriter& JsonWriter::stringOrNull(char const* text) {
    return text == nullptr ? null() : string(text);
}

JsonWriter& JsonWriter::boolean(bool value) {
    beforeValue();
    put(value ? std::string_view("true") : std::string_view("false"));
    return *this;
}

JsonWriter& JsonWriter::null() {
    beforeValue();
    put("null");
    return *this;
}

JsonWriter& JsonWriter::signedNumber(std::int64_t value) {
    beforeValue();
    char* const at = room(tokenRoom);
    used_ += static_cast<std::size_t>(std::to_chars(at, at + tokenRoom, value).ptr - at);
    return *this;
}

JsonWriter& JsonWriter::unsignedNumber(std::uint64_t value) {
    beforeValue();
    char* const at = room(tokenRoom);
    used_ += static_cast<std::size_t>(std::to_chars(at, at + tokenRoom, value).ptr - at);
    return *this;
}

JsonWriter& JsonWriter::number(double value) {
    if (!std::isfinite(value)) {
        return null();
    }
    beforeValue();
    // The text is made in the buffer's room, then taken as written.
    char* const start = room(tokenRoom);
    char* const end = start + tokenRoom;
    char* out = start;
    if (std::signbit(value)) {
        *out++ = '-';
        value = -value;
    }
    // An integer below 10^15 as its digits and ".0", the most frequent case.
    if (constexpr double plainIntegers = 1e15;
        value < plainIntegers && value == std::floor(value)) {
        out = std::to_chars(out, end, static_cast<std::int64_t>(value)).ptr;
        *out++ = '.';
        *out++ = '0';
        used_ += static_cast<std::size_t>(out - start);
        return *this;
    }
    // Plain digits where the point lies in (-4, 15], as printf's %g would; else d.ddde±XX.
    constexpr int lowestPoint = -3;
    constexpr int highestPoint = 15;
    Decimal const d = decimalOf(value);
    // Copies of a size known here, of which the prefix asked for is taken, the room holding
    // the rest: a number has at most seventeen digits, and only all of them, from the first,
    // are more than sixteen.
    auto const copy = [&out](char const* from, int count) {
        static_assert(sizeof(Decimal::digits) >= 32);
        std::memcpy(out, from, 16);
        if (count > 16) {
            std::memcpy(out + 16, from + 16, 16);
        }
        out += count;
    };
    auto const zeros = [&out](int count) {
        std::memset(out, '0', static_cast<std::size_t>(-lowestPoint));
        out += count;
    };
    if (0 < d.point && d.point <= highestPoint) {
        copy(d.digits.data(), d.point);
        *out++ = '.';
        copy(d.digits.data() + d.point, d.length - d.point);
    } else if (lowestPoint <= d.point && d.point <= 0) {
        *out++ = '0';
        *out++ = '.';
        zeros(-d.point);
        copy(d.digits.data(), d.length);
    } else {
        *out++ = d.digits[0];
        if (d.length > 1) {
            *out++ = '.';
            copy(d.digits.data() + 1, d.length - 1);
        }
        int const exponent = d.point - 1;
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        int const magnitude = std::abs(exponent);
        if (magnitude < 10) {
            *out++ = '0';
        }
        out = std::to_chars(out, end, magnitude).ptr;
    }
    used_ += static_cast<std::size_t>(out - start);
    return *this;
}

} // namespace kawm::demo
