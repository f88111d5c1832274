#include "VoObjLocator.h"

#include "VoObj.h"

#include <type_traits>

VoObjLocator::PrimaryLocaorType VoObjLocator::primaryLocaorType_ = VoObjLocator::hierarchy;

static_assert(std::is_empty_v<VoObjLocator>, "a locator holds no data");
static_assert(std::is_standard_layout_v<VoObjLocator::Site> && std::is_empty_v<VoObjLocator::Site>,
              "the site is a standard-layout class of no size");
// The first member of a standard-layout class is pointer-interconvertible with it; where the
// library can ask, it is asked.
#if defined(__cpp_lib_is_pointer_interconvertible)
static_assert(std::is_pointer_interconvertible_with_class(&VoObjLocator::Site::locator),
              "the locator and its site share their address");
#endif
static_assert(std::is_base_of_v<VoObjLocator::Site, VoObj>, "every world object is a site");

VoObj const& VoObjLocator::owner() const noexcept {
    // Every locator is the member of a site, the base of a world object (Site is made by VoObj
    // only): from the member to its site, pointer-interconvertible, then down to the object.
    auto const* const site = reinterpret_cast<Site const*>(this);
    return static_cast<VoObj const&>(*site);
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
