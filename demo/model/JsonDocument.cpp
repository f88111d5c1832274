#include "JsonDocument.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <unordered_set>
#include <vector>

namespace kawm::demo {
namespace {

using Json = nlohmann::json;

// Where the parser has read to: the line it is on, and the line of the last character that was
// not white space, which is the line of the token the parser has just read.
struct TextPosition {
    std::size_t line = 1;
    std::size_t tokenLine = 1;
};

// A pointer into the text that keeps a TextPosition up to date as the parser reads on.
class CountingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = char const*;
    using reference = char const&;

    CountingIterator(char const* at, TextPosition* position) noexcept
        : at_(at)
        , position_(position) {}

    reference operator*() const noexcept { return *at_; }
    CountingIterator& operator++() noexcept {
        char const c = *at_;
        if (c == '\n') {
            ++position_->line;
        } else if (c != ' ' && c != '\t' && c != '\r') {
            position_->tokenLine = position_->line;
        }
        ++at_;
        return *this;
    }
    CountingIterator operator++(int) noexcept {
        CountingIterator const before = *this;
        ++*this;
        return before;
    }
    friend bool operator==(CountingIterator const& a, CountingIterator const& b) noexcept {
        return a.at_ == b.at_;
    }

private:
    char const* at_;
    TextPosition* position_;
};

struct Failure {
    std::size_t line = 0;
    std::size_t column = 0;
    std::string pointer;
    std::string message;
};

// The text of a parser exception without its prefixes ("[json.exception.parse_error.101] parse
// error at line 1, column 2: "), cut short and in printable ASCII: it may quote the input.
std::string parserMessage(std::string const& what) {
    std::string_view text = what;
    if (auto const end = text.find("] ");
        text.starts_with("[json.exception.") && end != std::string_view::npos) {
        text.remove_prefix(end + 2);
    }
    if (text.starts_with("parse error")) {
        if (auto const colon = text.find(": "); colon != std::string_view::npos) {
            text.remove_prefix(colon + 2);
        }
    }
    constexpr std::size_t limit = 160;
    std::string message;
    for (char const c : text.substr(0, limit)) {
        auto const byte = static_cast<unsigned char>(c);
        message += byte >= 0x20 && byte < 0x7f ? c : '?';
    }
    if (text.size() > limit) {
        message += "...";
    }
    return message;
}

// Follows the events of the slower parser with the JSON pointer of each value. In checking mode
// it fails on the errors that JSON itself allows (a member given twice, too deep a nesting); in
// locating mode it stops at the value at `target` and notes its line.
class Reader {
public:
    Reader(TextPosition const& position, std::string_view text, std::optional<std::string> target)
        : position_(position)
        , text_(text)
        , target_(std::move(target)) {}

    std::optional<Failure> failure;
    std::size_t foundLine = 0;

    bool null() { return scalar(); }
    bool boolean(bool /*value*/) { return scalar(); }
    bool number_integer(Json::number_integer_t /*value*/) { return scalar(); }
    bool number_unsigned(Json::number_unsigned_t /*value*/) { return scalar(); }
    bool number_float(Json::number_float_t /*value*/, Json::string_t const& text) {
        // An integer comes here only when no 64-bit integer holds it; the fast parser takes
        // none such, and neither does any member of a model file.
        if (checking() && text.find_first_of(".eE") == std::string::npos) {
            fail(pointer(), "the integer " + ModelError::quote(text) + " lies beyond 64 bits");
            return false;
        }
        return scalar();
    }
    bool string(Json::string_t& /*value*/) { return scalar(); }
    bool binary(Json::binary_t& /*value*/) { return scalar(); }

    bool start_object(std::size_t /*elements*/) { return open(false); }
    bool start_array(std::size_t /*elements*/) { return open(true); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(Json::string_t& name) {
        Frame& frame = frames_.back();
        if (checking() && !frame.names.insert(name).second) {
            fail(pointer(&name), "member " + ModelError::quote(name) + " is given twice");
            return false;
        }
        frame.key = std::move(name);
        return true;
    }

    bool parse_error(std::size_t position, std::string const& /*lastToken*/,
                     nlohmann::detail::exception const& error) {
        // The parser counts the characters it read, the one at fault included.
        std::size_t const end = std::min(position, text_.size());
        std::string_view const read = text_.substr(0, end);
        auto const lineStart = read.rfind('\n');
        Failure syntax;
        syntax.line = 1 + static_cast<std::size_t>(std::count(read.begin(), read.end(), '\n'));
        syntax.column = lineStart == std::string_view::npos ? end : end - lineStart - 1;
        syntax.column = std::max<std::size_t>(syntax.column, 1);
        syntax.message = parserMessage(error.what());
        failure = std::move(syntax);
        return false;
    }

private:
    struct Frame {
        bool isArray = false;
        std::size_t count = 0;
        std::string key;
        std::unordered_set<std::string> names; // checking mode only
    };

    bool checking() const noexcept { return !target_.has_value(); }

    // The pointer of the value that starts now, or of member `name` of the innermost object.
    std::string pointer(std::string const* name = nullptr) const {
        std::string text;
        for (std::size_t i = 0; i < frames_.size(); ++i) {
            Frame const& frame = frames_[i];
            bool const innermost = i + 1 == frames_.size();
            if (frame.isArray) {
                text += '/' + std::to_string(frame.count);
            } else {
                text += '/' + JsonDocument::escapePointerToken(
                                  innermost && name != nullptr ? *name : frame.key);
            }
        }
        return text;
    }

    void fail(std::string at, std::string message) {
        failure = Failure{position_.tokenLine, 0, std::move(at), std::move(message)};
    }

    // Called as each value starts; false to stop reading.
    bool begin() {
        if (target_.has_value() && pointer() == *target_) {
            foundLine = position_.tokenLine;
            return false;
        }
        return true;
    }

    void end() noexcept {
        if (!frames_.empty()) {
            ++frames_.back().count;
        }
    }

    bool scalar() {
        if (!begin()) {
            return false;
        }
        end();
        return true;
    }

    bool open(bool isArray) {
        if (!begin()) {
            return false;
        }
        if (frames_.size() >= JsonDocument::maxDepth) {
            fail(pointer(), "arrays and objects are nested deeper than " +
                                std::to_string(JsonDocument::maxDepth) + " levels");
            return false;
        }
        frames_.push_back(Frame{isArray, 0, {}, {}});
        return true;
    }

    bool close() {
        frames_.pop_back();
        end();
        return true;
    }

    TextPosition const& position_;
    std::string_view text_;
    std::optional<std::string> target_;
    std::vector<Frame> frames_;
};

bool readEvents(std::string_view text, TextPosition& position, Reader& reader) {
    CountingIterator const first(text.data(), &position);
    CountingIterator const last(text.data() + text.size(), &position);
    return Json::sax_parse(first, last, &reader, Json::input_format_t::json, true, false);
}

// The first NUL byte of `text` as a syntax error, if there is one: the slower parser takes a NUL
// for the end of the text.
std::optional<Failure> nulByte(std::string_view text) {
    auto const nul = text.find('\0');
    if (nul == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view const before = text.substr(0, nul);
    auto const lineStart = before.rfind('\n');
    return Failure{1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')),
                   lineStart == std::string_view::npos ? nul + 1 : nul - lineStart,
                   {},
                   "a NUL byte, which no model file holds"};
}

// True when some object below `value` gives a member twice.
bool repeatsAMember(simdjson::dom::element value) {
    using Type = simdjson::dom::element_type;
    if (value.type() == Type::ARRAY) {
        simdjson::dom::array const array = value.get_array().value_unsafe();
        for (simdjson::dom::element const entry : array) {
            if (repeatsAMember(entry)) {
                return true;
            }
        }
        return false;
    }
    if (value.type() != Type::OBJECT) {
        return false;
    }
    simdjson::dom::object const object = value.get_object().value_unsafe();
    // Objects of the model have few members: compared in pairs; larger ones through a set.
    constexpr std::size_t fewMembers = 8;
    std::vector<std::string_view> names;
    std::unordered_set<std::string_view> many;
    for (auto const field : object) {
        if (names.size() < fewMembers) {
            if (std::find(names.begin(), names.end(), field.key) != names.end()) {
                return true;
            }
            names.push_back(field.key);
            continue;
        }
        if (many.empty()) {
            many.insert(names.begin(), names.end());
        }
        if (!many.insert(field.key).second) {
            return true;
        }
    }
    for (auto const field : object) {
        if (repeatsAMember(field.value)) {
            return true;
        }
    }
    return false;
}

} // namespace

JsonDocument::JsonDocument(std::string_view text, bool padded, std::string fileName)
    : text_(text)
    , fileName_(std::move(fileName))
    , document_(std::make_unique<simdjson::dom::document>()) {
    if (text_.empty()) {
        failReading("no text");
    }
    if (text_.size() > maxSize) {
        throw ModelError(fileName_, 0, 0, {},
                         "the file is larger than " + std::to_string(maxSize) +
                             " bytes, the most the parser reads");
    }
    // The parser refuses a NUL byte anywhere, which failReading then names. Its structural
    // indexes, as large as the tape, go once the tape is made.
    simdjson::dom::parser parser;
    if (parser.allocate(std::max<std::size_t>(text_.size(), 1), maxDepth) != simdjson::SUCCESS) {
        throw std::bad_alloc();
    }
    auto const parsed = parser.parse_into_document(*document_, text_.data(), text_.size(), !padded);
    if (parsed.error() == simdjson::MEMALLOC) {
        throw std::bad_alloc();
    }
    if (parsed.error() != simdjson::SUCCESS) {
        failReading(simdjson::error_message(parsed.error()));
    }
    root_ = parsed.value_unsafe();
}

JsonDocument::~JsonDocument() = default;

void JsonDocument::failReading(char const* fastParserMessage) const {
    std::optional<Failure> failure = nulByte(text_);
    if (!failure) {
        TextPosition position;
        Reader reader(position, text_, std::nullopt);
        if (!readEvents(text_, position, reader)) {
            failure =
                reader.failure.value_or(Failure{position.tokenLine, 0, {}, "the text is no JSON"});
        }
    }
    if (!failure) {
        // The two parsers disagree, as they may on numbers beyond the range of any type.
        failure = Failure{0, 0, {}, std::string("the text is no JSON: ") + fastParserMessage};
    }
    throw ModelError(fileName_, failure->line, failure->column, failure->pointer, failure->message);
}

std::size_t JsonDocument::lineOf(std::string_view pointer) const {
    TextPosition position;
    Reader reader(position, text_, std::string(pointer));
    readEvents(text_, position, reader);
    return reader.foundLine;
}

ModelError JsonDocument::errorAt(std::string pointer, std::string message) const {
    if (repeatsAMember(root_)) {
        failRepeatedMember();
    }
    std::size_t const line = lineOf(pointer);
    return ModelError(fileName_, line, 0, std::move(pointer), std::move(message));
}

void JsonDocument::failRepeatedMember() const {
    failReading("a member is given twice");
}

std::string JsonDocument::escapePointerToken(std::string_view token) {
    std::string escaped;
    for (char const c : token) {
        if (c == '~') {
            escaped += "~0";
        } else if (c == '/') {
            escaped += "~1";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

char const* JsonDocument::typeName(simdjson::dom::element value) noexcept {
    using Type = simdjson::dom::element_type;
    switch (value.type()) {
    case Type::ARRAY:
        return "an array";
    case Type::OBJECT:
        return "an object";
    case Type::STRING:
        return "a string";
    case Type::INT64:
    case Type::UINT64:
    case Type::DOUBLE:
        return "a number";
    case Type::BOOL:
        return "a boolean";
    case Type::NULL_VALUE:
        break;
    }
    return "null";
}

bool JsonDocument::isNumber(simdjson::dom::element value) noexcept {
    using Type = simdjson::dom::element_type;
    Type const type = value.type();
    return type == Type::INT64 || type == Type::UINT64 || type == Type::DOUBLE;
}

} // namespace kawm::demo
