// The object aspect's creation and re-creation of its world object.
#include "KaWmObjAspect.h"

#include "VoLogicalCollection.h"
#include "VoObj.h"
#include "VoObjFactory.h"
#include "VoObjLink.h"
#include "VoObjectsList.h"

bool KaWmObjAspect::createVoObj(VoObjCreationData const& data) {
    removeVoObj();
    voObj_ = VoObjFactory::the().create(data.objType);
    if (voObj_ == nullptr) {
        return false;
    }

    // The new object learns its model object from the call, not yet from its reference.
    UXAutoPtr<VoObjCreationStatus> status;
    status = voObj_->initFromCreationData(data, owner);
    if (status->succeeded()) {
        voObj_->externRef = &externRef_;
    } else {
        removeVoObj();
    }
    return voObj_ != nullptr;
}

bool KaWmObjAspect::recreateVoObj(VoObjCreationData const& data) {
    // What other objects hold of the old world object: neither list owns what it names.
    VoObjectsList children;
    if (voObj_ != nullptr) {
        voObj_->getAttachedChildren(children);
    }
    RWClassicTValOrderedVector<VoLogicalCollection*> const collections =
        voObj_ != nullptr ? voObj_->logicalParents
                          : RWClassicTValOrderedVector<VoLogicalCollection*>();
    std::size_t const count = collections.entries();

    removeVoObj();
    if (!createVoObj(data)) {
        return false;
    }

    for (RWIsvSlink const* link = children.objects.firstLink(); link != nullptr;
         link = link->next()) {
        static_cast<VoObjLink const*>(link)->obj->setAttachmentParent(voObj_);
    }
    for (std::size_t i = 0; i < count; ++i) {
        collections[i]->addChild(voObj_);
        voObj_->addLogicalParent(collections[i]);
    }

    // Put the new object at data.location in the world: relative to its primary parent, whose
    // absolute location is P, that is data.location * inverse(P). Without primary parent the
    // world is the frame.
    VoObj const* const frame = voObj_->locator.primaryParent();
    if (frame == nullptr) {
        voObj_->relLoc = data.location;
        return true;
    }
    UXTran3D parentAbsLoc;
    frame->getAbsLoc(parentAbsLoc);
    parentAbsLoc.inverse(parentAbsLoc);
    voObj_->relLoc = data.location * parentAbsLoc;
    return true;
}
