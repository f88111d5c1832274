// RWxmsg: the root of the class library's exceptions.
#pragma once

#include "RWExport.h"
#include "RWMessage.h"

#include <exception>

/// An exception that carries a catalogued message; what() is the message's text.
class RW_EXPORT RWxmsg : public std::exception {
public:
    explicit RWxmsg(RWMessage message);
    ~RWxmsg() override;

    char const* what() const noexcept override;
    RWMessage const& message() const noexcept { return message_; }

private:
    RWMessage message_;
};
