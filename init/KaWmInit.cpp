#include "KaWmInit.h"

#include "DbObjAspectFactory.h"
#include "KaDmsInit.h"
#include "KaInit.h"
#include "KaWmObjAspect.h"
#include "KaWmProtoAspect.h"
#include "KhInit.h"
#include "UXObjAllocator.h"
#include "VoInit.h"
#include "VoObjLocationUpdatesCache.h"
#include "VoObjLocator.h"

namespace {

// Set from the moment the library is loaded until a start-up has completed.
bool startupPending = true;

} // namespace

extern "C" void kaWmInit() {
    if (!startupPending) {
        return;
    }

    // The world-object library first: attached objects are placed relative to what they are
    // attached to. Then the libraries above it, in the order they depend on each other.
    VoObjLocator::primaryLocaorType_ = VoObjLocator::attachment;
    VoObjLocationUpdatesCache::initialize();
    voInit();
    khInit();
    kaDmsInit();
    kaInit();

    // The factory keeps clones, so the allocators need not outlive the call.
    UXObjVectorFactory<DbObjAspect>& factory = DbObjAspectFactory::the();
    UXObjAllocator<DbObjAspect, KaWmObjAspect> objectAspects;
    factory.addAllocator(KaWmObjAspect::allocatorId, &objectAspects);
    UXObjAllocator<DbObjAspect, KaWmProtoAspect> prototypeAspects;
    factory.addAllocator(KaWmProtoAspect::allocatorId, &prototypeAspects);

    startupPending = false;
}
