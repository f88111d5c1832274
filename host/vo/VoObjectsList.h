// VoObjectsList: a list of world objects that the library fills.
#pragma once

#include "ApiId.h"
#include "RWClassicTValOrderedVector.h"
#include "RWIsvSlist.h"
#include "VoExport.h"
#include "VoObjLink.h"

#include <cstddef>
#include <memory>
#include <vector>

/// An ordered list of world-object pointers, filled by the library's queries (children,
/// subtree, collection nodes) or by insertObject. The list owns its links, not the objects it
/// names; `objects` threads the links in order (each an VoObjLink) and is read directly. Links
/// are allocated in blocks of growing size, so n insertions allocate O(log n) times.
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
    /// without reference.
    void objVector(RWClassicTValOrderedVector<ApiId>& ids) const;

    std::size_t entries() const noexcept { return objects.entries(); }

    /// The links, first to last; part of the library's published layout.
    RWIsvSlist objects;

private:
    std::vector<std::unique_ptr<VoObjLink[]>> blocks_;
    std::size_t lastBlockSize_ = 0;
    std::size_t lastBlockUsed_ = 0;
};
