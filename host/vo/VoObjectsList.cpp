#include "VoObjectsList.h"

#include "VoExternRef.h"
#include "VoObj.h"

namespace {

constexpr std::size_t firstBlockSize = 16;

} // namespace

VoObjectsList::VoObjectsList() noexcept = default;

VoObjectsList::~VoObjectsList() = default;

void VoObjectsList::insertObject(VoObj* obj) {
    if (lastBlockUsed_ == lastBlockSize_) {
        std::size_t const size = blocks_.empty() ? firstBlockSize : 2 * lastBlockSize_;
        blocks_.reserve(blocks_.size() + 1);
        blocks_.push_back(std::make_unique<VoObjLink[]>(size));
        lastBlockSize_ = size;
        lastBlockUsed_ = 0;
    }
    VoObjLink& link = blocks_.back()[lastBlockUsed_++];
    link.obj = obj;
    objects.append(&link);
}

void VoObjectsList::objVector(RWClassicTValOrderedVector<ApiId>& ids) const {
    for (RWIsvSlink const* link = objects.firstLink(); link != nullptr; link = link->next()) {
        VoObj const* const obj = static_cast<VoObjLink const*>(link)->obj;
        ApiId id;
        if (obj != nullptr && obj->externRef != nullptr) {
            obj->externRef->getApiId(id);
        }
        ids.insert(id);
    }
}
