#include "ModelName.h"

#include "Utf8.h"

namespace kawm::demo::model_name {

bool isLegal(std::string_view text) noexcept {
    if (text.empty() || text.size() > maxBytes) {
        return false;
    }
    while (!text.empty()) {
        utf8::Character const c = utf8::first(text);
        if (c.length == 0 || utf8::isControl(c.code)) {
            return false;
        }
        text.remove_prefix(c.length);
    }
    return true;
}

std::string make(std::string_view text) {
    constexpr std::string_view replacement = "\xEF\xBF\xBD"; // U+FFFD
    std::string name;
    while (!text.empty()) {
        utf8::Character const c = utf8::first(text);
        bool const blank = (c.code >= '\t' && c.code <= '\r') || c.code == 0x85;
        std::string_view const shown = c.length == 0             ? replacement
                                       : blank                   ? " "
                                       : utf8::isControl(c.code) ? replacement
                                                                 : text.substr(0, c.length);
        text.remove_prefix(c.length == 0 ? 1 : c.length);
        if (name.empty() && shown == " ") {
            continue; // a leading blank
        }
        if (name.size() + shown.size() > maxBytes) {
            break;
        }
        name += shown;
    }
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}

} // namespace kawm::demo::model_name
