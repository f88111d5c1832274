// VoLogicalCollection: a named grouping of world objects that does not place them.
#pragma once

#include "VoExport.h"
#include "VoObj.h"
#include "VoObjMembership.h"

#include <cstddef>
#include <iterator>

/// Groups world objects, its children, without holding or placing them: an object belongs to
/// any number of logical collections, listed in its `logicalParents`. The two sides are kept in
/// step: addChild and VoObj::addLogicalParent each make the whole link, once. Destroying
/// either side unlinks it from the other. A link is made and unlinked in constant time, plus a
/// walk of the member's own logical collections.
class VO_EXPORT VoLogicalCollection : public VoObj {
public:
    /// The children, in the order they joined; a view that stays valid while the collection
    /// lives and follows its changes.
    class Members {
    public:
        class Iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = VoObj*;
            using difference_type = std::ptrdiff_t;
            using pointer = VoObj* const*;
            using reference = VoObj* const&;

            Iterator() noexcept = default;
            explicit Iterator(VoObjMembership const* at) noexcept
                : at_(at) {}
            reference operator*() const noexcept { return at_->member; }
            Iterator& operator++() noexcept {
                at_ = at_->next;
                return *this;
            }
            Iterator operator++(int) noexcept {
                Iterator const before = *this;
                ++*this;
                return before;
            }
            friend bool operator==(Iterator, Iterator) noexcept = default;

        private:
            VoObjMembership const* at_ = nullptr;
        };

        Iterator begin() const noexcept { return Iterator(first_); }
        Iterator end() const noexcept { return Iterator(); }
        std::size_t entries() const noexcept { return count_; }
        bool isEmpty() const noexcept { return count_ == 0; }
        /// Whether `obj` is a child; walks the children.
        bool contains(VoObj const* obj) const noexcept;

    private:
        friend class VoLogicalCollection;
        VoObjMembership* first_ = nullptr;
        VoObjMembership* last_ = nullptr;
        std::size_t count_ = 0;
    };

    VoLogicalCollection();
    ~VoLogicalCollection() override;

    /// Makes `child` a member, listed after the others; nothing when it is one already. Throws
    /// std::invalid_argument for the collection itself: a collection outlives the deletion of
    /// each of its members.
    void addChild(VoObj* child);
    /// Takes `child` out; false when it is no member.
    bool removeChild(VoObj* child);

    Members const& children() const noexcept { return children_; }

private:
    friend class VoObj;
    /// Takes `link` out of the children; the member's side is the caller's.
    void unlinkMember(VoObjMembership& link) noexcept;

    Members children_;
};
