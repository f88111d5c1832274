#include "StepFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace kawm::demo::ifc {
namespace {

using Kind = StepValue::Kind;

constexpr std::string_view magic = "ISO-10303-21";
constexpr std::string_view endMagic = "END-ISO-10303-21";
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
// The deepest nesting of lists and typed values in one record.
constexpr std::size_t maxDepth = 32;

bool isBlank(char c) noexcept {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}
bool isDigit(char c) noexcept {
    return c >= '0' && c <= '9';
}
bool isNameStart(char c) noexcept {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '!';
}
bool isNameChar(char c) noexcept {
    return isNameStart(c) || isDigit(c) || c == '-';
}

// What the scan of a record's parameters stops at: the quote of a string, the slash that may
// begin a comment, and the semicolon that ends the record.
constexpr std::array<bool, 256> stops = [] {
    std::array<bool, 256> table{};
    table[static_cast<unsigned char>('\'')] = true;
    table[static_cast<unsigned char>('/')] = true;
    table[static_cast<unsigned char>(';')] = true;
    return table;
}();

// The position of the first character at or after `at` that is neither blank nor in a comment.
// Where a comment does not end, the position of its "/*", and `unended` is set.
std::size_t pastBlanks(std::string_view text, std::size_t at, bool& unended) noexcept {
    unended = false;
    while (at < text.size()) {
        char const c = text[at];
        if (isBlank(c)) {
            ++at;
        } else if (c == '/' && at + 1 < text.size() && text[at + 1] == '*') {
            std::size_t const end = text.find("*/", at + 2);
            if (end == std::string_view::npos) {
                unended = true;
                return at;
            }
            at = end + 2;
        } else {
            break;
        }
    }
    return at;
}

std::string quoteName(std::string_view name) {
    return ModelError::quote(name, 64);
}

void appendUtf8(std::string& out, char32_t code) {
    if (code >= 0xd800 && code <= 0xdfff) {
        code = 0xfffd;
    }
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xc0 | (code >> 6U));
        out += static_cast<char>(0x80 | (code & 0x3fU));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xe0 | (code >> 12U));
        out += static_cast<char>(0x80 | ((code >> 6U) & 0x3fU));
        out += static_cast<char>(0x80 | (code & 0x3fU));
    } else if (code < 0x110000) {
        out += static_cast<char>(0xf0 | (code >> 18U));
        out += static_cast<char>(0x80 | ((code >> 12U) & 0x3fU));
        out += static_cast<char>(0x80 | ((code >> 6U) & 0x3fU));
        out += static_cast<char>(0x80 | (code & 0x3fU));
    } else {
        appendUtf8(out, 0xfffd);
    }
}

int hexValue(char c) noexcept {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// The value of the `digits` hexadecimal digits at the start of `text`, or -1.
std::int64_t hexAt(std::string_view text, std::size_t digits) noexcept {
    if (text.size() < digits) {
        return -1;
    }
    std::int64_t value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        int const digit = hexValue(text[i]);
        if (digit < 0) {
            return -1;
        }
        value = value * 16 + digit;
    }
    return value;
}

// Appends the characters of the \X2\ or \X4\ escape that `escape` begins with, its units
// of 4 or 8 hexadecimal digits up to the \X0\ that ends it; the number of bytes it takes.
std::size_t appendWide(std::string& out, std::string_view escape) {
    std::size_t const digits = escape[2] == '2' ? 4 : 8;
    std::size_t j = 4;
    char32_t high = 0;
    for (std::int64_t unit = 0; (unit = hexAt(escape.substr(j), digits)) >= 0; j += digits) {
        auto const code = static_cast<char32_t>(unit);
        if (code >= 0xd800 && code <= 0xdbff) {
            high = code;
            continue;
        }
        if (code >= 0xdc00 && code <= 0xdfff && high != 0) {
            appendUtf8(out, 0x10000 + ((high - 0xd800) << 10U) + (code - 0xdc00));
        } else {
            appendUtf8(out, code);
        }
        high = 0;
    }
    return escape.substr(j).starts_with("\\X0\\") ? j + 4 : j;
}

} // namespace

// Walks the text: blanks, comments, keywords, records. Each step throws at the first fault.
class StepFile::Scanner {
public:
    Scanner(StepFile& file, KindOf kindOf) noexcept
        : file_(file)
        , text_(file.text_)
        , kindOf_(kindOf) {}

    void scan() {
        if (text_.starts_with(byteOrderMark)) {
            at_ = byteOrderMark.size();
        }
        skipBlanks();
        if (!takeKeyword(magic)) {
            file_.fail(at_, "not a STEP physical file: it does not begin with ISO-10303-21;");
        }
        expect(';', "after ISO-10303-21");
        skipBlanks();
        if (!takeKeyword("HEADER")) {
            file_.fail(at_, "expected HEADER; after ISO-10303-21;");
        }
        expect(';', "after HEADER");
        header();
        bool data = false;
        while (true) {
            skipBlanks();
            if (takeKeyword(endMagic)) {
                expect(';', "after END-ISO-10303-21");
                break;
            }
            if (at_ >= text_.size()) {
                file_.fail(at_, "the file ends before END-ISO-10303-21;");
            }
            if (!takeKeyword("DATA")) {
                file_.fail(at_, "expected DATA; or END-ISO-10303-21;");
            }
            skipBlanks();
            if (peek() == '(') {
                skipParameters(at_); // a named data section's parameters
            }
            expect(';', "after DATA");
            dataSection();
            data = true;
        }
        skipBlanks();
        if (at_ < text_.size()) {
            file_.fail(at_, "text after END-ISO-10303-21;");
        }
        if (!data) {
            file_.fail(at_, "the file has no DATA section");
        }
        if (file_.schema_.empty()) {
            file_.fail(0, "the header has no FILE_SCHEMA");
        }
    }

private:
    char peek() const noexcept { return at_ < text_.size() ? text_[at_] : '\0'; }

    void skipBlanks() {
        bool unended = false;
        at_ = pastBlanks(text_, at_, unended);
        if (unended) {
            file_.fail(at_, "a comment that does not end: the file is cut short");
        }
    }

    bool takeKeyword(std::string_view keyword) noexcept {
        if (text_.substr(at_, keyword.size()) != keyword) {
            return false;
        }
        std::size_t const after = at_ + keyword.size();
        if (after < text_.size() && isNameChar(text_[after])) {
            return false;
        }
        at_ = after;
        return true;
    }

    void expect(char c, char const* where) {
        skipBlanks();
        if (peek() != c) {
            file_.fail(at_, std::string("expected '") + c + "' " + where);
        }
        ++at_;
    }

    std::string_view name() {
        std::size_t const begin = at_;
        if (!isNameStart(peek())) {
            file_.fail(at_, "expected an entity name");
        }
        while (at_ < text_.size() && isNameChar(text_[at_])) {
            ++at_;
        }
        return text_.substr(begin, at_ - begin);
    }

    // The header's entities up to ENDSEC; FILE_SCHEMA's first name is kept.
    void header() {
        while (true) {
            skipBlanks();
            if (takeKeyword("ENDSEC")) {
                expect(';', "after ENDSEC");
                return;
            }
            if (at_ >= text_.size()) {
                file_.fail(at_, "the file ends inside its header");
            }
            std::string_view const entity = name();
            skipBlanks();
            if (peek() != '(') {
                file_.fail(at_, "expected '(' after " + quoteName(entity));
            }
            std::size_t const open = at_;
            skipParameters(open);
            if (entity == "FILE_SCHEMA") {
                readSchema(open);
            }
            expect(';', "after a header entity");
        }
    }

    void readSchema(std::size_t open) {
        Record const record{0, static_cast<std::uint32_t>(open), 0};
        StepValues const values = file_.parameters(record);
        std::size_t const list = StepValues::first(0);
        if (list >= values.root().end || values[list].kind != Kind::list ||
            values.count(list) == 0 || values[StepValues::first(list)].kind != Kind::string) {
            file_.fail(open, "FILE_SCHEMA names no schema");
        }
        StepValue const& schema = values[StepValues::first(list)];
        file_.schema_ = schema.text;
        file_.schemaOffset_ = static_cast<std::uint32_t>(open);
    }

    // From the parenthesis at `open` to the semicolon that follows the parameters (left
    // unread): skips strings and comments, which may hold anything.
    void skipParameters(std::size_t open) {
        std::size_t i = open;
        std::size_t const size = text_.size();
        while (true) {
            while (i < size && !stops[static_cast<unsigned char>(text_[i])]) {
                ++i;
            }
            if (i >= size) {
                file_.fail(open, "the record that begins here does not end: the file is cut "
                                 "short");
            }
            char const c = text_[i];
            if (c == ';') {
                at_ = i;
                return;
            }
            if (c == '\'') {
                std::size_t const close = text_.find('\'', i + 1);
                if (close == std::string_view::npos) {
                    file_.fail(i, "a string that does not end: the file is cut short");
                }
                i = close + 1; // a doubled quote is two strings in a row
            } else if (i + 1 < size && text_[i + 1] == '*') {
                std::size_t const end = text_.find("*/", i + 2);
                if (end == std::string_view::npos) {
                    file_.fail(i, "a comment that does not end: the file is cut short");
                }
                i = end + 2;
            } else {
                ++i;
            }
        }
    }

    std::uint64_t instanceName() {
        std::size_t const begin = at_;
        ++at_; // '#'
        std::uint64_t id = 0;
        auto const [end, error] =
            std::from_chars(text_.data() + at_, text_.data() + text_.size(), id);
        if (error == std::errc::result_out_of_range) {
            file_.fail(begin, "an instance name out of range");
        }
        if (error != std::errc() || end == text_.data() + at_) {
            file_.fail(begin, "expected digits after '#'");
        }
        at_ = static_cast<std::size_t>(end - text_.data());
        return id;
    }

    void dataSection() {
        while (true) {
            skipBlanks();
            if (takeKeyword("ENDSEC")) {
                expect(';', "after ENDSEC");
                return;
            }
            if (at_ >= text_.size()) {
                file_.fail(at_, "the file ends inside a DATA section: it is cut short, or lacks "
                                "ENDSEC; and END-ISO-10303-21;");
            }
            if (peek() != '#') {
                file_.fail(at_, "expected a record (#N = ...;) or ENDSEC;");
            }
            record();
        }
    }

    void record() {
        std::size_t const begin = at_;
        std::uint64_t const id = instanceName();
        expect('=', "after the instance name");
        skipBlanks();
        std::uint16_t kind = 0;
        if (peek() != '(') { // else a complex instance, never kept
            std::string_view const entity = name();
            kind = kindOf_(entity);
            skipBlanks();
            if (peek() != '(') {
                file_.fail(at_, "expected '(' after " + quoteName(entity));
            }
        }
        std::size_t const open = at_;
        skipParameters(open);
        ++at_; // ';'
        file_.markExisting(id, begin);
        ++file_.recordCount_;
        if (kind != 0) {
            file_.records_.push_back(Record{id, static_cast<std::uint32_t>(open), kind});
        }
    }

    StepFile& file_;
    std::string_view text_;
    KindOf kindOf_;
    std::size_t at_ = 0;
};

// Reads one record's parameters into the file's buffer.
class StepFile::ParameterReader {
public:
    ParameterReader(StepFile const& file, std::vector<StepValue>& out) noexcept
        : file_(file)
        , text_(file.text_)
        , out_(out) {}

    void read(std::size_t open) {
        at_ = open;
        out_.clear();
        list(0);
    }

private:
    char peek() const noexcept { return at_ < text_.size() ? text_[at_] : '\0'; }

    // The scan found every comment of a record to end.
    void skipBlanks() {
        bool unended = false;
        at_ = pastBlanks(text_, at_, unended);
    }

    StepValue& push(Kind kind) {
        StepValue& value = out_.emplace_back();
        value.kind = kind;
        value.offset = static_cast<std::uint32_t>(at_);
        return value;
    }

    // The list whose parenthesis is at at_.
    void list(std::size_t depth) {
        if (depth > maxDepth) {
            file_.fail(at_, "lists nested deeper than " + std::to_string(maxDepth) + " levels");
        }
        std::size_t const index = out_.size();
        push(Kind::list);
        ++at_;
        skipBlanks();
        if (peek() == ')') {
            ++at_;
            out_[index].end = static_cast<std::uint32_t>(out_.size());
            return;
        }
        while (true) {
            value(depth);
            skipBlanks();
            char const c = peek();
            ++at_;
            if (c == ')') {
                break;
            }
            if (c != ',') {
                file_.fail(at_ - 1, "expected ',' or ')' between parameters");
            }
            skipBlanks();
        }
        out_[index].end = static_cast<std::uint32_t>(out_.size());
    }

    void value(std::size_t depth) {
        char const c = peek();
        switch (c) {
        case '$':
            push(Kind::unset);
            ++at_;
            return;
        case '*':
            push(Kind::derived);
            ++at_;
            return;
        case '#':
            reference();
            return;
        case '\'':
            string();
            return;
        case '.':
            enumeration();
            return;
        case '"':
            binary();
            return;
        case '(':
            list(depth + 1);
            return;
        default:
            break;
        }
        if (isDigit(c) || c == '+' || c == '-') {
            number();
            return;
        }
        if (isNameStart(c)) {
            typed(depth);
            return;
        }
        file_.fail(at_, at_ >= text_.size()
                            ? std::string("the record is cut short")
                            : "unexpected " + ModelError::quote(text_.substr(at_, 1)) +
                                  " in a record's parameters");
    }

    void reference() {
        StepValue& value = push(Kind::reference);
        ++at_;
        auto const [end, error] =
            std::from_chars(text_.data() + at_, text_.data() + text_.size(), value.reference);
        if (error == std::errc::result_out_of_range) {
            file_.fail(value.offset, "an instance name out of range");
        }
        if (error != std::errc() || end == text_.data() + at_) {
            file_.fail(value.offset, "expected digits after '#'");
        }
        at_ = static_cast<std::size_t>(end - text_.data());
    }

    void string() {
        StepValue& value = push(Kind::string);
        std::size_t const begin = ++at_;
        while (true) {
            std::size_t const close = text_.find('\'', at_);
            if (close == std::string_view::npos) {
                file_.fail(value.offset, "a string that does not end");
            }
            at_ = close + 1;
            if (peek() != '\'') {
                break;
            }
            ++at_; // a doubled quote stands for one
        }
        value.text = text_.substr(begin, at_ - 1 - begin);
    }

    void enumeration() {
        StepValue& value = push(Kind::enumeration);
        std::size_t const begin = ++at_;
        while (at_ < text_.size() && isNameChar(text_[at_])) {
            ++at_;
        }
        if (at_ == begin || peek() != '.') {
            file_.fail(value.offset, "expected an enumeration .NAME.");
        }
        value.text = text_.substr(begin, at_ - begin);
        ++at_;
    }

    void binary() {
        StepValue& value = push(Kind::binary);
        std::size_t const begin = ++at_;
        while (at_ < text_.size() && hexValue(text_[at_]) >= 0) {
            ++at_;
        }
        if (peek() != '"') {
            file_.fail(value.offset, "expected a binary \"0...\"");
        }
        value.text = text_.substr(begin, at_ - begin);
        ++at_;
    }

    void number() {
        StepValue& value = push(Kind::integer);
        std::size_t begin = at_;
        if (text_[begin] == '+') {
            ++begin;
        }
        std::size_t end = begin + (begin < text_.size() && text_[begin] == '-' ? 1 : 0);
        bool real = false;
        while (end < text_.size()) {
            char const c = text_[end];
            if (c == '.' || c == 'E' || c == 'e') {
                real = true;
                if ((c == 'E' || c == 'e') && end + 1 < text_.size() &&
                    (text_[end + 1] == '+' || text_[end + 1] == '-')) {
                    ++end;
                }
            } else if (!isDigit(c)) {
                break;
            }
            ++end;
        }
        char const* const first = text_.data() + begin;
        char const* const last = text_.data() + end;
        std::from_chars_result result{};
        if (real) {
            value.kind = Kind::real;
            result = std::from_chars(first, last, value.real);
            if (result.ec == std::errc() && !std::isfinite(value.real)) {
                result.ec = std::errc::result_out_of_range;
            }
        } else {
            result = std::from_chars(first, last, value.integer);
        }
        if (result.ec == std::errc::result_out_of_range) {
            file_.fail(value.offset,
                       "a number out of range: " +
                           ModelError::quote(text_.substr(value.offset, end - value.offset)));
        }
        if (result.ec != std::errc() || result.ptr != last) {
            file_.fail(value.offset,
                       "a malformed number: " +
                           ModelError::quote(text_.substr(value.offset, end - value.offset)));
        }
        at_ = end;
    }

    void typed(std::size_t depth) {
        if (depth + 1 > maxDepth) {
            file_.fail(at_, "values nested deeper than " + std::to_string(maxDepth) + " levels");
        }
        std::size_t const index = out_.size();
        StepValue& value = push(Kind::typed);
        std::size_t const begin = at_;
        while (at_ < text_.size() && isNameChar(text_[at_])) {
            ++at_;
        }
        value.text = text_.substr(begin, at_ - begin);
        skipBlanks();
        if (peek() != '(') {
            file_.fail(at_, "expected '(' after the type name " + quoteName(value.text));
        }
        ++at_;
        skipBlanks();
        this->value(depth + 1);
        skipBlanks();
        if (peek() != ')') {
            file_.fail(at_, "expected ')' after a typed value");
        }
        ++at_;
        out_[index].end = static_cast<std::uint32_t>(out_.size());
    }

    StepFile const& file_;
    std::string_view text_;
    std::vector<StepValue>& out_;
    std::size_t at_ = 0;
};

StepFile::StepFile(std::string_view text, std::string fileName, KindOf kindOf)
    : text_(text)
    , fileName_(std::move(fileName))
    , denseLimit_(8 * static_cast<std::uint64_t>(text.size()) + 64) {
    if (text.size() > maxSize) {
        throw ModelError(fileName_, 0, 0, {},
                         "the file is larger than " + std::to_string(maxSize) +
                             " bytes, the most the STEP reader reads");
    }
    Scanner(*this, kindOf).scan();
    std::sort(sparseTaken_.begin(), sparseTaken_.end());
    indexRecords();
}

void StepFile::markExisting(std::uint64_t id, std::size_t offset) {
    if (id < denseLimit_) {
        std::size_t const word = id / 64;
        std::uint64_t const bit = std::uint64_t{1} << (id % 64);
        if (word >= taken_.size()) {
            taken_.resize(std::max<std::size_t>(word + 1, 2 * taken_.size()), 0);
        }
        if ((taken_[word] & bit) != 0) {
            fail(offset, "instance #" + std::to_string(id) + " is given twice");
        }
        taken_[word] |= bit;
        return;
    }
    sparseTaken_.push_back(id); // duplicates are found once they are sorted
}

void StepFile::indexRecords() {
    for (std::size_t i = 1; i < sparseTaken_.size(); ++i) {
        if (sparseTaken_[i] == sparseTaken_[i - 1]) {
            throw ModelError(fileName_, 0, 0, {},
                             "instance #" + std::to_string(sparseTaken_[i]) + " is given twice");
        }
    }
    std::uint64_t maxId = 0;
    for (Record const& record : records_) {
        maxId = std::max(maxId, record.id);
    }
    if (maxId <= 4 * static_cast<std::uint64_t>(records_.size()) + 1024) {
        byId_.assign(static_cast<std::size_t>(maxId) + 1, 0);
        for (std::size_t i = 0; i < records_.size(); ++i) {
            byId_[static_cast<std::size_t>(records_[i].id)] = static_cast<std::uint32_t>(i + 1);
        }
        return;
    }
    sorted_.resize(records_.size());
    for (std::size_t i = 0; i < records_.size(); ++i) {
        sorted_[i] = static_cast<std::uint32_t>(i);
    }
    std::sort(sorted_.begin(), sorted_.end(),
              [this](std::uint32_t a, std::uint32_t b) { return records_[a].id < records_[b].id; });
}

StepFile::Record const* StepFile::find(std::uint64_t id) const noexcept {
    if (sorted_.empty()) {
        if (id >= byId_.size() || byId_[static_cast<std::size_t>(id)] == 0) {
            return nullptr;
        }
        return &records_[byId_[static_cast<std::size_t>(id)] - 1];
    }
    auto const found = std::lower_bound(
        sorted_.begin(), sorted_.end(), id,
        [this](std::uint32_t i, std::uint64_t wanted) { return records_[i].id < wanted; });
    return found != sorted_.end() && records_[*found].id == id ? &records_[*found] : nullptr;
}

bool StepFile::exists(std::uint64_t id) const noexcept {
    if (id < denseLimit_) {
        std::size_t const word = id / 64;
        return word < taken_.size() && (taken_[word] & (std::uint64_t{1} << (id % 64))) != 0;
    }
    return std::binary_search(sparseTaken_.begin(), sparseTaken_.end(), id);
}

StepValues StepFile::parameters(Record const& record) const {
    ParameterReader(*this, values_).read(record.offset);
    return StepValues(values_);
}

std::string StepFile::decodeString(StepValue const& value) const {
    std::string_view const raw = value.text;
    std::string out;
    out.reserve(raw.size());
    // \S\ shifts a character into the upper half of the code page that \P?\ chose, which
    // only ISO 8859-1 maps to the same code points; the others are taken as it too.
    for (std::size_t i = 0; i < raw.size();) {
        char const c = raw[i];
        if (c == '\'') {
            out += '\''; // of a doubled quote
            i += 2;
            continue;
        }
        if (c != '\\') {
            out += c;
            ++i;
            continue;
        }
        std::string_view const rest = raw.substr(i);
        if (rest.starts_with("\\\\")) {
            out += '\\';
            i += 2;
        } else if (rest.starts_with("\\S\\") && rest.size() > 3) {
            appendUtf8(out, static_cast<unsigned char>(rest[3]) + 0x80U);
            i += 4;
        } else if (rest.size() >= 4 && rest[1] == 'P' && rest[3] == '\\') {
            i += 4; // a code page
        } else if (rest.starts_with("\\X\\") && hexAt(rest.substr(3), 2) >= 0) {
            appendUtf8(out, static_cast<char32_t>(hexAt(rest.substr(3), 2)));
            i += 5;
        } else if (rest.starts_with("\\X2\\") || rest.starts_with("\\X4\\")) {
            i += appendWide(out, rest);
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

std::size_t StepFile::lineAt(std::size_t offset) const noexcept {
    offset = std::min(offset, text_.size());
    return 1 + static_cast<std::size_t>(std::count(
                   text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

ModelError StepFile::errorAt(std::size_t offset, std::string message) const {
    return ModelError(fileName_, lineAt(offset), 0, {}, std::move(message));
}

void StepFile::fail(std::size_t offset, std::string message) const {
    throw errorAt(offset, std::move(message));
}

std::string StepFile::typeNameOf(std::uint64_t id) const {
    if (!exists(id)) {
        return {};
    }
    std::string const label = '#' + std::to_string(id);
    for (std::size_t at = text_.find(label); at != std::string_view::npos;
         at = text_.find(label, at + 1)) {
        std::size_t i = at + label.size();
        if (i < text_.size() && isDigit(text_[i])) {
            continue;
        }
        while (i < text_.size() && isBlank(text_[i])) {
            ++i;
        }
        if (i >= text_.size() || text_[i] != '=') {
            continue;
        }
        ++i;
        while (i < text_.size() && isBlank(text_[i])) {
            ++i;
        }
        std::size_t const begin = i;
        while (i < text_.size() && isNameChar(text_[i])) {
            ++i;
        }
        return i > begin ? std::string(text_.substr(begin, i - begin)) : "a complex instance";
    }
    return {};
}

} // namespace kawm::demo::ifc
