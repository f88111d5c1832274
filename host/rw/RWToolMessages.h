/// \file
/// The catalogued messages of the class library's containers.
#pragma once

#include "RWExport.h"
#include "RWMsgId.h"

/// Index past the number of entries of an ordered collection. Arguments: the index, the number
/// of entries.
RW_EXPORT RWMsgId RWTOOL_INDEXERR() noexcept;

/// Index past the length of a value vector. Arguments: the index, the length.
RW_EXPORT RWMsgId RWTOOL_INDEX() noexcept;
