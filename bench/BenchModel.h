// The models the benchmarks measure, built the way a host builds them: model objects made by
// their domain, object aspects by the aspect factory, world objects through VoObjBinder.
#pragma once

#include "DbDomain.h"
#include "DbInstanceMgr.h"
#include "KaObj.h"
#include "KaWmObjAspect.h"
#include "UXTran3D.h"
#include "VoLogicalCollection.h"
#include "VoObj.h"

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace bench {

/// The object aspect of `obj`, which has one.
KaWmObjAspect& aspectOf(KaObj& obj);
/// The world object of `obj`, which has one.
VoObj& voOf(KaObj& obj);

/// A few placed objects for the single-object operations. Starts the module.
///
///   frame0 <- frame1 <- frame2 <- target     (attached, each with its own transform)
///   frame0 <- other                          (attached)
///   bare                                     (an object aspect without world object)
///   parent, with 64 attached children and in 4 logical collections
struct PointModel {
    PointModel();

    DbDomain database;
    KaObj* frame0 = nullptr;
    KaObj* frame1 = nullptr;
    KaObj* frame2 = nullptr;
    KaObj* target = nullptr;
    KaObj* other = nullptr;
    KaObj* bare = nullptr;
    KaObj* parent = nullptr;

    /// The parent's attached children and its logical collections.
    std::vector<std::unique_ptr<VoObj>> children;
    std::array<std::unique_ptr<VoLogicalCollection>, 4> collections;

    /// The same structure without model object, for the re-creation done directly: a world
    /// object with 64 attached children and in 4 logical collections of its own.
    std::unique_ptr<VoObj> directParent;
    std::vector<std::unique_ptr<VoObj>> directChildren;
    std::array<std::unique_ptr<VoLogicalCollection>, 4> directCollections;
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

/// The walks' answers laid out contiguously, one entry per node: what a walk would read if
/// memory held exactly what it needs, in order.
struct WalkFloors {
    /// Reads the answers from the module.
    explicit WalkFloors(WalkModel const& model);

    /// The model objects of frame's attached subtree, in the order of the subtree walk.
    std::vector<KaObj*> descendants;
    /// Each area node with the model object of its scope.
    struct NodeScope {
        KaObj* node;
        KaObj const* scope;
    };
    std::vector<NodeScope> nodeScopes;
    /// Whether each area node is a scope node.
    std::vector<unsigned char> isScopeNode;
    /// The model object of the parent of each area node that is a scope node, else null.
    std::vector<KaObj*> scopeParents;
    /// The kind code of each collection node of the scope.
    std::vector<int> memberKinds;
};

/// A walk model and its floors.
struct Walk {
    explicit Walk(std::size_t n)
        : model(n)
        , floors(model) {}

    WalkModel model;
    WalkFloors floors;
};

/// The walk of n nodes, built at the first call for that n and kept for the process.
Walk& walk(std::size_t n);

} // namespace bench
