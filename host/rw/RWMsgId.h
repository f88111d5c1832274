/// \file
/// RWMsgId: the identity of a message in the class library's catalogue.
#pragma once

/// A catalogued message: its key and its format. The format names its arguments %1, %2, ... in
/// the order in which an RWMessage receives them. Message ids are constants of the library, so
/// an id is a pair of pointers to static text and is copied freely.
class RWMsgId {
public:
    /// Message `key` with text `format`, both static text that the id does not copy.
    constexpr RWMsgId(char const* key, char const* format) noexcept
        : key_(key)
        , format_(format) {}

    /// The key, which names the message in the catalogue.
    constexpr char const* key() const noexcept { return key_; }
    /// The text with its placeholders %1, %2, ...
    constexpr char const* format() const noexcept { return format_; }

private:
    char const* key_;
    char const* format_;
};
