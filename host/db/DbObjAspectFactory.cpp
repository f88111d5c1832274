#include "DbObjAspectFactory.h"

UXObjVectorFactory<DbObjAspect>& DbObjAspectFactory::the() {
    // Never destroyed: the allocators it keeps may come from libraries unloaded before exit.
    static auto* const factory = new UXObjVectorFactory<DbObjAspect>();
    return *factory;
}
