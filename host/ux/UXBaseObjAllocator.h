/// \file
/// UXBaseObjAllocator: the interface through which a UXObjVectorFactory makes objects of a kind.
#pragma once

/// Makes new objects of one kind that derive from T. Allocators are registered with a
/// UXObjVectorFactory, which keeps a clone of each.
template <class T>
class UXBaseObjAllocator {
public:
    /// A new object, which the caller owns.
    virtual T* create() const = 0;
    /// A new allocator of the same kind, which the caller owns.
    virtual UXBaseObjAllocator* clone() const = 0;

    virtual ~UXBaseObjAllocator() = default;

protected:
    UXBaseObjAllocator() = default;
    /// Copies nothing: for a derived class's clone().
    UXBaseObjAllocator(UXBaseObjAllocator const&) = default;
    /// Assigns nothing: for a derived class's assignment.
    UXBaseObjAllocator& operator=(UXBaseObjAllocator const&) = default;
};
