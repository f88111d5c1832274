#include "RWBoundsErr.h"

#include <utility>

RWBoundsErr::RWBoundsErr(RWMessage message)
    : RWxmsg(std::move(message)) {}

RWBoundsErr::~RWBoundsErr() = default;
