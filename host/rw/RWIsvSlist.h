/// \file
/// RWIsvSlist: an intrusive singly linked list.
#pragma once

#include "RWExport.h"
#include "RWIsvSlink.h"

#include <cstddef>

/// A singly linked list of links that its user owns: the list threads them and never allocates
/// or deletes a link, so destroying or re-initialising it leaves the links to their owner.
/// Appending and inserting after a known link are O(1); positional access with at(i) walks i
/// links.
class RW_EXPORT RWIsvSlist {
public:
    RWIsvSlist() noexcept = default;
    RWIsvSlist(RWIsvSlist const&) = delete;
    RWIsvSlist& operator=(RWIsvSlist const&) = delete;
    ~RWIsvSlist() = default;

    /// Empties the list without touching the links it held.
    void init() noexcept {
        head_.next_ = nullptr;
        last_ = &head_;
        count_ = 0;
    }

    /// The number of links; constant time.
    std::size_t entries() const noexcept { return count_; }
    /// True when the list holds no link.
    bool isEmpty() const noexcept { return count_ == 0; }

    /// The first link, or null when the list is empty; follow RWIsvSlink::next() from there.
    RWIsvSlink* firstLink() const noexcept { return head_.next_; }
    /// The last link, or null when the list is empty.
    RWIsvSlink* lastLink() const noexcept { return count_ == 0 ? nullptr : last_; }

    /// The link at position `i`; throws RWBoundsErr when `i` is not below entries().
    RWIsvSlink* at(std::size_t i) const;

    /// Puts `link` at the end.
    void append(RWIsvSlink* link) noexcept { insertAfterLink(last_, link); }
    /// Puts `link` at the front.
    void prepend(RWIsvSlink* link) noexcept { insertAfterLink(&head_, link); }
    /// Puts `link` right after `where`, a link of this list.
    void insertAfterLink(RWIsvSlink* where, RWIsvSlink* link) noexcept {
        link->next_ = where->next_;
        where->next_ = link;
        if (where == last_) {
            last_ = link;
        }
        ++count_;
    }
    /// Puts at the end the run of `count` links from `first` to `last`, each of which already
    /// points at the next; what `last` points at is dropped. Constant time, however long the
    /// run, so that links made in order need no second pass to be chained.
    void appendRun(RWIsvSlink& first, RWIsvSlink& last, std::size_t count) noexcept {
        last_->next_ = &first;
        last.next_ = nullptr;
        last_ = &last;
        count_ += count;
    }

private:
    RWIsvSlink head_;
    RWIsvSlink* last_ = &head_;
    std::size_t count_ = 0;
};
