#include "RWIsvSlist.h"

#include "RWThrow.h"
#include "RWToolMessages.h"

void RWIsvSlist::init() noexcept {
    head_.next_ = nullptr;
    last_ = &head_;
    count_ = 0;
}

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

void RWIsvSlist::append(RWIsvSlink* link) noexcept {
    insertAfterLink(last_, link);
}

void RWIsvSlist::prepend(RWIsvSlink* link) noexcept {
    insertAfterLink(&head_, link);
}

void RWIsvSlist::insertAfterLink(RWIsvSlink* where, RWIsvSlink* link) noexcept {
    link->next_ = where->next_;
    where->next_ = link;
    if (where == last_) {
        last_ = link;
    }
    ++count_;
}
