/// \file
/// RWBoundsErr: an element access past the bound of a container.
#pragma once

#include "RWExport.h"
#include "RWxmsg.h"

/// Raised through RWThrow by the containers' checked element access.
class RW_EXPORT RWBoundsErr : public RWxmsg {
public:
    /// An error that reports `message`, which names the index and the bound.
    explicit RWBoundsErr(RWMessage message);
    ~RWBoundsErr() override;
};
