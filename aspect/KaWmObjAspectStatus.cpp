// The object aspect's status and presentation queries.
#include "KaWmObjAspect.h"

#include "DbDomain.h"
#include "DbObj.h"
#include "VoObj.h"

namespace {

bool isComponent(VoObj const* obj) {
    return obj != nullptr && obj->objKind() == static_cast<int>(VoObjKind::component);
}

} // namespace

bool KaWmObjAspect::isModified(DbDomain const& /*domain*/) const {
    return isComponent(voObj_);
}

bool KaWmObjAspect::isDbObjModified(DbDomain const& domain) const {
    // An owner in no domain has no domain above its own.
    if (!isComponent(voObj_) || owner == nullptr || owner->domain == nullptr) {
        return false;
    }
    return owner->domain->domain == &domain;
}

void KaWmObjAspect::getApiType(ApiObjType& type) const {
    if (voObj_ != nullptr) {
        voObj_->getApiType(type);
    }
}

bool KaWmObjAspect::isVisible() const noexcept {
    return true;
}

void KaWmObjAspect::getColor(ApiGraColor& /*color*/) const noexcept {}

RWClassicCString KaWmObjAspect::fullName() const {
    return RWClassicCString("KaWmObjAspect::fullName() - call to a dummy method !!!");
}
