#include "KaWmProtoAspect.h"

KaWmProtoAspect::KaWmProtoAspect() noexcept = default;

KaWmProtoAspect::~KaWmProtoAspect() {
    resetWmOldProto();
}

DbObjAspect::Type KaWmProtoAspect::type() const {
    return aspectType;
}

DbObjAspect::SecondaryType KaWmProtoAspect::secondaryType() const {
    return aspectSecondaryType;
}

void KaWmProtoAspect::resetWmOldProto() noexcept {
    wmOldProto = 0;
}
