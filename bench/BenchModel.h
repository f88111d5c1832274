// The models the benchmarks measure, built the way a host builds them: model objects made by
// their domain, object aspects by the aspect factory, world objects through VoObjBinder.
#pragma once

#include "DbDomain.h"
#include "DbInstanceMgr.h"
#include "FloorModel.h"
#include "KaObj.h"
#include "KaWmObjAspect.h"
#include "TestModel.h"
#include "UXTran3D.h"
#include "VoLogicalCollection.h"
#include "VoObj.h"

#include <array>
#include <bit>
#include <cstddef>
#include <memory>
#include <vector>

namespace bench {

/// Model objects are made, and their aspects and world objects found, as the tests make and find
/// them.
using kawm_test::TestModel;

/// Placed objects for the single-object operations, many of each arrangement, so that an
/// operation timed over them in their shuffled order meets no object that the previous
/// iterations left hot. Starts the module.
struct PointModel {
    /// The number of each arrangement; powers of two, so that a counter wraps with a mask.
    static constexpr std::size_t count = 1024;
    static constexpr std::size_t structureCount = 64;
    static_assert(std::has_single_bit(count) && std::has_single_bit(structureCount));

    PointModel();

    ///   frame0 <- frame1 <- frame2 <- target     (attached, each with its own transform)
    ///   frame0 <- other                          (attached)
    struct Chain {
        KaObj* frame0;
        KaObj* frame1;
        KaObj* frame2;
        KaObj* target;
        KaObj* other;
    };
    /// A parent with 64 attached children and in 4 logical collections, and the same structure
    /// without model object for the re-creation done directly.
    struct Structure {
        KaObj* parent = nullptr;
        std::vector<std::unique_ptr<VoObj>> children;
        std::array<std::unique_ptr<VoLogicalCollection>, 4> collections;

        std::unique_ptr<VoObj> directParent;
        std::vector<std::unique_ptr<VoObj>> directChildren;
        std::array<std::unique_ptr<VoLogicalCollection>, 4> directCollections;
    };

    DbDomain database;
    /// In shuffled order, each of `count` and `structureCount` entries.
    std::vector<Chain> chains;
    /// Objects with an object aspect and no world object.
    std::vector<KaObj*> bare;
    std::vector<std::unique_ptr<Structure>> structures;
};

/// The one point model of the process, built at the first call.
PointModel& pointModel();

/// A domain of n nodes for the walks. Starts the module.
///
/// In the root domain: `site`, a collection, and `frame`, a part, and `instances`, an instance
/// manager that lists the area's nodes in order. In the domain `area`, n nodes: n - 1 parts,
/// then `scope`, the only scope node, which holds the parts and lies in `site`. The parts are
/// attached below `frame` in a tree of fan-out 4 (part k to part k / 4 - 1, the first four to
/// `frame`), the scope to `frame` itself, so the attached subtree of `frame` is the whole area,
/// visited out of domain order.
struct WalkModel {
    explicit WalkModel(std::size_t n);
    WalkModel(WalkModel const&) = delete;
    WalkModel& operator=(WalkModel const&) = delete;

    std::size_t size;
    DbDomain database;
    DbDomain* area = nullptr;
    KaObj* site = nullptr;
    KaObj* frame = nullptr;
    DbInstanceMgr* instances = nullptr;
    KaObj* scope = nullptr;
};

/// A walk model and its pointer-chasing floor.
struct Walk {
    explicit Walk(std::size_t n)
        : model(n)
        , floor(model) {}

    WalkModel model;
    floors::FloorModel floor;
};

/// The walk of n nodes, built at the first call for that n and kept for the process.
Walk& walk(std::size_t n);

} // namespace bench
