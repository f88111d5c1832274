/// \file
/// RWIsvSlink: a link of an intrusive singly linked list.
#pragma once

class RWIsvSlist;

/// The link that an element of an RWIsvSlist embeds, by deriving from it. A link belongs to at
/// most one list at a time; the list only threads links, it never allocates or deletes one.
class RWIsvSlink {
public:
    RWIsvSlink() = default;
    /// A link made ahead of its list, already pointing at the link that will follow it; a
    /// list takes such a run with RWIsvSlist::appendRun.
    explicit RWIsvSlink(RWIsvSlink* next) noexcept
        : next_(next) {}
    RWIsvSlink(RWIsvSlink const&) = delete;
    RWIsvSlink& operator=(RWIsvSlink const&) = delete;

    /// The link after this one in its list, or null at the end.
    RWIsvSlink* next() const noexcept { return next_; }

private:
    friend class RWIsvSlist;
    RWIsvSlink* next_ = nullptr;
};
