#include "RWClassicCString.h"

RWClassicCString::RWClassicCString(char const* text)
    : text_(text != nullptr ? text : "") {}

RWClassicCString::RWClassicCString(std::string_view text)
    : text_(text) {}
