/// \file
/// VoObjectsList: a list of world objects that the library fills.
#pragma once

#include "ApiId.h"
#include "RWClassicTValOrderedVector.h"
#include "RWIsvSlist.h"
#include "VoExport.h"
#include "VoObjLink.h"

#include <cstddef>
#include <new>

/// An ordered list of world-object pointers, filled by the library's queries (children,
/// subtree, collection nodes) or by insertObject. The list owns its links, not the objects it
/// names; `objects` threads the links in order (each an VoObjLink) and is read directly. Links
/// are allocated in blocks, each at least twice as large as the one before, so n insertions
/// allocate O(log n) times; a query that knows how many objects it appends makes room for them
/// in one block.
class VO_EXPORT VoObjectsList {
public:
    VoObjectsList() noexcept;
    VoObjectsList(VoObjectsList const&) = delete;
    VoObjectsList& operator=(VoObjectsList const&) = delete;
    virtual ~VoObjectsList();

    /// Appends `obj`.
    void insertObject(VoObj* obj);
    /// Appends to `ids` the identifier of each world object's database object, in list order:
    /// the one its external reference gives, or an identifier of nothing for an object
    /// without reference. `ids` grows at most once.
    void objVector(RWClassicTValOrderedVector<ApiId>& ids) const;

    /// The number of objects listed; constant time.
    std::size_t entries() const noexcept { return objects.entries(); }

    /// The links, first to last; part of the library's published layout.
    RWIsvSlist objects;

private:
    // The library's queries fill the list through a Filler.
    friend class VoCollection;
    friend class VoObj;

    struct Block;

    /// Appends objects to a list. It keeps the room it fills in its own members rather than in
    /// the list's, so that a query's loop holds them in registers; the links it made join
    /// `objects` when a block is full and when the filler ends, also by an exception.
    class Filler {
    public:
        explicit Filler(VoObjectsList& list) noexcept
            : list_(list)
            , first_(list.free_)
            , next_(list.free_)
            , end_(list.end_) {}
        Filler(Filler const&) = delete;
        Filler& operator=(Filler const&) = delete;
        ~Filler() { flush(); }

        /// Makes room for `count` further objects, so that adding them allocates no more.
        void reserve(std::size_t count) {
            if (static_cast<std::size_t>(end_ - next_) < count) {
                grow(count);
            }
        }
        void add(VoObj* obj) {
            if (next_ == end_) {
                grow(0);
            }
            // Each link points at the slot after it, so that the run needs no second pass.
            ::new (next_) VoObjLink(obj, next_ + 1);
            ++next_;
        }

    private:
        void flush() noexcept {
            if (next_ != first_) {
                list_.objects.appendRun(*first_, next_[-1],
                                        static_cast<std::size_t>(next_ - first_));
            }
            list_.free_ = next_;
            first_ = next_;
        }
        void grow(std::size_t count) {
            flush();
            list_.grow(count);
            first_ = next_ = list_.free_;
            end_ = list_.end_;
        }

        VoObjectsList& list_;
        VoObjLink* first_;
        VoObjLink* next_;
        VoObjLink* end_;
    };

    /// Starts a new block of room for `count` links at least, and twice the last block's.
    void grow(std::size_t count);

    /// The last block; each block names the one before.
    Block* last_ = nullptr;
    /// The unused links of the last block.
    VoObjLink* free_ = nullptr;
    VoObjLink* end_ = nullptr;
};
