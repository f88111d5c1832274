#include "RWxmsg.h"

#include <utility>

RWxmsg::RWxmsg(RWMessage message)
    : message_(std::move(message)) {}

RWxmsg::~RWxmsg() = default;

char const* RWxmsg::what() const noexcept {
    return message_.str().c_str();
}
