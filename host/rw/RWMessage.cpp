#include "RWMessage.h"

#include <string_view>

RWMessage::RWMessage(RWMsgId id, std::initializer_list<std::size_t> args)
    : id_(id) {
    std::string_view const format = id.format();
    text_.reserve(format.size() + 16 * args.size());
    for (std::size_t i = 0; i < format.size(); ++i) {
        char const c = format[i];
        bool const placeholder =
            c == '%' && i + 1 < format.size() && format[i + 1] >= '1' && format[i + 1] <= '9';
        auto const arg = placeholder ? static_cast<std::size_t>(format[i + 1] - '1') : 0;
        if (!placeholder || arg >= args.size()) {
            text_ += c;
            continue;
        }
        text_ += std::to_string(*(args.begin() + arg));
        ++i;
    }
}
