// The walks over N nodes, each beside its baseline (the same host calls made directly) and its
// floor: the same walk over the floor model, which makes the dependent reads and virtual calls
// that the host's interfaces ask of every node, over objects laid out as the host laid them out,
// and nothing else.
#include "WalkBenchmarks.h"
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

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace {

using bench::walk;
using kawm_test::TestModel;
using List = RWClassicTValOrderedVector<KaObj*>;

using FloorList = RWClassicTValOrderedVector<bench::floors::Node*>;
using bench::floors::FloorModel;

std::size_t sizeOf(benchmark::State const& state) {
    return static_cast<std::size_t>(state.range(0));
}

// Runs `walk` once untimed, then once each iteration, so that every repetition starts from the
// caches its own walk leaves, whichever benchmark ran before it.
template <class Walk>
void timed(benchmark::State& state, Walk const& walk) {
    walk();
    for (auto _ : state) {
        walk();
    }
}

// Ends every walk benchmark: a check that the walk gave the expected answer.
void finish(benchmark::State& state, bool answered) {
    if (!answered) {
        state.SkipWithError("the walk gave a wrong answer");
    }
}

// ---- getAttachedDescendants of frame: the whole area, N nodes

void BM_GetAttachedDescendants(benchmark::State& state) {
    bench::Walk& w = walk(sizeOf(state));
    KaWmObjAspect const& aspect = TestModel::aspectOf(*w.model.frame);
    List out;
    timed(state, [&] {
        aspect.getAttachedDescendants(out);
        benchmark::DoNotOptimize(out);
    });
    finish(state, out.entries() == w.model.size);
}

void BM_GetAttachedDescendants_Baseline(benchmark::State& state) {
    bench::Walk& w = walk(sizeOf(state));
    VoObj const& vo = TestModel::voOf(*w.model.frame);
    List out;
    timed(state, [&] {
        out.clear();
        VoObjectsList subtree;
        vo.getAttachedSubtree(subtree);
        RWClassicTValOrderedVector<ApiId> ids(64);
        subtree.objVector(ids);
        for (std::size_t i = 0; i < ids.entries(); ++i) {
            out.insert(static_cast<KaObj*>(dbObj(ids(i))));
        }
        benchmark::DoNotOptimize(out);
    });
    finish(state, out.entries() == w.model.size);
}

void BM_GetAttachedDescendants_Floor(benchmark::State& state) {
    bench::Walk& w = walk(sizeOf(state));
    FloorModel const& floor = w.floor;
    FloorList out;
    timed(state, [&] {
        out.clear();
        // Depth first, parents before their children, as the world-object library walks.
        auto const* const root = FloorModel::objectAspect(*floor.frame)->object;
        for (auto const* node = root->firstChild; node != nullptr;) {
            out.insert(floor.dbNode(node->ref->id()));
            if (node->firstChild != nullptr) {
                node = node->firstChild;
                continue;
            }
            while (node != root && node->nextSibling == nullptr) {
                node = node->attachedTo;
            }
            node = node == root ? nullptr : node->nextSibling;
        }
        benchmark::DoNotOptimize(out);
    });
    finish(state, out.entries() == w.model.size);
}

// ---- listEntities of the scope: N nodes walked, N - 1 entities

void BM_ListEntities(benchmark::State& state) {
    bench::Walk& w = walk(sizeOf(state));
    KaWmObjAspect const& aspect = TestModel::aspectOf(*w.model.scope);
    List out;
    bool listed = true;
    timed(state, [&] {
        listed = aspect.listEntities(out) && listed;
        benchmark::DoNotOptimize(out);
    });
    finish(state, listed && out.entries() == w.model.size - 1);
}

void BM_ListEntities_Baseline(benchmark::State& state) {
    bench::Walk& w = walk(sizeOf(state));
    DbObj const& owner = *w.model.scope;
    List out;
    bool listed = true;
    timed(state, [&] {
        VoObj const* const vo = direct::worldObject(owner);
        if (vo == nullptr || !vo->isScope()) {
            listed = false;
            return;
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
    });
    finish(state, listed && out.entries() == w.model.size - 1);
}

void BM_ListEntities_Floor(benchmark::State& state) {
    bench::Walk& w = walk(sizeOf(state));
    FloorModel const& floor = w.floor;
    bench::floors::Node const* const owner = floor.scope;
    FloorList out;
    timed(state, [&] {
        out.clear();
        out.resize(w.model.size);
        auto const nodes = floor.areaNodes(nullptr);
        while (nodes->next()) {
            bench::floors::Node* const node = nodes->current();
            if (node->isExcluded()) {
                continue;
            }
            auto const* const aspect = FloorModel::objectAspect(*node);
            auto const* const obj = aspect != nullptr ? aspect->object : nullptr;
            auto const* scope = obj != nullptr ? obj->holder : nullptr;
            while (scope != nullptr && !scope->isScope()) {
                scope = scope->holder;
            }
            if (scope != nullptr && scope->ref != nullptr &&
                floor.dbNode(scope->ref->id()) == owner) {
                out.insert(node);
            }
        }
        benchmark::DoNotOptimize(out);
    });
    finish(state, out.entries() == w.model.size - 1);
}

// ---- kaWmDomainScope of the area, whose only scope node is the last

void BM_KaWmDomainScope(benchmark::State& state) {
    bench::Walk& w = walk(sizeOf(state));
    KaObj const* found = nullptr;
    timed(state, [&] {
        found = kaWmDomainScope(*w.model.area);
        benchmark::DoNotOptimize(found);
    });
    finish(state, found == w.model.scope);
}

void BM_KaWmDomainScope_Baseline(benchmark::State& state) {
    bench::Walk& w = walk(sizeOf(state));
    KaObj const* found = nullptr;
    timed(state, [&] {
        direct::ScopeFilter filter;
        UXAutoPtr<DbIterator> const nodes(w.model.area->createIterator(&filter));
        found = nodes->next() ? static_cast<KaObj const*>(nodes->current()) : nullptr;
        benchmark::DoNotOptimize(found);
    });
    finish(state, found == w.model.scope);
}

// Accepts the floor's scope nodes, asking what the module's scope filter asks.
class FloorScopeFilter final : public bench::floors::NodeFilter {
public:
    bool apply(bench::floors::Node const* node) const override {
        if (node->isExcluded()) {
            return false;
        }
        auto const* const aspect = FloorModel::objectAspect(*node);
        return aspect != nullptr && aspect->object != nullptr && aspect->object->isScope();
    }
};

void BM_KaWmDomainScope_Floor(benchmark::State& state) {
    bench::Walk& w = walk(sizeOf(state));
    bench::floors::Node const* found = nullptr;
    timed(state, [&] {
        FloorScopeFilter const filter;
        auto const nodes = w.floor.areaNodes(&filter);
        found = nodes->next() ? nodes->current() : nullptr;
        benchmark::DoNotOptimize(found);
    });
    finish(state, found == w.floor.scope);
}

// ---- kaWmInstanceMgrGetParent over the area's N nodes, whose only scope node is the last

void BM_KaWmInstanceMgrGetParent(benchmark::State& state) {
    bench::Walk& w = walk(sizeOf(state));
    KaObj* found = nullptr;
    timed(state, [&] {
        found = kaWmInstanceMgrGetParent(*w.model.instances);
        benchmark::DoNotOptimize(found);
    });
    finish(state, found == w.model.site);
}

void BM_KaWmInstanceMgrGetParent_Baseline(benchmark::State& state) {
    bench::Walk& w = walk(sizeOf(state));
    KaObj* found = nullptr;
    timed(state, [&] {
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
    });
    finish(state, found == w.model.site);
}

void BM_KaWmInstanceMgrGetParent_Floor(benchmark::State& state) {
    bench::Walk& w = walk(sizeOf(state));
    bench::floors::Node const* found = nullptr;
    timed(state, [&] {
        found = nullptr;
        auto const nodes = w.floor.instances(nullptr);
        while (found == nullptr && nodes->next()) {
            auto const* const aspect = FloorModel::objectAspect(*nodes->current());
            auto const* const obj = aspect != nullptr ? aspect->object : nullptr;
            if (obj != nullptr && obj->isScope() && obj->holder != nullptr) {
                found = obj->holder->ref->aspect->owner;
            }
        }
        benchmark::DoNotOptimize(found);
    });
    finish(state, found == w.floor.site);
}

// ---- kaWmComponentIsSuperComponent of the scope, over its N - 1 collection nodes. None is a
// component, so the module (from the last node) and the baseline (from the first) both examine
// every node once.

constexpr int componentKind = static_cast<int>(VoObjKind::component);

void BM_KaWmComponentIsSuperComponent(benchmark::State& state) {
    bench::Walk& w = walk(sizeOf(state));
    VoObj const* const vo = &TestModel::voOf(*w.model.scope);
    bool isSuper = true;
    timed(state, [&] {
        kaWmComponentIsSuperComponent(vo, isSuper);
        benchmark::DoNotOptimize(isSuper);
    });
    finish(state, !isSuper);
}

void BM_KaWmComponentIsSuperComponent_Baseline(benchmark::State& state) {
    bench::Walk& w = walk(sizeOf(state));
    VoObj const* const vo = &TestModel::voOf(*w.model.scope);
    bool isSuper = true;
    timed(state, [&] {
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
    });
    finish(state, !isSuper);
}

void BM_KaWmComponentIsSuperComponent_Floor(benchmark::State& state) {
    bench::Walk& w = walk(sizeOf(state));
    auto const* const scope = FloorModel::objectAspect(*w.floor.scope)->object;
    bool isSuper = true;
    timed(state, [&] {
        isSuper = false;
        if (scope->isScope()) {
            for (auto const* node = scope->firstMember; node != nullptr; node = node->nextMember) {
                if (node->kind() == componentKind) {
                    isSuper = true;
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(isSuper);
    });
    finish(state, !isSuper);
}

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
    timed(state, [&] {
        accepted = countAccepted(*w.model.area, filter);
        benchmark::DoNotOptimize(accepted);
    });
    finish(state, accepted == 1);
}

void BM_KaWmScopeFilterIteration_Baseline(benchmark::State& state) {
    bench::Walk& w = walk(sizeOf(state));
    direct::ScopeFilter filter;
    std::size_t accepted = 0;
    timed(state, [&] {
        accepted = countAccepted(*w.model.area, filter);
        benchmark::DoNotOptimize(accepted);
    });
    finish(state, accepted == 1);
}

void BM_KaWmScopeFilterIteration_Floor(benchmark::State& state) {
    bench::Walk& w = walk(sizeOf(state));
    FloorScopeFilter const filter;
    std::size_t accepted = 0;
    timed(state, [&] {
        accepted = 0;
        auto const nodes = w.floor.areaNodes(&filter);
        while (nodes->next()) {
            ++accepted;
        }
        benchmark::DoNotOptimize(accepted);
    });
    finish(state, accepted == 1);
}

} // namespace

namespace bench {

namespace {

using Function = void (*)(benchmark::State&);

// Registers `function` as `name` at every walk size when `atSizes`, and at scale when `atScale`.
// Every variant of a
// walk runs the same number of iterations at a size, each repetition after an untimed walk of
// its own (timed), so that every variant is measured in the caches its own walks leave, never
// in what the benchmark run before it left.
void registerWalk(std::string const& name, Function function, bool atSizes, bool atScale) {
    for (std::int64_t const n : atSizes ? std::span(walkSizes) : std::span<std::int64_t const>()) {
        benchmark::RegisterBenchmark(name.c_str(), function)
            ->Arg(n)
            ->Iterations(walkIterations(n))
            ->Unit(benchmark::kMicrosecond);
    }
    if (atScale) {
        benchmark::RegisterBenchmark(name.c_str(), function)
            ->Arg(scaleSize)
            ->Iterations(walkIterations(scaleSize))
            ->Repetitions(scaleRepetitions)
            ->Unit(benchmark::kMillisecond);
    }
}

void registerFamilies(bool atSizes, bool atScale) {
    struct Family {
        char const* operation;
        Function module;
        Function baseline;
        Function floor;
    };
    static Family const families[] = {
        {"GetAttachedDescendants", BM_GetAttachedDescendants, BM_GetAttachedDescendants_Baseline,
         BM_GetAttachedDescendants_Floor},
        {"ListEntities", BM_ListEntities, BM_ListEntities_Baseline, BM_ListEntities_Floor},
        {"KaWmDomainScope", BM_KaWmDomainScope, BM_KaWmDomainScope_Baseline,
         BM_KaWmDomainScope_Floor},
        {"KaWmInstanceMgrGetParent", BM_KaWmInstanceMgrGetParent,
         BM_KaWmInstanceMgrGetParent_Baseline, BM_KaWmInstanceMgrGetParent_Floor},
        {"KaWmComponentIsSuperComponent", BM_KaWmComponentIsSuperComponent,
         BM_KaWmComponentIsSuperComponent_Baseline, BM_KaWmComponentIsSuperComponent_Floor},
        {"KaWmScopeFilterIteration", BM_KaWmScopeFilterIteration,
         BM_KaWmScopeFilterIteration_Baseline, BM_KaWmScopeFilterIteration_Floor},
    };
    for (Family const& family : families) {
        std::string const name = std::string("BM_") + family.operation;
        registerWalk(name, family.module, atSizes, atScale);
        registerWalk(name + "_Baseline", family.baseline, atSizes, atScale);
        registerWalk(name + "_Floor", family.floor, atSizes, atScale);
    }
}

} // namespace

void registerWalkBenchmarks(bool atScale) {
    registerFamilies(true, atScale);
}

void registerScaleWalkBenchmarks() {
    registerFamilies(false, true);
}

} // namespace bench
