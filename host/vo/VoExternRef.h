/// \file
/// VoExternRef: how a world object names the database object it stands for.
#pragma once

#include "ApiId.h"
#include "ApiKey.h"
#include "RWClassicWString.h"
#include "VoExport.h"

class KhKeyHandle;
class VoObj;

/// The interface through which the world-object library asks about the object that a world
/// object stands for (VoObj::externRef) and translates between world objects and key handles.
/// Other libraries implement it; a reference holds no data of the library's, and a world
/// object never owns its reference.
class VO_EXPORT VoExternRef {
public:
    virtual ~VoExternRef();

    /// The database key of the object.
    virtual ApiKey key() const = 0;
    /// The object's key relative to the domain that holds it.
    virtual ApiKey keyInDomain() const = 0;
    /// Makes `id` designate the object.
    virtual void getApiId(ApiId& id) const = 0;
    /// The world object of the object that `handle` designates, or null.
    virtual VoObj* getOtherObjFromHandle(KhKeyHandle& handle) const = 0;
    /// Stores in `handle` a handle designating the object that `other` stands for; false,
    /// `handle` untouched, when none is made.
    virtual bool getOtherHandleFromObj(VoObj const* other, KhKeyHandle& handle) const = 0;
    /// The object's display name.
    virtual RWClassicWString const& displayName() const = 0;

protected:
    VoExternRef() = default;
    /// Only a derived reference copies the interface's part of itself.
    VoExternRef(VoExternRef const&) = default;
    /// As the copy.
    VoExternRef& operator=(VoExternRef const&) = default;
};
