#include "VoObjLocator.h"

#include "VoObj.h"

VoObjLocator::PrimaryLocaorType VoObjLocator::primaryLocaorType_ = VoObjLocator::hierarchy;

VoObj* VoObjLocator::primaryParent() const noexcept {
    return primaryParentUnder(owner_, primaryLocaorType_);
}

void VoObjLocator::getAbsLoc(UXTran3D& out) const {
    out = owner_.relLoc;
    for (VoObj const* frame = primaryParent(); frame != nullptr;
         frame = frame->locator.primaryParent()) {
        out = out * frame->relLoc;
    }
}

VoObj* VoObjLocator::primaryParentUnder(VoObj const& obj, PrimaryLocaorType type) noexcept {
    VoObj* const attached = obj.attachmentParentRef.objPointer();
    return type == attachment && attached != nullptr ? attached : obj.parent;
}
