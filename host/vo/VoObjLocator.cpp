#include "VoObjLocator.h"

#include "VoObj.h"

#include <cstddef>

VoObjLocator::PrimaryLocaorType VoObjLocator::primaryLocaorType_ = VoObjLocator::hierarchy;

VoObj const& VoObjLocator::owner() const noexcept {
    // VoObj derives from nothing and has no virtual base, so the member lies at one offset in
    // every world object, whatever class derives from VoObj.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    constexpr std::size_t offset = offsetof(VoObj, locator);
#pragma GCC diagnostic pop
    return *reinterpret_cast<VoObj const*>(reinterpret_cast<char const*>(this) - offset);
}

VoObj* VoObjLocator::primaryParent() const noexcept {
    return primaryParentUnder(owner(), primaryLocaorType_);
}

void VoObjLocator::getAbsLoc(UXTran3D& out) const {
    out = owner().relLoc;
    for (VoObj const* frame = primaryParent(); frame != nullptr;
         frame = frame->locator.primaryParent()) {
        out = out * frame->relLoc;
    }
}

VoObj* VoObjLocator::primaryParentUnder(VoObj const& obj, PrimaryLocaorType type) noexcept {
    VoObj* const attached = obj.attachmentParentRef.objPointer();
    return type == attachment && attached != nullptr ? attached : obj.parent;
}
