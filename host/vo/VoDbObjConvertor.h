/// \file
/// VoDbObjConvertor: how the world-object library turns database objects and keys into world
/// objects.
#pragma once

#include "ApiKey.h"
#include "VoExport.h"

class DbObj;
class VoObj;

/// Implemented by the library that gives database objects their world objects. A converter
/// holds no data of the world-object library's; clone() makes an independent copy.
class VO_EXPORT VoDbObjConvertor {
public:
    VoDbObjConvertor& operator=(VoDbObjConvertor const&) = delete;
    virtual ~VoDbObjConvertor();

    /// The world object of the node that `key`, relative to the converter's domain, designates.
    virtual VoObj* voObjFromKeyInDomain(ApiKey const& key) const = 0;
    /// The world object of the node that the database key `key` designates.
    virtual VoObj* voObjFromKeyInDatabase(ApiKey const& key) const = 0;
    /// The world object of `obj`, or null.
    virtual VoObj* voObjFromDbObj(DbObj& obj) const = 0;
    /// A new converter like this one, which the caller owns.
    virtual VoDbObjConvertor* clone() const = 0;

protected:
    VoDbObjConvertor() = default;
    /// The base holds nothing to copy; for a derived converter's copy and clone().
    VoDbObjConvertor(VoDbObjConvertor const&) = default;
};
