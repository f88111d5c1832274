// RWMsgId: the identity of a message in the class library's catalogue.
#pragma once

/// A catalogued message: its key and its format. The format names its arguments %1, %2, ... in
/// the order in which an RWMessage receives them. Message ids are constants of the library, so
/// an id is a pair of pointers to static text and is copied freely.
class RWMsgId {
public:
    constexpr RWMsgId(char const* key, char const* format) noexcept
        : key_(key)
        , format_(format) {}

    constexpr char const* key() const noexcept { return key_; }
    constexpr char const* format() const noexcept { return format_; }

private:
    char const* key_;
    char const* format_;
};
