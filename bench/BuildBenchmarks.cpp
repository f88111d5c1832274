// Building deep structures of N world objects, each object linked as it is made: one attachment
// chain and nested holding collections, grown downward (each new object below the one made
// before it) and upward (each new object above it); and nested collections each then attached to
// the one that holds it, as a reader of a file links a hierarchy once its objects are made. Every
// link asks the world-object library whether it would close a cycle, so these show what that
// question costs as a structure deepens.
#include "BuildBenchmarks.h"

#include "VoCollection.h"
#include "VoObj.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace {

using Objects = std::vector<std::unique_ptr<VoObj>>;

// Links `obj` below `above`: attached to it, or held by it.
using Link = void (*)(VoObj& obj, VoObj& above);

void attach(VoObj& obj, VoObj& above) {
    obj.attachTo(&above, AttachmentType::fixed);
}

void hold(VoObj& obj, VoObj& above) {
    static_cast<VoCollection&>(above).addNode(obj);
}

// The number of links above `obj`, following the one kind of link a build makes.
std::size_t depthOf(VoObj const& obj, bool attached) {
    std::size_t depth = 0;
    for (VoObj const* up = &obj;
         (up = attached ? up->attachmentParentRef.objPointer() : up->parent) != nullptr;) {
        ++depth;
    }
    return depth;
}

// Makes `n` objects, linking each as it is made: collections for the holding builds, parts for
// the chains. With `thenAttached`, a holding build downward then attaches each collection to the
// one that holds it, from the top down: each holds the next already, so only the link beside it
// keeps the second pass linear.
template <bool attached, bool downward, bool thenAttached = false>
void build(Objects& objects, std::size_t n) {
    Link const link = attached ? attach : hold;
    for (std::size_t k = 0; k < n; ++k) {
        objects.push_back(attached ? std::make_unique<VoObj>() : std::make_unique<VoCollection>());
        if (k > 0) {
            VoObj& made = *objects[k];
            VoObj& before = *objects[k - 1];
            downward ? link(made, before) : link(before, made);
        }
    }
    if constexpr (thenAttached) {
        for (std::size_t k = 1; k < n; ++k) {
            attach(*objects[k], *objects[k - 1]);
        }
    }
}

// Builds the structure `n` objects deep each iteration, timed, and takes it down untimed; a first
// build, untimed, leaves the storage of n objects in the world objects' pool, so that every size
// is timed in storage the process has already.
template <bool attached, bool downward, bool thenAttached = false>
void BM_Build(benchmark::State& state) {
    auto const n = static_cast<std::size_t>(state.range(0));
    Objects objects;
    objects.reserve(n);
    build<attached, downward, thenAttached>(objects, n);
    objects.clear();
    bool built = true;
    for (auto _ : state) {
        build<attached, downward, thenAttached>(objects, n);
        state.PauseTiming();
        VoObj const& deepest = downward ? *objects.back() : *objects.front();
        built = built && depthOf(deepest, attached || thenAttached) == n - 1;
        objects.clear();
        state.ResumeTiming();
    }
    if (!built) {
        state.SkipWithError("the build made no structure of the asked depth");
    }
}

} // namespace

namespace bench {

void registerBuildBenchmarks() {
    struct Build {
        char const* name;
        void (*function)(benchmark::State&);
    };
    static Build const builds[] = {
        {"BM_BuildAttachmentChainDownward", BM_Build<true, true>},
        {"BM_BuildAttachmentChainUpward", BM_Build<true, false>},
        {"BM_BuildHoldingNestingDownward", BM_Build<false, true>},
        {"BM_BuildHoldingNestingUpward", BM_Build<false, false>},
        {"BM_BuildHoldingNestingThenAttached", BM_Build<false, true, true>},
    };
    for (Build const& build : builds) {
        for (std::int64_t const n : buildSizes) {
            benchmark::RegisterBenchmark(build.name, build.function)
                ->Arg(n)
                ->Iterations(buildIterations(n))
                ->Unit(benchmark::kMillisecond);
        }
    }
}

} // namespace bench
