// The walks over N nodes, each beside its baseline (the same host calls made directly) and its
// floor (the same answer read from a contiguous array), with a complexity fit in N.
#include "BenchModel.h"
#include "DbIterator.h"
#include "Direct.h"
#include "KaDbObj.h"
#include "KaWmComponents.h"
#include "KaWmScopeFilter.h"
#include "KaWmScopeLookup.h"
#include "UXAutoPtr.h"
#include "VoCollection.h"
#include "VoObjKind.h"
#include "VoObjLink.h"
#include "VoObjectsList.h"
#include "VoScope.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>

namespace {

using bench::aspectOf;
using bench::voOf;
using bench::walk;
using List = RWClassicTValOrderedVector<KaObj*>;

void walkSizes(benchmark::internal::Benchmark* family) {
    for (std::int64_t const n : {1'000, 10'000, 100'000, 1'000'000}) {
        family->Arg(n);
    }
    family->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oAuto);
}

std::size_t sizeOf(benchmark::State const& state) {
    return static_cast<std::size_t>(state.range(0));
}

// Ends every walk benchmark: the fit's N, and a check that the walk gave the expected answer.
void finish(benchmark::State& state, bool answered) {
    state.SetComplexityN(state.range(0));
    if (!answered) {
        state.SkipWithError("the walk gave a wrong answer");
    }
}

// ---- getAttachedDescendants of frame: the whole area, N nodes

void BM_GetAttachedDescendants(benchmark::State& state) {
    bench::Walk& w = walk(sizeOf(state));
    KaWmObjAspect const& aspect = aspectOf(*w.model.frame);
    List out;
    for (auto _ : state) {
        aspect.getAttachedDescendants(out);
        benchmark::DoNotOptimize(out);
    }
    finish(state, out.entries() == w.model.size);
}
BENCHMARK(BM_GetAttachedDescendants)->Apply(walkSizes);

void BM_GetAttachedDescendants_Baseline(benchmark::State& state) {
    bench::Walk& w = walk(sizeOf(state));
    VoObj const& vo = voOf(*w.model.frame);
    List out;
    for (auto _ : state) {
        out.clear();
        VoObjectsList subtree;
        vo.getAttachedSubtree(subtree);
        RWClassicTValOrderedVector<ApiId> ids(64);
        subtree.objVector(ids);
        for (std::size_t i = 0; i < ids.entries(); ++i) {
            out.insert(static_cast<KaObj*>(dbObj(ids(i))));
        }
        benchmark::DoNotOptimize(out);
    }
    finish(state, out.entries() == w.model.size);
}
BENCHMARK(BM_GetAttachedDescendants_Baseline)->Apply(walkSizes);

void BM_GetAttachedDescendants_Floor(benchmark::State& state) {
    bench::Walk& w = walk(sizeOf(state));
    List out;
    for (auto _ : state) {
        out.clear();
        for (KaObj* const obj : w.floors.descendants) {
            out.insert(obj);
        }
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    finish(state, out.entries() == w.model.size);
}
BENCHMARK(BM_GetAttachedDescendants_Floor)->Apply(walkSizes);

// ---- listEntities of the scope: N nodes walked, N - 1 entities

void BM_ListEntities(benchmark::State& state) {
    bench::Walk& w = walk(sizeOf(state));
    KaWmObjAspect const& aspect = aspectOf(*w.model.scope);
    List out;
    bool listed = true;
    for (auto _ : state) {
        listed = aspect.listEntities(out) && listed;
        benchmark::DoNotOptimize(out);
    }
    finish(state, listed && out.entries() == w.model.size - 1);
}
BENCHMARK(BM_ListEntities)->Apply(walkSizes);

void BM_ListEntities_Baseline(benchmark::State& state) {
    bench::Walk& w = walk(sizeOf(state));
    DbObj const& owner = *w.model.scope;
    List out;
    bool listed = true;
    for (auto _ : state) {
        VoObj const* const vo = direct::worldObject(owner);
        if (vo == nullptr || !vo->isScope()) {
            listed = false;
            continue;
        }
        out.clear();
        DbDomain const& domain = *owner.domain;
        out.resize(domain.numOfNodes());
        UXAutoPtr<DbIterator> const nodes(domain.createIterator(nullptr));
        while (nodes->next()) {
            DbNode* const node = nodes->current();
            if (node->isExcluded()) {
                continue;
            }
            VoObj const* const nodeVo = direct::worldObject(*static_cast<DbObj const*>(node));
            VoScope const* const scope = nodeVo != nullptr ? nodeVo->scope() : nullptr;
            if (scope == nullptr || scope->externRef == nullptr) {
                continue;
            }
            ApiId id;
            scope->externRef->getApiId(id);
            if (dbObj(id) == &owner) {
                out.insert(static_cast<KaObj*>(node));
            }
        }
        benchmark::DoNotOptimize(out);
    }
    finish(state, listed && out.entries() == w.model.size - 1);
}
BENCHMARK(BM_ListEntities_Baseline)->Apply(walkSizes);

void BM_ListEntities_Floor(benchmark::State& state) {
    bench::Walk& w = walk(sizeOf(state));
    KaObj const* const owner = w.model.scope;
    List out;
    for (auto _ : state) {
        out.clear();
        for (auto const& entry : w.floors.nodeScopes) {
            if (entry.scope == owner) {
                out.insert(entry.node);
            }
        }
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    finish(state, out.entries() == w.model.size - 1);
}
BENCHMARK(BM_ListEntities_Floor)->Apply(walkSizes);

// ---- kaWmDomainScope of the area, whose only scope node is the last

void BM_KaWmDomainScope(benchmark::State& state) {
    bench::Walk& w = walk(sizeOf(state));
    KaObj const* found = nullptr;
    for (auto _ : state) {
        found = kaWmDomainScope(*w.model.area);
        benchmark::DoNotOptimize(found);
    }
    finish(state, found == w.model.scope);
}
BENCHMARK(BM_KaWmDomainScope)->Apply(walkSizes);

void BM_KaWmDomainScope_Baseline(benchmark::State& state) {
    bench::Walk& w = walk(sizeOf(state));
    KaObj const* found = nullptr;
    for (auto _ : state) {
        direct::ScopeFilter filter;
        UXAutoPtr<DbIterator> const nodes(w.model.area->createIterator(&filter));
        found = nodes->next() ? static_cast<KaObj const*>(nodes->current()) : nullptr;
        benchmark::DoNotOptimize(found);
    }
    finish(state, found == w.model.scope);
}
BENCHMARK(BM_KaWmDomainScope_Baseline)->Apply(walkSizes);

void BM_KaWmDomainScope_Floor(benchmark::State& state) {
    bench::Walk& w = walk(sizeOf(state));
    auto const& flags = w.floors.isScopeNode;
    KaObj const* found = nullptr;
    for (auto _ : state) {
        auto const at = std::find(flags.begin(), flags.end(), 1);
        found = at == flags.end()
                    ? nullptr
                    : w.floors.nodeScopes[static_cast<std::size_t>(at - flags.begin())].node;
        benchmark::DoNotOptimize(found);
        benchmark::ClobberMemory();
    }
    finish(state, found == w.model.scope);
}
BENCHMARK(BM_KaWmDomainScope_Floor)->Apply(walkSizes);

// ---- kaWmInstanceMgrGetParent over the area's N nodes, whose only scope node is the last

void BM_KaWmInstanceMgrGetParent(benchmark::State& state) {
    bench::Walk& w = walk(sizeOf(state));
    KaObj* found = nullptr;
    for (auto _ : state) {
        found = kaWmInstanceMgrGetParent(*w.model.instances);
        benchmark::DoNotOptimize(found);
    }
    finish(state, found == w.model.site);
}
BENCHMARK(BM_KaWmInstanceMgrGetParent)->Apply(walkSizes);

void BM_KaWmInstanceMgrGetParent_Baseline(benchmark::State& state) {
    bench::Walk& w = walk(sizeOf(state));
    KaObj* found = nullptr;
    for (auto _ : state) {
        found = nullptr;
        UXAutoPtr<DbIterator> const nodes(w.model.instances->createIterator(nullptr));
        while (found == nullptr && nodes->next()) {
            KaWmObjAspect* const aspect =
                direct::objectAspect(*static_cast<DbObj*>(nodes->current()));
            VoObj* const vo = aspect != nullptr ? aspect->voObj() : nullptr;
            if (vo != nullptr && vo->isScope()) {
                found = direct::modelObject(vo->parent);
            }
        }
        benchmark::DoNotOptimize(found);
    }
    finish(state, found == w.model.site);
}
BENCHMARK(BM_KaWmInstanceMgrGetParent_Baseline)->Apply(walkSizes);

void BM_KaWmInstanceMgrGetParent_Floor(benchmark::State& state) {
    bench::Walk& w = walk(sizeOf(state));
    auto const& parents = w.floors.scopeParents;
    KaObj* found = nullptr;
    for (auto _ : state) {
        auto const at = std::find_if(parents.begin(), parents.end(),
                                     [](KaObj const* parent) { return parent != nullptr; });
        found = at == parents.end() ? nullptr : *at;
        benchmark::DoNotOptimize(found);
        benchmark::ClobberMemory();
    }
    finish(state, found == w.model.site);
}
BENCHMARK(BM_KaWmInstanceMgrGetParent_Floor)->Apply(walkSizes);

// ---- kaWmComponentIsSuperComponent of the scope, over its N - 1 collection nodes. None is a
// component, so the module (from the last node) and the baseline (from the first) both examine
// every node once.

constexpr int componentKind = static_cast<int>(VoObjKind::component);

void BM_KaWmComponentIsSuperComponent(benchmark::State& state) {
    bench::Walk& w = walk(sizeOf(state));
    VoObj const* const vo = &voOf(*w.model.scope);
    bool isSuper = true;
    for (auto _ : state) {
        kaWmComponentIsSuperComponent(vo, isSuper);
        benchmark::DoNotOptimize(isSuper);
    }
    finish(state, !isSuper);
}
BENCHMARK(BM_KaWmComponentIsSuperComponent)->Apply(walkSizes);

void BM_KaWmComponentIsSuperComponent_Baseline(benchmark::State& state) {
    bench::Walk& w = walk(sizeOf(state));
    VoObj const* const vo = &voOf(*w.model.scope);
    bool isSuper = true;
    for (auto _ : state) {
        isSuper = false;
        if (vo->isScope()) {
            VoObjectsList nodes;
            static_cast<VoCollection const*>(vo)->getCollectionNodes(nodes);
            for (RWIsvSlink const* link = nodes.objects.firstLink(); link != nullptr;
                 link = link->next()) {
                if (static_cast<VoObjLink const*>(link)->obj->objKind() == componentKind) {
                    isSuper = true;
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(isSuper);
    }
    finish(state, !isSuper);
}
BENCHMARK(BM_KaWmComponentIsSuperComponent_Baseline)->Apply(walkSizes);

void BM_KaWmComponentIsSuperComponent_Floor(benchmark::State& state) {
    bench::Walk& w = walk(sizeOf(state));
    auto const& kinds = w.floors.memberKinds;
    bool isSuper = true;
    for (auto _ : state) {
        isSuper = std::find(kinds.rbegin(), kinds.rend(), componentKind) != kinds.rend();
        benchmark::DoNotOptimize(isSuper);
        benchmark::ClobberMemory();
    }
    finish(state, !isSuper);
}
BENCHMARK(BM_KaWmComponentIsSuperComponent_Floor)->Apply(walkSizes);

// ---- An iteration over the area's N nodes through a scope filter, counting what it yields

template <class Filter>
std::size_t countAccepted(DbDomain const& domain, Filter& filter) {
    UXAutoPtr<DbIterator> const nodes(domain.createIterator(&filter));
    std::size_t accepted = 0;
    while (nodes->next()) {
        ++accepted;
    }
    return accepted;
}

void BM_KaWmScopeFilterIteration(benchmark::State& state) {
    bench::Walk& w = walk(sizeOf(state));
    KaWmScopeFilter filter;
    std::size_t accepted = 0;
    for (auto _ : state) {
        accepted = countAccepted(*w.model.area, filter);
        benchmark::DoNotOptimize(accepted);
    }
    finish(state, accepted == 1);
}
BENCHMARK(BM_KaWmScopeFilterIteration)->Apply(walkSizes);

void BM_KaWmScopeFilterIteration_Baseline(benchmark::State& state) {
    bench::Walk& w = walk(sizeOf(state));
    direct::ScopeFilter filter;
    std::size_t accepted = 0;
    for (auto _ : state) {
        accepted = countAccepted(*w.model.area, filter);
        benchmark::DoNotOptimize(accepted);
    }
    finish(state, accepted == 1);
}
BENCHMARK(BM_KaWmScopeFilterIteration_Baseline)->Apply(walkSizes);

void BM_KaWmScopeFilterIteration_Floor(benchmark::State& state) {
    bench::Walk& w = walk(sizeOf(state));
    auto const& flags = w.floors.isScopeNode;
    std::size_t accepted = 0;
    for (auto _ : state) {
        accepted = static_cast<std::size_t>(std::count(flags.begin(), flags.end(), 1));
        benchmark::DoNotOptimize(accepted);
        benchmark::ClobberMemory();
    }
    finish(state, accepted == 1);
}
BENCHMARK(BM_KaWmScopeFilterIteration_Floor)->Apply(walkSizes);

} // namespace
