#include "VoObjFactory.h"

UXObjVectorFactory<VoObj>& VoObjFactory::the() {
    // Never destroyed: the allocators it keeps may come from libraries unloaded before exit.
    static auto* const factory = new UXObjVectorFactory<VoObj>();
    return *factory;
}
