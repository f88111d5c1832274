/// \file
/// RWxmsg: the root of the class library's exceptions.
#pragma once

#include "RWExport.h"
#include "RWMessage.h"

#include <exception>

/// An exception that carries a catalogued message; what() is the message's text.
class RW_EXPORT RWxmsg : public std::exception {
public:
    /// An exception that reports `message`.
    explicit RWxmsg(RWMessage message);
    ~RWxmsg() override;

    /// The message's text; valid as long as the exception.
    char const* what() const noexcept override;
    /// The message, with its id, for a caller that tells errors apart.
    RWMessage const& message() const noexcept { return message_; }

private:
    RWMessage message_;
};
