/// \file
/// DbIterator: a forward walk over the nodes of a domain or an instance manager.
#pragma once

#include "DbExport.h"

class DbNode;
class DbNodeFilter;

/// Yields nodes one at a time, restricted by an optional filter. Made by createIterator and
/// owned by its caller; the container and the filter must outlive it, and a change to the
/// container during the walk ends the walk's guarantees.
///
/// next() moves to the first node at its first call and to the following one after that; it
/// answers false once no node is left, and keeps answering false. current() is the node at the
/// position, null before the first next() and after the last.
class DB_EXPORT DbIterator {
public:
    DbIterator(DbIterator const&) = delete;
    DbIterator& operator=(DbIterator const&) = delete;
    virtual ~DbIterator();

    /// The node at the position: null before the first next() and after the last.
    virtual DbNode* current() const = 0;

    /// Moves to the next node that the filter accepts.
    bool next();

protected:
    /// An iterator that yields the nodes `filter` accepts, all of them for null.
    explicit DbIterator(DbNodeFilter* filter) noexcept
        : filter_(filter) {}

private:
    /// Moves to the next node of the container, accepted or not; false at the end.
    virtual bool advance() = 0;

    DbNodeFilter* filter_;
    bool done_ = false;
};
