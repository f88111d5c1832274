/// \file TestModel.h
/// TestModel: a small database for the module's tests, built the way a host builds one.
#pragma once

#include "DbDomain.h"
#include "KaObj.h"
#include "KaWmObjAspect.h"
#include "UXTran3D.h"
#include "VoObj.h"
#include "VoObjFactory.h"

#include <string_view>

namespace kawm_test {

/// Starts the module (kaWmInit, once per process) and holds a database, the root domain
/// "plant", which owns everything added to it. Model objects get their object aspect from the
/// aspect factory and their world object through VoObjBinder, as the host gives them.
class TestModel {
public:
    TestModel();

    DbDomain& database() noexcept { return database_; }

    /// A model object under `segment` of `domain`, with an object aspect without world object.
    static KaObj& addObject(DbDomain& domain, std::string_view segment);
    /// The same, with a world object of factory kind `kind` made at `location`.
    static KaObj& addPlaced(DbDomain& domain, std::string_view segment,
                            long kind = VoObjFactory::part, UXTran3D const& location = {});
    /// Gives `obj`, a model object without aspects in a domain or in none, its object aspect and a
    /// world object of factory kind `kind` made at `location`.
    static KaObj& place(KaObj& obj, long kind = VoObjFactory::part, UXTran3D const& location = {});

    /// The object aspect of `obj`, which must have one.
    static KaWmObjAspect& aspectOf(KaObj& obj);
    /// The world object of `obj`, which must have one.
    static VoObj& voOf(KaObj& obj);

private:
    static KaObj& giveAspect(KaObj& obj);

    DbDomain database_;
};

} // namespace kawm_test
