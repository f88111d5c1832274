/// \file
/// kaInit: the model library's start-up.
#pragma once

#include "KaExport.h"

/// Starts the model library; made once by the host, after the libraries below it.
KA_EXPORT void kaInit();
