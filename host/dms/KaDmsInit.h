/// \file
/// kaDmsInit: the data-management library's start-up.
#pragma once

#include "DmsExport.h"

/// Starts the data-management library; made once by the host, before the model library starts.
DMS_EXPORT void kaDmsInit();
