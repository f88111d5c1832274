#include "VoExternRef.h"

VoExternRef::~VoExternRef() = default;
