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

// The buffer is handed to the stream once it holds this many bytes.
constexpr std::size_t spillSize = std::size_t{1} << 16U;

// True for a byte that a string writes as it is, on the fast path: printable ASCII but the
// quote and the backslash.
bool plain(char c) noexcept {
    auto const byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\';
}

// `value`, finite and positive, as its shortest decimal digits and the position of the decimal
// point relative to their start: value = 0.DIGITS * 10^point.
struct Decimal {
    std::array<char, 24> digits{};
    int length = 0;
    int point = 0;
};

Decimal decimalOf(double value) {
    std::array<char, 40> text{};
    // d.ddde±x, in the fewest digits that read back as `value`.
    auto const end =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::scientific)
            .ptr;
    Decimal decimal;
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
    , layout_(layout) {
    buffer_.reserve(spillSize + 256);
}

JsonWriter::~JsonWriter() {
    spill(true);
}

void JsonWriter::spill(bool always) {
    if (buffer_.size() >= spillSize || (always && !buffer_.empty())) {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
    }
}

void JsonWriter::flush() {
    spill(true);
    out_.flush();
}

void JsonWriter::endDocument() {
    if (!levels_.empty() || afterKey_) {
        throw std::logic_error("JsonWriter: the document is not complete");
    }
    buffer_ += '\n';
    spill();
}

void JsonWriter::newLine(std::size_t depth) {
    if (layout_ == Layout::indented) {
        buffer_ += '\n';
        buffer_.append(2 * depth, ' ');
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
        buffer_ += ',';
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
        buffer_ += ',';
    }
    level.empty = false;
    newLine(levels_.size());
    quoted(name);
    buffer_ += layout_ == Layout::indented ? ": " : ":";
    afterKey_ = true;
    return *this;
}

void JsonWriter::open(char bracket, bool isObject) {
    beforeValue();
    buffer_ += bracket;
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
    buffer_ += bracket;
    spill();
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
    buffer_ += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t run = i;
        while (run < text.size() && plain(text[run])) {
            ++run;
        }
        buffer_.append(text.data() + i, run - i);
        i = run;
        if (i == text.size()) {
            break;
        }
        char const c = text[i];
        auto const byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            std::size_t const length = utf8::first(text.substr(i)).length;
            if (length == 0) {
                buffer_ += "\xEF\xBF\xBD";
                ++i;
            } else {
                buffer_.append(text.data() + i, length);
                i += length;
            }
            continue;
        }
        ++i;
        switch (c) {
        case '"':
            buffer_ += "\\\"";
            break;
        case '\\':
            buffer_ += "\\\\";
            break;
        case '\b':
            buffer_ += "\\b";
            break;
        case '\f':
            buffer_ += "\\f";
            break;
        case '\n':
            buffer_ += "\\n";
            break;
        case '\r':
            buffer_ += "\\r";
            break;
        case '\t':
            buffer_ += "\\t";
            break;
        default: {
            static constexpr char hex[] = "0123456789abcdef";
            buffer_ += "\\u00";
            buffer_ += hex[byte >> 4U];
            buffer_ += hex[byte & 0xfU];
        }
        }
    }
    buffer_ += '"';
}

JsonWriter& JsonWriter::string(std::string_view text) {
    beforeValue();
    quoted(text);
    spill();
    return *this;
}

JsonWriter& JsonWriter::stringOrNull(char const* text) {
    return text == nullptr ? null() : string(text);
}

JsonWriter& JsonWriter::boolean(bool value) {
    beforeValue();
    buffer_ += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::null() {
    beforeValue();
    buffer_ += "null";
    return *this;
}

JsonWriter& JsonWriter::signedNumber(std::int64_t value) {
    beforeValue();
    std::array<char, 24> text{};
    auto const end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    buffer_.append(text.data(), end);
    return *this;
}

JsonWriter& JsonWriter::unsignedNumber(std::uint64_t value) {
    beforeValue();
    std::array<char, 24> text{};
    auto const end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    buffer_.append(text.data(), end);
    return *this;
}

JsonWriter& JsonWriter::number(double value) {
    if (!std::isfinite(value)) {
        return null();
    }
    beforeValue();
    if (std::signbit(value)) {
        buffer_ += '-';
        value = -value;
    }
    if (value == 0) {
        buffer_ += "0.0";
        return *this;
    }
    // Plain digits where the point lies in (-4, 15], as printf's %g would; else d.ddde±XX.
    constexpr int lowestPoint = -3;
    constexpr int highestPoint = 15;
    Decimal const d = decimalOf(value);
    std::string_view const digits(d.digits.data(), static_cast<std::size_t>(d.length));
    if (d.length <= d.point && d.point <= highestPoint) {
        buffer_ += digits;
        buffer_.append(static_cast<std::size_t>(d.point - d.length), '0');
        buffer_ += ".0";
    } else if (0 < d.point && d.point <= highestPoint) {
        buffer_ += digits.substr(0, static_cast<std::size_t>(d.point));
        buffer_ += '.';
        buffer_ += digits.substr(static_cast<std::size_t>(d.point));
    } else if (lowestPoint <= d.point && d.point <= 0) {
        buffer_ += "0.";
        buffer_.append(static_cast<std::size_t>(-d.point), '0');
        buffer_ += digits;
    } else {
        buffer_ += digits.front();
        if (digits.size() > 1) {
            buffer_ += '.';
            buffer_ += digits.substr(1);
        }
        int const exponent = d.point - 1;
        buffer_ += exponent < 0 ? "e-" : "e+";
        int const magnitude = std::abs(exponent);
        if (magnitude < 10) {
            buffer_ += '0';
        }
        std::array<char, 8> text{};
        buffer_.append(text.data(),
                       std::to_chars(text.data(), text.data() + text.size(), magnitude).ptr);
    }
    return *this;
}

} // namespace kawm::demo
