/// \file
/// VoLogicalCollection: a named grouping of world objects that does not place them.
#pragma once

#include "VoExport.h"
#include "VoObj.h"
#include "VoObjMembership.h"

#include <cstddef>
#include <iterator>
#include <memory>

/// Groups world objects, its children, without holding or placing them: an object belongs to
/// any number of logical collections, listed in its `logicalParents`. The two sides are kept in
/// step: addChild and VoObj::addLogicalParent each make the whole link, once. Destroying
/// either side unlinks it from the other. A link is made and unlinked in constant time, plus a
/// walk of the member's own logical collections; the collection finds a member's link through
/// an index of its members, so that world objects keep nothing for the links themselves.
class VO_EXPORT VoLogicalCollection : public VoObj {
public:
    /// The children, in the order they joined; a view that stays valid while the collection
    /// lives and follows its changes.
    class Members {
    public:
        /// Walks the children, first to last; stays valid while its child is a member.
        class Iterator {
        public:
            /// A single pass forward through the links.
            using iterator_category = std::forward_iterator_tag;
            /// A child.
            using value_type = VoObj*;
            /// A distance between two positions.
            using difference_type = std::ptrdiff_t;
            /// What operator-> would give.
            using pointer = VoObj* const*;
            /// What operator* gives: the child's pointer, held by its link.
            using reference = VoObj* const&;

            Iterator() noexcept = default;
            /// The position of `at`, or the end for null.
            explicit Iterator(VoObjMembership const* at) noexcept
                : at_(at) {}
            /// The child at this position.
            reference operator*() const noexcept { return at_->member; }
            /// Moves to the next child.
            Iterator& operator++() noexcept {
                at_ = at_->next;
                return *this;
            }
            /// Moves to the next child and returns the position before.
            Iterator operator++(int) noexcept {
                Iterator const before = *this;
                ++*this;
                return before;
            }
            friend bool operator==(Iterator, Iterator) noexcept = default;

        private:
            VoObjMembership const* at_ = nullptr;
        };

        /// The first child's position.
        Iterator begin() const noexcept { return Iterator(first_); }
        /// The position after the last child.
        Iterator end() const noexcept { return Iterator(); }
        /// The number of children; constant time.
        std::size_t entries() const noexcept { return count_; }
        /// True when the collection has no children.
        bool isEmpty() const noexcept { return count_ == 0; }
        /// Whether `obj` is a child; constant time.
        bool contains(VoObj const* obj) const noexcept { return find(obj) != nullptr; }

    private:
        friend class VoLogicalCollection;

        /// The link of member `obj`, or null.
        VoObjMembership* find(VoObj const* obj) const noexcept;
        /// Room in the index for one member more; throws std::bad_alloc, changing nothing.
        void reserveOne();
        /// Appends `link`, for which reserveOne made room.
        void append(VoObjMembership& link) noexcept;
        /// Takes `link` out of the list and the index.
        void remove(VoObjMembership& link) noexcept;
        std::size_t home(VoObj const* obj) const noexcept;

        VoObjMembership* first_ = nullptr;
        VoObjMembership* last_ = nullptr;
        std::size_t count_ = 0;
        /// The links by member: open addressing with linear probing, at most half full; the
        /// number of buckets less one, a power of two, in `mask_`.
        std::unique_ptr<VoObjMembership*[]> index_;
        std::size_t mask_ = 0;
    };

    VoLogicalCollection();
    ~VoLogicalCollection() override;

    /// Makes `child` a member, listed after the others; nothing when it is one already. Throws
    /// std::invalid_argument for the collection itself: a collection outlives the deletion of
    /// each of its members.
    void addChild(VoObj* child);
    /// Takes `child` out; false when it is no member.
    bool removeChild(VoObj* child);

    /// The children, as a live view.
    Members const& children() const noexcept { return children_; }

private:
    friend class VoObj;
    /// Forgets `member`, which is being destroyed: unlinks and deletes its link, if any.
    void forget(VoObj const& member) noexcept;
    /// Takes the collection out of the list of `member`'s logical collections.
    void leave(VoObj& member) const noexcept;

    Members children_;
};
