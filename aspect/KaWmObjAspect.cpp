// The object aspect's construction, destruction, kind and ownership of its world object.
#include "KaWmObjAspect.h"

#include "VoObj.h"

KaWmObjAspect::KaWmObjAspect() noexcept {
    externRef_.setAspect(this);
}

KaWmObjAspect::~KaWmObjAspect() {
    removeVoObj();
}

DbObjAspect::Type KaWmObjAspect::type() const {
    return aspectType;
}

DbObjAspect::SecondaryType KaWmObjAspect::secondaryType() const {
    return aspectSecondaryType;
}

void KaWmObjAspect::setVoObj(UXAutoPtr<VoObj> obj) {
    if (obj.get() != voObj_) {
        removeVoObj();
    }
    voObj_ = obj.release();
    if (voObj_ != nullptr) {
        voObj_->externRef = &externRef_;
    }
}

void KaWmObjAspect::removeVoObj() {
    VoObj* const doomed = voObj_;
    voObj_ = nullptr;
    delete doomed;
}
