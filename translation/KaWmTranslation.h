/// \file
/// The translations between database objects, identifiers, world objects and model objects.
#pragma once

#include "ApiId.h"
#include "KaWmExport.h"

class DbObj;
class KaObj;
class VoObj;

/// The world object of `obj`'s object aspect; null when `obj` has no object aspect or its
/// aspect holds no world object.
[[nodiscard]] KAWM_EXPORT VoObj* dbObjToVoObj(DbObj& obj);
/// The same, const, through the aspect container's const lookup.
[[nodiscard]] KAWM_EXPORT VoObj const* dbObjToVoObj(DbObj const& obj);

/// The world object of the database object that `id` designates, as dbObjToVoObj; null when it
/// designates none.
[[nodiscard]] KAWM_EXPORT VoObj* kaObjIdToNonConstVoObj(ApiId const& id);
/// The same, const, as the const dbObjToVoObj.
[[nodiscard]] KAWM_EXPORT VoObj const* kaObjIdToConstVoObj(ApiId const& id);

/// The model object that `obj` stands for: the one its external reference names when that is
/// an object aspect's reference (a KaWmExternRef, or a class derived from it). Null for a null
/// pointer, a world object without external reference, or one whose reference is of another
/// kind.
[[nodiscard]] KAWM_EXPORT KaObj* voObjToNonConstKaObj(VoObj* obj) noexcept;
/// The same, const.
[[nodiscard]] KAWM_EXPORT KaObj const* voObjToConstKaObj(VoObj const* obj) noexcept;
