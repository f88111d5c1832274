#include "JsonDocument.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <vector>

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

// Follows the parser's events with the JSON pointer of each value. In building mode it makes the
// document's value and fails on the errors that JSON itself allows; in locating mode it stops at
// the value at `target` and notes its line.
class Reader {
public:
    Reader(TextPosition const& position, std::string_view text, std::optional<std::string> target)
        : position_(position)
        , text_(text)
        , target_(std::move(target)) {}

    Json root;
    std::optional<Failure> failure;
    std::size_t foundLine = 0;

    bool null() { return scalar(nullptr); }
    bool boolean(bool value) { return scalar(value); }
    bool number_integer(Json::number_integer_t value) { return scalar(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return scalar(value); }
    bool number_float(Json::number_float_t value, Json::string_t const& /*text*/) {
        return scalar(value);
    }
    bool string(Json::string_t& value) { return scalar(std::move(value)); }
    bool binary(Json::binary_t& value) { return scalar(Json::binary(std::move(value))); }

    bool start_object(std::size_t /*elements*/) { return open(Json::object()); }
    bool start_array(std::size_t /*elements*/) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(Json::string_t& name) {
        Frame& frame = frames_.back();
        if (building() && frame.container->contains(name)) {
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
        Json* container = nullptr; // building mode only
        bool isArray = false;
        std::size_t count = 0;
        std::string key;
    };

    bool building() const noexcept { return !target_.has_value(); }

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

    // Where a new value goes; null in locating mode.
    Json* place(Json value) {
        if (!building()) {
            return nullptr;
        }
        if (frames_.empty()) {
            root = std::move(value);
            return &root;
        }
        Frame& frame = frames_.back();
        if (frame.isArray) {
            frame.container->push_back(std::move(value));
            return &frame.container->back();
        }
        Json& member = (*frame.container)[frame.key];
        member = std::move(value);
        return &member;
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

    bool scalar(Json value) {
        if (!begin()) {
            return false;
        }
        place(std::move(value));
        end();
        return true;
    }

    bool open(Json container) {
        if (!begin()) {
            return false;
        }
        if (frames_.size() >= JsonDocument::maxDepth) {
            fail(pointer(), "arrays and objects are nested deeper than " +
                                std::to_string(JsonDocument::maxDepth) + " levels");
            return false;
        }
        bool const isArray = container.is_array();
        Json* const slot = place(std::move(container));
        frames_.push_back(Frame{slot, isArray, 0, {}});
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

} // namespace

JsonDocument::JsonDocument(std::string_view text, std::string fileName)
    : text_(text)
    , fileName_(std::move(fileName)) {
    // The parser takes a NUL byte for the end of the text; a model file holds none.
    if (auto const nul = text_.find('\0'); nul != std::string_view::npos) {
        std::string_view const before = text_.substr(0, nul);
        auto const lineStart = before.rfind('\n');
        std::size_t const column = lineStart == std::string_view::npos ? nul + 1 : nul - lineStart;
        throw ModelError(
            fileName_, 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')),
            column, {}, "a NUL byte, which no model file holds");
    }
    TextPosition position;
    Reader reader(position, text_, std::nullopt);
    if (!readEvents(text_, position, reader)) {
        Failure const failure =
            reader.failure.value_or(Failure{position.tokenLine, 0, {}, "the text is no JSON"});
        throw ModelError(fileName_, failure.line, failure.column, failure.pointer, failure.message);
    }
    root_ = std::move(reader.root);
}

std::size_t JsonDocument::lineOf(std::string_view pointer) const {
    TextPosition position;
    Reader reader(position, text_, std::string(pointer));
    readEvents(text_, position, reader);
    return reader.foundLine;
}

ModelError JsonDocument::errorAt(std::string pointer, std::string message) const {
    std::size_t const line = lineOf(pointer);
    return ModelError(fileName_, line, 0, std::move(pointer), std::move(message));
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
