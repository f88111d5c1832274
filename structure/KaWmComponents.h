/// \file
/// The component classification of world objects.
#pragma once

#include "KaWmExport.h"

class VoObj;

/// Sets `isSub` to whether `obj` is a sub-component: a component whose scope is a component.
/// A null `obj` is none. Always answers true; the answer is the flag.
KAWM_EXPORT bool kaWmComponentIsSubComponent(VoObj const* obj, bool& isSub);

/// Sets `isSuper` to whether `obj` is a super-component: a scope, of any kind, with a component
/// among its collection nodes. The nodes are examined from the last to the first, up to the
/// first component. A null `obj` is none. Always answers true; the answer is the flag.
KAWM_EXPORT bool kaWmComponentIsSuperComponent(VoObj const* obj, bool& isSuper);
