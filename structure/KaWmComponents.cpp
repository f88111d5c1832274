#include "KaWmComponents.h"

#include "VoCollection.h"
#include "VoObj.h"
#include "VoObjLink.h"
#include "VoObjectsList.h"
#include "VoScope.h"

#include <vector>

namespace {

// How many nodes ahead the backward pass asks for an object.
constexpr std::size_t prefetchDistance = 16;

bool isComponent(VoObj const& obj) {
    return obj.objKind() == static_cast<int>(VoObjKind::component);
}

} // namespace

bool kaWmComponentIsSubComponent(VoObj const* obj, bool& isSub) {
    isSub = false;
    if (obj == nullptr || !isComponent(*obj)) {
        return true;
    }
    VoScope const* const scope = obj->scope();
    isSub = scope != nullptr && isComponent(*scope);
    return true;
}

bool kaWmComponentIsSuperComponent(VoObj const* obj, bool& isSuper) {
    isSuper = false;
    if (obj == nullptr || !obj->isScope()) {
        return true;
    }
    VoObjectsList nodes;
    static_cast<VoCollection const*>(obj)->getCollectionNodes(nodes);

    // The list links forward only: copy it once so that it can be examined backwards.
    std::vector<VoObj const*> copy;
    copy.reserve(nodes.entries());
    for (RWIsvSlink const* link = nodes.objects.firstLink(); link != nullptr; link = link->next()) {
        copy.push_back(static_cast<VoObjLink const*>(link)->obj);
    }
    // Beyond the cache the objects are read a second time: each is asked for ahead of its turn,
    // so that the reads overlap instead of waiting one after the other.
    for (std::size_t k = copy.size(); k-- > 0;) {
        if (k >= prefetchDistance) {
            __builtin_prefetch(copy[k - prefetchDistance]);
        }
        if (isComponent(*copy[k])) {
            isSuper = true;
            break;
        }
    }
    return true;
}
