#include "EntityIndex.h"

#include "DbDomain.h"
#include "KaObj.h"
#include "KaWmObjAspect.h"
#include "Model.h"
#include "ModuleReport.h"

#include <utility>

namespace kawm::demo {

EntityIndex::EntityIndex(Model const& model) {
    // First the scope's slot of every entity, then the entities laid out slot by slot.
    struct Found {
        std::uint32_t slot;
        KaObj* entity;
    };
    std::vector<Found> found;
    found.reserve(model.objects().size());
    std::vector<std::uint32_t> counts;
    for (Model::Domain const& domain : model.domains()) {
        module_report::forEachNode(*domain.domain, [&](DbNode& node) {
            // What listEntities keeps: the domain's objects that are not excluded.
            if (node.isExcluded() || !node.isDbObj()) {
                return;
            }
            auto& obj = static_cast<KaObj&>(node);
            KaWmObjAspect const* const aspect = Model::aspectOf(std::as_const(obj));
            KaObj const* const scope = aspect == nullptr ? nullptr : aspect->scope();
            if (scope == nullptr || scope->domain != obj.domain) {
                return;
            }
            bool added = false;
            std::uint32_t const slot =
                slots_.emplace(scope, static_cast<std::uint32_t>(counts.size()), added);
            if (added) {
                counts.push_back(0);
            }
            ++counts[slot];
            found.push_back(Found{slot, &obj});
        });
    }
    starts_.resize(counts.size() + 1, 0);
    for (std::size_t i = 0; i < counts.size(); ++i) {
        starts_[i + 1] = starts_[i] + counts[i];
    }
    entities_.resize(found.size());
    std::vector<std::uint32_t> next(starts_.begin(), starts_.end() - 1);
    for (Found const& f : found) {
        entities_[next[f.slot]++] = f.entity;
    }
}

std::span<KaObj* const> EntityIndex::of(KaObj const& scope) const {
    std::uint32_t const slot = slots_.find(&scope);
    if (slot == ObjectMap::none) {
        return {};
    }
    return std::span<KaObj* const>(entities_.data() + starts_[slot],
                                   entities_.data() + starts_[slot + 1]);
}

} // namespace kawm::demo
