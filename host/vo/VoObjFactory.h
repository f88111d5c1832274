/// \file
/// VoObjFactory: the world-object library's factory of world objects.
#pragma once

#include "UXObjVectorFactory.h"
#include "VoExport.h"
#include "VoObj.h"

/// The one world-object factory of the process. voInit() adds the library's own kinds under
/// the ids below; other libraries may add theirs.
class VO_EXPORT VoObjFactory {
public:
    /// The library's own kinds, by factory id.
    enum Builtin : long {
        part = 1,              ///< VoObj, kind part
        collection = 2,        ///< VoCollection
        scope = 3,             ///< VoScope
        logicalCollection = 4, ///< VoLogicalCollection
        componentPart = 5,     ///< VoObj of kind component: a component that holds nothing
        component = 6,         ///< VoScope of kind component: holds its sub-components
    };

    /// The factory, made at its first use.
    static UXObjVectorFactory<VoObj>& the();

    VoObjFactory() = delete;
};
