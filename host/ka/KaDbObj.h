// dbObj: the model library's resolution of identifiers.
#pragma once

#include "ApiId.h"
#include "DbObj.h"
#include "KaExport.h"

/// The database object that `id` designates; null when it designates no node, or a node that
/// is no database object. Constant time.
KA_EXPORT DbObj* dbObj(ApiId const& id) noexcept;
