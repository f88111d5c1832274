// The single-object operations, each beside its baseline: the same host calls made directly.
#include "BenchModel.h"
#include "Direct.h"
#include "KaWmAspectLookup.h"
#include "KaWmTranslation.h"
#include "UXAutoPtr.h"
#include "VoObjBinder.h"
#include "VoObjFactory.h"
#include "VoObjLink.h"
#include "VoObjLocationUpdatesCache.h"
#include "VoObjectsList.h"

#include <benchmark/benchmark.h>

namespace {

using bench::aspectOf;
using bench::pointModel;
using bench::voOf;

// Hides `obj` from the optimiser, so that each iteration starts from an unknown object.
template <class T>
T* opaque(T* obj) {
    benchmark::DoNotOptimize(obj);
    return obj;
}

// ---- The aspect lookup rule

void BM_AspectLookup(benchmark::State& state) {
    KaObj* const obj = pointModel().target;
    for (auto _ : state) {
        KaWmObjAspect* const aspect = kaWmObjAspectOf(*opaque(obj));
        benchmark::DoNotOptimize(aspect);
    }
}
BENCHMARK(BM_AspectLookup);

void BM_AspectLookup_Baseline(benchmark::State& state) {
    KaObj* const obj = pointModel().target;
    for (auto _ : state) {
        KaWmObjAspect* const aspect = direct::objectAspect(*opaque(obj));
        benchmark::DoNotOptimize(aspect);
    }
}
BENCHMARK(BM_AspectLookup_Baseline);

// ---- dbObjToVoObj

void BM_DbObjToVoObj(benchmark::State& state) {
    KaObj* const obj = pointModel().target;
    for (auto _ : state) {
        VoObj* const vo = dbObjToVoObj(*opaque(obj));
        benchmark::DoNotOptimize(vo);
    }
}
BENCHMARK(BM_DbObjToVoObj);

void BM_DbObjToVoObj_Baseline(benchmark::State& state) {
    KaObj* const obj = pointModel().target;
    for (auto _ : state) {
        KaWmObjAspect* const aspect = direct::objectAspect(*opaque(obj));
        VoObj* const vo = aspect != nullptr ? aspect->voObj() : nullptr;
        benchmark::DoNotOptimize(vo);
    }
}
BENCHMARK(BM_DbObjToVoObj_Baseline);

// ---- voObjToConstKaObj: the module checks the reference's kind, the baseline casts blindly

void BM_VoObjToConstKaObj(benchmark::State& state) {
    VoObj const* const vo = &voOf(*pointModel().target);
    for (auto _ : state) {
        KaObj const* const obj = voObjToConstKaObj(opaque(vo));
        benchmark::DoNotOptimize(obj);
    }
}
BENCHMARK(BM_VoObjToConstKaObj);

void BM_VoObjToConstKaObj_Baseline(benchmark::State& state) {
    VoObj const* const vo = &voOf(*pointModel().target);
    for (auto _ : state) {
        KaObj const* const obj = direct::modelObject(opaque(vo));
        benchmark::DoNotOptimize(obj);
    }
}
BENCHMARK(BM_VoObjToConstKaObj_Baseline);

// ---- getAbsLocInStandardForm, three frames deep

void BM_GetAbsLocInStandardForm(benchmark::State& state) {
    KaWmObjAspect const* const aspect = &aspectOf(*pointModel().target);
    UXTran3D out;
    for (auto _ : state) {
        opaque(aspect)->getAbsLocInStandardForm(out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_GetAbsLocInStandardForm);

void BM_GetAbsLocInStandardForm_Baseline(benchmark::State& state) {
    VoObj const* const vo = &voOf(*pointModel().target);
    UXTran3D out;
    for (auto _ : state) {
        opaque(vo)->locator.getAbsLoc(out);
        out.transpose(out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_GetAbsLocInStandardForm_Baseline);

// ---- relLocToObj, between objects three and one frames deep

void BM_RelLocToObj(benchmark::State& state) {
    KaWmObjAspect const* const aspect = &aspectOf(*pointModel().target);
    KaObj const* const other = pointModel().other;
    UXTran3D out;
    for (auto _ : state) {
        opaque(aspect)->relLocToObj(*opaque(other), out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_RelLocToObj);

void BM_RelLocToObj_Baseline(benchmark::State& state) {
    VoObj const* const vo = &voOf(*pointModel().target);
    KaObj const* const other = pointModel().other;
    UXTran3D out;
    for (auto _ : state) {
        VoObj const* const otherVo = direct::worldObject(*opaque(other));
        opaque(vo)->getRelLocToObj(*otherVo, out);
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

void BM_CreateVoObjRemoveVoObj(benchmark::State& state) {
    KaWmObjAspect& aspect = aspectOf(*pointModel().bare);
    VoObjCreationData const data = partAt(UXTran3D::translation(1, 2, 3));
    for (auto _ : state) {
        bool const made = VoObjBinder::create(aspect, data);
        benchmark::DoNotOptimize(made);
        VoObjBinder::remove(aspect);
    }
}
BENCHMARK(BM_CreateVoObjRemoveVoObj);

void BM_CreateVoObjRemoveVoObj_Baseline(benchmark::State& state) {
    DbObj* const owner = pointModel().bare;
    VoObjCreationData const data = partAt(UXTran3D::translation(1, 2, 3));
    for (auto _ : state) {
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

// A host collects the moves it has to redraw; re-creation starts, as after a redraw, from an
// empty location-updates cache, not from the one that building the models filled.
void emptyLocationUpdates() {
    VoObjLocationUpdatesCache::takeUpdates();
}

void BM_RecreateVoObj(benchmark::State& state) {
    KaWmObjAspect& aspect = aspectOf(*pointModel().parent);
    VoObjCreationData const data = partAt(UXTran3D::translation(4, 5, 6));
    emptyLocationUpdates();
    for (auto _ : state) {
        bool const made = VoObjBinder::recreate(aspect, data);
        benchmark::DoNotOptimize(made);
    }
}
BENCHMARK(BM_RecreateVoObj);

void BM_RecreateVoObj_Baseline(benchmark::State& state) {
    bench::PointModel& model = pointModel();
    DbObj* const owner = model.parent;
    VoObjCreationData const data = partAt(UXTran3D::translation(4, 5, 6));
    emptyLocationUpdates();
    for (auto _ : state) {
        VoObjectsList children;
        model.directParent->getAttachedChildren(children);
        RWClassicTValOrderedVector<VoLogicalCollection*> const collections =
            model.directParent->logicalParents;
        std::size_t const count = collections.entries();
        model.directParent.reset();

        VoObj* const fresh = VoObjFactory::the().create(data.objType);
        if (fresh == nullptr) {
            state.SkipWithError("the factory made no world object");
            break;
        }
        model.directParent.reset(fresh);
        UXAutoPtr<VoObjCreationStatus> status;
        status = fresh->initFromCreationData(data, owner);
        if (!status->succeeded()) {
            state.SkipWithError("the world object refused its creation data");
            break;
        }
        // The module re-links each child with VoObj::setAttachmentParent, which is private to
        // the world-object library; attachTo with the child's own type makes the same link and
        // also records the move in the location-updates cache.
        for (RWIsvSlink const* link = children.objects.firstLink(); link != nullptr;
             link = link->next()) {
            VoObj* const child = static_cast<VoObjLink const*>(link)->obj;
            child->attachTo(fresh, child->attachmentType);
        }
        for (std::size_t i = 0; i < count; ++i) {
            collections[i]->addChild(fresh);
            fresh->addLogicalParent(collections[i]);
        }
        VoObj const* const frame = fresh->locator.primaryParent();
        if (frame == nullptr) {
            fresh->relLoc = data.location;
        } else {
            UXTran3D parentAbsLoc;
            frame->getAbsLoc(parentAbsLoc);
            parentAbsLoc.inverse(parentAbsLoc);
            fresh->relLoc = data.location * parentAbsLoc;
        }
        benchmark::DoNotOptimize(fresh);
    }
}
BENCHMARK(BM_RecreateVoObj_Baseline);

} // namespace
