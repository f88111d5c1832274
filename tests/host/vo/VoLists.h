// The world-object tests' reading of what the library puts into VoObjectsLists.
#pragma once

#include "VoCollection.h"
#include "VoLogicalCollection.h"
#include "VoObj.h"
#include "VoObjLink.h"
#include "VoObjectsList.h"

#include <vector>

namespace kawm_test {

inline std::vector<VoObj*> objectsOf(VoObjectsList const& list) {
    std::vector<VoObj*> objects;
    for (RWIsvSlink const* link = list.objects.firstLink(); link != nullptr; link = link->next()) {
        objects.push_back(static_cast<VoObjLink const*>(link)->obj);
    }
    return objects;
}

inline std::vector<VoObj*> childrenOf(VoObj const& obj) {
    VoObjectsList list;
    obj.getAttachedChildren(list);
    return objectsOf(list);
}

inline std::vector<VoObj*> subtreeOf(VoObj const& obj) {
    VoObjectsList list;
    obj.getAttachedSubtree(list);
    return objectsOf(list);
}

inline std::vector<VoObj*> nodesOf(VoCollection const& collection) {
    VoObjectsList list;
    collection.getCollectionNodes(list);
    return objectsOf(list);
}

template <class T>
std::vector<T> entriesOf(RWClassicTValOrderedVector<T> const& v) {
    return {v.begin(), v.end()};
}

inline std::vector<VoObj*> entriesOf(VoLogicalCollection::Members const& members) {
    return {members.begin(), members.end()};
}

} // namespace kawm_test
