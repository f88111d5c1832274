/// \file
/// VoCollection: a world object that holds other world objects.
#pragma once

#include "VoExport.h"
#include "VoObj.h"

#include <cstddef>

class VoObjectsList;

/// Holds world objects, its nodes, in the order they were added; each object lies in at most
/// one collection, which is its `parent`. The collection does not own its nodes: destroying it
/// leaves them alive, in no collection. Adding and removing a node take constant time.
class VO_EXPORT VoCollection : public VoObj {
public:
    /// An empty collection of kind code `kind`.
    explicit VoCollection(int kind = static_cast<int>(VoObjKind::collection));
    ~VoCollection() override;

    /// Appends the nodes to `list`, in order.
    void getCollectionNodes(VoObjectsList& list) const;

    /// Moves `node` here from the collection that held it, to the end of the nodes; nothing
    /// when this collection holds it already. Throws std::invalid_argument for a node that
    /// would become its own ancestor.
    void addNode(VoObj& node);
    /// Takes `node` out of this collection; false when it is not one of its nodes.
    bool removeNode(VoObj& node);

    /// The number of nodes.
    std::size_t numOfNodes() const noexcept { return count_; }

private:
    friend class VoObj;
    void unlinkMember(VoObj& node) noexcept;

    VoObj* firstNode_ = nullptr;
    VoObj* lastNode_ = nullptr;
    std::size_t count_ = 0;
};
