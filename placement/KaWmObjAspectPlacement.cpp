// The object aspect's placement queries. Each forwards to the world-object library and writes
// only into the caller's transform; the standard form transposes that transform in place.
#include "KaWmObjAspect.h"

#include "KaObj.h"
#include "KaWmAspectLookup.h"
#include "VoObj.h"

namespace {

// Each writer answers whether it wrote `out`; it writes nothing when a world object is missing.

bool writeAbsLoc(VoObj const* obj, UXTran3D& out) {
    if (obj == nullptr) {
        return false;
    }
    obj->locator.getAbsLoc(out);
    return true;
}

bool writeRelLoc(VoObj const* obj, UXTran3D& out) {
    if (obj == nullptr) {
        return false;
    }
    out = obj->relLoc;
    return true;
}

bool writeRelLocToObj(VoObj const* obj, KaObj const& other, UXTran3D& out) {
    KaWmObjAspect const* const otherAspect = kaWmObjAspectOf(other);
    VoObj const* const otherObj = otherAspect != nullptr ? otherAspect->voObj() : nullptr;
    if (obj == nullptr || otherObj == nullptr) {
        return false;
    }
    obj->getRelLocToObj(*otherObj, out);
    return true;
}

void toStandardForm(bool written, UXTran3D& out) noexcept {
    if (written) {
        out.transpose(out);
    }
}

} // namespace

void KaWmObjAspect::getAbsLoc(UXTran3D& out) const {
    writeAbsLoc(voObj_, out);
}

void KaWmObjAspect::getAbsLocInStandardForm(UXTran3D& out) const {
    toStandardForm(writeAbsLoc(voObj_, out), out);
}

void KaWmObjAspect::getRelLoc(UXTran3D& out) const {
    writeRelLoc(voObj_, out);
}

void KaWmObjAspect::getRelLocInStandardForm(UXTran3D& out) const {
    toStandardForm(writeRelLoc(voObj_, out), out);
}

void KaWmObjAspect::getRelLocToPrimary(UXTran3D& out) const {
    writeRelLoc(voObj_, out);
}

void KaWmObjAspect::getRelLocToPrimaryInStandardForm(UXTran3D& out) const {
    toStandardForm(writeRelLoc(voObj_, out), out);
}

void KaWmObjAspect::relLocToObj(KaObj const& other, UXTran3D& out) const {
    writeRelLocToObj(voObj_, other, out);
}

void KaWmObjAspect::getRelLocToObjInStandardForm(KaObj const& other, UXTran3D& out) const {
    toStandardForm(writeRelLocToObj(voObj_, other, out), out);
}
