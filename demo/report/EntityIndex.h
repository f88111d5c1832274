/// \file
/// EntityIndex: the entities of every scope of a model, derived in one walk.
#pragma once

#include "ObjectMap.h"

#include <cstdint>
#include <span>
#include <vector>

class KaObj;

namespace kawm::demo {

class Model;

/// The module lists a scope's entities (KaWmObjAspect::listEntities) by walking the scope's
/// whole domain and keeping the objects whose scope() is the scope, so a report that asked it
/// of every scope would cost scopes times domain size. The index asks scope() of every object
/// once, domain by domain in the database's order, and keeps each scope's entities in that
/// order: what listEntities answers, for all scopes in time linear in the model. It holds a
/// pointer per entity and an entry per scope that has entities, and is valid while the model's
/// structure does not change.
class EntityIndex {
public:
    explicit EntityIndex(Model const& model);

    /// The entities of `scope`, as listEntities lists them; empty for an object that is the
    /// scope of no object of its domain.
    [[nodiscard]] std::span<KaObj* const> of(KaObj const& scope) const;

private:
    ObjectMap slots_;                   ///< by scope, into starts_
    std::vector<std::uint32_t> starts_; ///< of each slot's entities in entities_, and the end
    std::vector<KaObj*> entities_;
};

} // namespace kawm::demo
