// RWIsvSlist: an intrusive singly linked list.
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
    void init() noexcept;

    std::size_t entries() const noexcept { return count_; }
    bool isEmpty() const noexcept { return count_ == 0; }

    /// The first link, or null when the list is empty; follow RWIsvSlink::next() from there.
    RWIsvSlink* firstLink() const noexcept { return head_.next_; }
    /// The last link, or null when the list is empty.
    RWIsvSlink* lastLink() const noexcept { return count_ == 0 ? nullptr : last_; }

    /// The link at position `i`; throws RWBoundsErr when `i` is not below entries().
    RWIsvSlink* at(std::size_t i) const;

    /// Puts `link` at the end / at the front.
    void append(RWIsvSlink* link) noexcept;
    void prepend(RWIsvSlink* link) noexcept;
    /// Puts `link` right after `where`, a link of this list.
    void insertAfterLink(RWIsvSlink* where, RWIsvSlink* link) noexcept;

private:
    RWIsvSlink head_;
    RWIsvSlink* last_ = &head_;
    std::size_t count_ = 0;
};
