#include "DbIterator.h"

#include "DbNodeFilter.h"

DbIterator::~DbIterator() = default;

bool DbIterator::next() {
    while (!done_ && advance()) {
        if (filter_ == nullptr || filter_->apply(current())) {
            return true;
        }
    }
    done_ = true;
    return false;
}
