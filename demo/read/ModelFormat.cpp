#include "ModelFormat.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace kawm::demo {
namespace {

constexpr std::string_view glbMagic = "glTF";
constexpr std::string_view stepHeader = "ISO-10303-21;";
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

bool isBlank(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// `text` without its leading blanks and, where `comments`, STEP comments (/* ... */).
std::string_view skipBlanks(std::string_view text, bool comments) noexcept {
    while (true) {
        auto const first = std::find_if_not(text.begin(), text.end(), isBlank);
        text.remove_prefix(static_cast<std::size_t>(first - text.begin()));
        if (!comments || !text.starts_with("/*")) {
            return text;
        }
        auto const end = text.find("*/", 2);
        if (end == std::string_view::npos) {
            return {};
        }
        text.remove_prefix(end + 2);
    }
}

// Skims the top level of a JSON object for the first member named "asset" or "format", reading
// no more than it must: the format that member says, or none where the text breaks off first.
class JsonSkimmer {
public:
    explicit JsonSkimmer(std::string_view text) noexcept
        : text_(text) {}

    std::optional<ModelFormat> skim() noexcept {
        if (!take('{')) {
            return std::nullopt;
        }
        while (true) {
            std::optional<std::string_view> const name = string();
            if (!name || !take(':')) {
                return std::nullopt;
            }
            if (*name == "asset") {
                return ModelFormat::gltf;
            }
            if (*name == "format") {
                return ModelFormat::kawm;
            }
            if (!skipValue() || !take(',')) {
                return std::nullopt;
            }
        }
    }

private:
    bool take(char c) noexcept {
        text_ = skipBlanks(text_, false);
        if (text_.empty() || text_.front() != c) {
            return false;
        }
        text_.remove_prefix(1);
        return true;
    }

    // A string's raw contents, escapes left as they are: a member name with an escape is none
    // of the two looked for.
    std::optional<std::string_view> string() noexcept {
        if (!take('"')) {
            return std::nullopt;
        }
        for (std::size_t i = 0; i < text_.size(); ++i) {
            if (text_[i] == '\\') {
                ++i;
            } else if (text_[i] == '"') {
                std::string_view const contents = text_.substr(0, i);
                text_.remove_prefix(i + 1);
                return contents;
            }
        }
        return std::nullopt;
    }

    // Skips one value, nested ones included, up to the ',' or '}' after it.
    bool skipValue() noexcept {
        std::size_t depth = 0;
        text_ = skipBlanks(text_, false);
        while (!text_.empty()) {
            char const c = text_.front();
            if (c == '"') {
                if (!string()) {
                    return false;
                }
                continue;
            }
            if (depth == 0 && (c == ',' || c == '}')) {
                return true;
            }
            if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (depth == 0) {
                    return false;
                }
                --depth;
            }
            text_.remove_prefix(1);
        }
        return false;
    }

    std::string_view text_;
};

bool endsWith(std::string_view name, std::string_view extension) noexcept {
    return name.size() >= extension.size() &&
           std::equal(extension.begin(), extension.end(), name.end() - extension.size(),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

ModelFormat formatByName(std::string_view fileName) noexcept {
    if (endsWith(fileName, ".ifc")) {
        return ModelFormat::ifc;
    }
    if (endsWith(fileName, ".gltf")) {
        return ModelFormat::gltf;
    }
    if (endsWith(fileName, ".glb")) {
        return ModelFormat::glb;
    }
    return ModelFormat::kawm;
}

} // namespace

ModelFormat recogniseFormat(std::string_view bytes, std::string_view fileName) {
    if (bytes.starts_with(glbMagic)) {
        return ModelFormat::glb;
    }
    // A text of either kind may begin with a byte-order mark, which its reader passes over.
    if (bytes.starts_with(byteOrderMark)) {
        bytes.remove_prefix(byteOrderMark.size());
    }
    if (skipBlanks(bytes, true).starts_with(stepHeader)) {
        return ModelFormat::ifc;
    }
    return JsonSkimmer(bytes).skim().value_or(formatByName(fileName));
}

char const* formatName(ModelFormat format) noexcept {
    switch (format) {
    case ModelFormat::kawm:
        break;
    case ModelFormat::ifc:
        return "ifc";
    case ModelFormat::gltf:
        return "gltf";
    case ModelFormat::glb:
        return "glb";
    }
    return "kawm-model";
}

} // namespace kawm::demo
