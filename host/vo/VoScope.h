/// \file
/// VoScope: a collection that is a scope, the unit that owns entities in the model.
#pragma once

#include "VoCollection.h"
#include "VoExport.h"

/// A collection that answers true to isScope(). An object's scope is the nearest scope among
/// the collections above it (VoObj::scope). A scope may be a component (kind 6): then the
/// components among its nodes are its sub-components.
class VO_EXPORT VoScope : public VoCollection {
public:
    /// An empty scope of kind code `kind`: a scope, or a component that is one.
    explicit VoScope(int kind = static_cast<int>(VoObjKind::scope));
    ~VoScope() override;

    bool isScope() const override;
};
