/// \file
/// DbObjAspectFactory: the database's factory of aspects.
#pragma once

#include "DbExport.h"
#include "DbObjAspect.h"
#include "UXObjVectorFactory.h"

/// The one aspect factory of the process. Libraries add their aspect kinds to it by allocator
/// id at start-up; DbObj::createAspect makes aspects through it.
class DB_EXPORT DbObjAspectFactory {
public:
    /// The factory, made at its first use.
    static UXObjVectorFactory<DbObjAspect>& the();

    DbObjAspectFactory() = delete;
};
