#include "RWIsvSlist.h"

#include "RWThrow.h"
#include "RWToolMessages.h"

RWIsvSlink* RWIsvSlist::at(std::size_t i) const {
    if (i >= count_) {
        RWThrow(RWBoundsErr(RWMessage(RWTOOL_INDEXERR(), {i, count_})));
    }
    RWIsvSlink* link = head_.next_;
    for (; i > 0; --i) {
        link = link->next_;
    }
    return link;
}
