/// \file
/// KaObj: an object of the application's model.
#pragma once

#include "DbObj.h"
#include "KaExport.h"

/// A model object: the database object class of the application's model. Model objects get
/// their world objects through the aspects attached to them.
class KA_EXPORT KaObj : public DbObj {
public:
    KaObj() = default;
    ~KaObj() override;
};

static_assert(sizeof(KaObj) == sizeof(DbObj), "a model object adds nothing to a database object");
