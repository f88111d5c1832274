/// \file
/// RWMessage: a catalogued message with its arguments filled in.
#pragma once

#include "RWExport.h"
#include "RWMsgId.h"

#include <cstddef>
#include <initializer_list>
#include <string>

/// The text of a message id whose %1, %2, ... are replaced by the given arguments, in order. A
/// placeholder without an argument stays as it is written.
class RW_EXPORT RWMessage {
public:
    /// The text of `id` with `args` filled in, made once, here.
    RWMessage(RWMsgId id, std::initializer_list<std::size_t> args);

    /// The catalogued message this one fills in.
    RWMsgId id() const noexcept { return id_; }
    /// The text, arguments filled in.
    std::string const& str() const noexcept { return text_; }

private:
    RWMsgId id_;
    std::string text_;
};
