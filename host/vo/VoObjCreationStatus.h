/// \file
/// VoObjCreationStatus: the outcome of initialising a world object.
#pragma once

#include "RWClassicCString.h"
#include "VoExport.h"

/// Whether a world object's initialisation succeeded and, when it failed, why.
class VO_EXPORT VoObjCreationStatus {
public:
    /// A success, or a failure for `reason`.
    explicit VoObjCreationStatus(bool succeeded, RWClassicCString reason = {});
    VoObjCreationStatus(VoObjCreationStatus const&) = delete;
    VoObjCreationStatus& operator=(VoObjCreationStatus const&) = delete;
    virtual ~VoObjCreationStatus();

    /// True when the world object was initialised and can be used.
    virtual bool succeeded() const;
    /// Empty on success.
    RWClassicCString const& reason() const noexcept { return reason_; }

private:
    bool succeeded_;
    RWClassicCString reason_;
};
