/// \file
/// VoObjLink: one entry of a VoObjectsList.
#pragma once

#include "RWIsvSlink.h"

class VoObj;

/// A link of VoObjectsList::objects, carrying one world-object pointer.
class VoObjLink : public RWIsvSlink {
public:
    VoObjLink() = default;
    /// A link of `object` made ahead of its list, pointing at `next` (RWIsvSlist::appendRun).
    VoObjLink(VoObj* object, RWIsvSlink* next) noexcept
        : RWIsvSlink(next)
        , obj(object) {}

    /// The world object listed; not owned.
    VoObj* obj = nullptr;
};
