// VoObjLink: one entry of a VoObjectsList.
#pragma once

#include "RWIsvSlink.h"

class VoObj;

/// A link of VoObjectsList::objects, carrying one world-object pointer.
class VoObjLink : public RWIsvSlink {
public:
    VoObj* obj = nullptr;
};
