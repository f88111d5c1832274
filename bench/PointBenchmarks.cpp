// The single-object operations, each beside its baseline: the same host calls made directly.
#include "BenchModel.h"
#include "Direct.h"
#include "EmptyCall.h"
#include "KaWmAspectLookup.h"
#include "KaWmTranslation.h"
#include "UXAutoPtr.h"
#include "VoObjBinder.h"
#include "VoObjFactory.h"
#include "VoObjLink.h"
#include "VoObjLocationUpdatesCache.h"
#include "VoObjectsList.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

namespace {

using bench::pointModel;
using kawm_test::TestModel;

// Each iteration takes the next arrangement of the model's shuffled arrays.
template <class T>
T const& pick(std::vector<T> const& all, std::size_t& i) {
    return all[i++ & (all.size() - 1)];
}

// ---- One call into a shared library, beside the same loop without it

void BM_SharedLibraryCall(benchmark::State& state) {
    for (auto _ : state) {
        benchcall::empty();
    }
}
BENCHMARK(BM_SharedLibraryCall);

void BM_SharedLibraryCall_Baseline(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SharedLibraryCall_Baseline);

// ---- The control pair: the aspect lookup rule on both sides
//
// The module's lookup rule is inline code, and a copy of it in the baseline compiles to the same
// instructions, which GCC may still lay out differently in two loops. So both sides run the one
// loop below: their ratio shows the noise of the run and nothing else.

[[gnu::noinline]] void timeAspectLookups(benchmark::State& state) {
    auto const& chains = pointModel().chains;
    std::size_t i = 0;
    for (auto _ : state) {
        KaWmObjAspect* const aspect = kaWmObjAspectOf(*pick(chains, i).target);
        benchmark::DoNotOptimize(aspect);
    }
}

void BM_AspectLookup(benchmark::State& state) {
    timeAspectLookups(state);
}
BENCHMARK(BM_AspectLookup);

void BM_AspectLookup_Baseline(benchmark::State& state) {
    timeAspectLookups(state);
}
BENCHMARK(BM_AspectLookup_Baseline);

// ---- dbObjToVoObj

void BM_DbObjToVoObj(benchmark::State& state) {
    auto const& chains = pointModel().chains;
    std::size_t i = 0;
    for (auto _ : state) {
        VoObj* const vo = dbObjToVoObj(*pick(chains, i).target);
        benchmark::DoNotOptimize(vo);
    }
}
BENCHMARK(BM_DbObjToVoObj);

void BM_DbObjToVoObj_Baseline(benchmark::State& state) {
    auto const& chains = pointModel().chains;
    std::size_t i = 0;
    for (auto _ : state) {
        KaWmObjAspect* const aspect = direct::objectAspect(*pick(chains, i).target);
        VoObj* const vo = aspect != nullptr ? aspect->voObj() : nullptr;
        benchmark::DoNotOptimize(vo);
    }
}
BENCHMARK(BM_DbObjToVoObj_Baseline);

// ---- voObjToConstKaObj: the module checks the reference's kind, the baseline casts blindly

std::vector<VoObj const*> targetWorldObjects() {
    std::vector<VoObj const*> objects;
    for (auto const& chain : pointModel().chains) {
        objects.push_back(&TestModel::voOf(*chain.target));
    }
    return objects;
}

void BM_VoObjToConstKaObj(benchmark::State& state) {
    std::vector<VoObj const*> const objects = targetWorldObjects();
    std::size_t i = 0;
    for (auto _ : state) {
        KaObj const* const obj = voObjToConstKaObj(pick(objects, i));
        benchmark::DoNotOptimize(obj);
    }
}
BENCHMARK(BM_VoObjToConstKaObj);

void BM_VoObjToConstKaObj_Baseline(benchmark::State& state) {
    std::vector<VoObj const*> const objects = targetWorldObjects();
    std::size_t i = 0;
    for (auto _ : state) {
        KaObj const* const obj = direct::modelObject(pick(objects, i));
        benchmark::DoNotOptimize(obj);
    }
}
BENCHMARK(BM_VoObjToConstKaObj_Baseline);

// ---- getAbsLocInStandardForm, three frames deep

void BM_GetAbsLocInStandardForm(benchmark::State& state) {
    auto const& chains = pointModel().chains;
    std::size_t i = 0;
    UXTran3D out;
    for (auto _ : state) {
        kaWmObjAspectOf(*pick(chains, i).target)->getAbsLocInStandardForm(out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_GetAbsLocInStandardForm);

void BM_GetAbsLocInStandardForm_Baseline(benchmark::State& state) {
    auto const& chains = pointModel().chains;
    std::size_t i = 0;
    UXTran3D out;
    for (auto _ : state) {
        VoObj const* const vo = direct::worldObject(*pick(chains, i).target);
        vo->locator.getAbsLoc(out);
        out.transpose(out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_GetAbsLocInStandardForm_Baseline);

// ---- relLocToObj, between objects three and one frames deep

void BM_RelLocToObj(benchmark::State& state) {
    auto const& chains = pointModel().chains;
    std::size_t i = 0;
    UXTran3D out;
    for (auto _ : state) {
        auto const& chain = pick(chains, i);
        kaWmObjAspectOf(*chain.target)->relLocToObj(*chain.other, out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_RelLocToObj);

void BM_RelLocToObj_Baseline(benchmark::State& state) {
    auto const& chains = pointModel().chains;
    std::size_t i = 0;
    UXTran3D out;
    for (auto _ : state) {
        auto const& chain = pick(chains, i);
        VoObj const* const vo = direct::worldObject(*chain.target);
        VoObj const* const otherVo = direct::worldObject(*chain.other);
        vo->getRelLocToObj(*otherVo, out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_RelLocToObj_Baseline);

// ---- createVoObj followed by removeVoObj

VoObjCreationData partAt(UXTran3D const& location) {
    VoObjCreationData data;
    data.objType = VoObjFactory::part;
    data.location = location;
    return data;
}

// The bare objects with their aspects, found before the timing: each side reads what it needs
// from one entry.
struct Bare {
    DbObj* owner;
    KaWmObjAspect* aspect;
};

std::vector<Bare> bareObjects() {
    std::vector<Bare> objects;
    for (KaObj* const obj : pointModel().bare) {
        objects.push_back({obj, &TestModel::aspectOf(*obj)});
    }
    return objects;
}

void BM_CreateVoObjRemoveVoObj(benchmark::State& state) {
    std::vector<Bare> const bare = bareObjects();
    std::size_t i = 0;
    VoObjCreationData const data = partAt(UXTran3D::translation(1, 2, 3));
    for (auto _ : state) {
        KaWmObjAspect& aspect = *pick(bare, i).aspect;
        bool const made = VoObjBinder::create(aspect, data);
        benchmark::DoNotOptimize(made);
        VoObjBinder::remove(aspect);
    }
}
BENCHMARK(BM_CreateVoObjRemoveVoObj);

void BM_CreateVoObjRemoveVoObj_Baseline(benchmark::State& state) {
    std::vector<Bare> const bare = bareObjects();
    std::size_t i = 0;
    VoObjCreationData const data = partAt(UXTran3D::translation(1, 2, 3));
    for (auto _ : state) {
        DbObj* const owner = pick(bare, i).owner;
        // The module also links the new object to its external reference: one pointer store.
        VoObj* const vo = VoObjFactory::the().create(data.objType);
        if (vo == nullptr) {
            state.SkipWithError("the factory made no world object");
            break;
        }
        UXAutoPtr<VoObjCreationStatus> status;
        status = vo->initFromCreationData(data, owner);
        bool const made = status->succeeded();
        benchmark::DoNotOptimize(made);
        delete vo;
    }
}
BENCHMARK(BM_CreateVoObjRemoveVoObj_Baseline);

// ---- recreateVoObj of an object with 64 attached children and in 4 logical collections
//
// The module re-links each child with VoObj::setAttachmentParent, which is private to the
// world-object library; a caller without the module can only use attachTo, which makes the same
// link and also records the move in the location-updates cache. So that both sides do the same
// host work, the module's side records the same 64 moves after each re-creation.

// A host collects the moves it has to redraw; re-creation starts, as after a redraw, from an
// empty location-updates cache, not from the one that building the models filled.
void emptyLocationUpdates() {
    VoObjLocationUpdatesCache::takeUpdates();
}

void BM_RecreateVoObj(benchmark::State& state) {
    struct Recreated {
        KaWmObjAspect* aspect;
        bench::PointModel::Structure const* structure;
    };
    std::vector<Recreated> objects;
    for (auto const& structure : pointModel().structures) {
        objects.push_back({&TestModel::aspectOf(*structure->parent), structure.get()});
    }
    std::size_t i = 0;
    VoObjCreationData const data = partAt(UXTran3D::translation(4, 5, 6));
    emptyLocationUpdates();
    for (auto _ : state) {
        Recreated const& object = pick(objects, i);
        bool const made = VoObjBinder::recreate(*object.aspect, data);
        benchmark::DoNotOptimize(made);
        for (auto const& child : object.structure->children) {
            VoObjLocationUpdatesCache::noteMoved(*child);
        }
    }
}
BENCHMARK(BM_RecreateVoObj);

// The re-creation of the module, written with the host's public calls.
bool recreateDirectly(bench::PointModel::Structure& structure, VoObjCreationData const& data) {
    std::unique_ptr<VoObj>& old = structure.directParent;
    VoObjectsList children;
    old->getAttachedChildren(children);
    RWClassicTValOrderedVector<VoLogicalCollection*> const collections = old->logicalParents;
    std::size_t const count = collections.entries();
    old.reset();

    VoObj* const fresh = VoObjFactory::the().create(data.objType);
    if (fresh == nullptr) {
        return false;
    }
    old.reset(fresh);
    UXAutoPtr<VoObjCreationStatus> status;
    status = fresh->initFromCreationData(data, structure.parent);
    if (!status->succeeded()) {
        return false;
    }
    for (RWIsvSlink const* link = children.objects.firstLink(); link != nullptr;
         link = link->next()) {
        VoObj* const child = static_cast<VoObjLink const*>(link)->obj;
        child->attachTo(fresh, child->attachmentType);
    }
    for (std::size_t k = 0; k < count; ++k) {
        collections[k]->addChild(fresh);
        fresh->addLogicalParent(collections[k]);
    }
    VoObj const* const frame = fresh->locator.primaryParent();
    if (frame == nullptr) {
        fresh->relLoc = data.location;
        return true;
    }
    UXTran3D parentAbsLoc;
    frame->getAbsLoc(parentAbsLoc);
    parentAbsLoc.inverse(parentAbsLoc);
    fresh->relLoc = data.location * parentAbsLoc;
    return true;
}

void BM_RecreateVoObj_Baseline(benchmark::State& state) {
    auto const& structures = pointModel().structures;
    std::size_t i = 0;
    VoObjCreationData const data = partAt(UXTran3D::translation(4, 5, 6));
    emptyLocationUpdates();
    for (auto _ : state) {
        bool const made = recreateDirectly(*pick(structures, i), data);
        if (!made) {
            state.SkipWithError("the world object could not be re-created");
            break;
        }
        benchmark::DoNotOptimize(made);
    }
}
BENCHMARK(BM_RecreateVoObj_Baseline);

} // namespace
