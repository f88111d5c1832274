#include "BenchModel.h"

#include "DbIterator.h"
#include "KaWmInit.h"
#include "UXAutoPtr.h"
#include "VoCollection.h"
#include "VoObjBinder.h"
#include "VoObjFactory.h"

#include <algorithm>
#include <map>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>

namespace bench {

namespace {

// Fixed transforms that are neither identities nor mutual inverses.
UXTran3D placement(int step) {
    double const d = step;
    return UXTran3D::rotation(1, d, 2, std::numbers::pi / (3 + d)) *
           UXTran3D::translation(d, 2 * d, -d);
}

std::string segment(std::size_t k) {
    return "n" + std::to_string(k);
}

// A world object with 64 attached children and in 4 logical collections.
void giveStructure(VoObj& parent, std::vector<std::unique_ptr<VoObj>>& children,
                   std::array<std::unique_ptr<VoLogicalCollection>, 4>& collections) {
    for (int i = 0; i < 64; ++i) {
        children.push_back(std::make_unique<VoObj>());
        children.back()->attachTo(&parent, AttachmentType::fixed);
    }
    for (auto& collection : collections) {
        collection = std::make_unique<VoLogicalCollection>();
        parent.addLogicalParent(collection.get());
    }
}

} // namespace

PointModel::PointModel()
    : database(L"plant") {
    kaWmInit();
    for (std::size_t i = 0; i < count; ++i) {
        std::string const suffix = std::to_string(i);
        Chain chain{};
        chain.frame0 =
            &TestModel::addPlaced(database, "frame0_" + suffix, VoObjFactory::part, placement(1));
        chain.frame1 =
            &TestModel::addPlaced(database, "frame1_" + suffix, VoObjFactory::part, placement(2));
        chain.frame2 =
            &TestModel::addPlaced(database, "frame2_" + suffix, VoObjFactory::part, placement(3));
        chain.target =
            &TestModel::addPlaced(database, "target_" + suffix, VoObjFactory::part, placement(4));
        chain.other =
            &TestModel::addPlaced(database, "other_" + suffix, VoObjFactory::part, placement(5));
        TestModel::voOf(*chain.frame1)
            .attachTo(&TestModel::voOf(*chain.frame0), AttachmentType::fixed);
        TestModel::voOf(*chain.frame2)
            .attachTo(&TestModel::voOf(*chain.frame1), AttachmentType::fixed);
        TestModel::voOf(*chain.target)
            .attachTo(&TestModel::voOf(*chain.frame2), AttachmentType::fixed);
        TestModel::voOf(*chain.other)
            .attachTo(&TestModel::voOf(*chain.frame0), AttachmentType::fixed);
        chains.push_back(chain);
        bare.push_back(&TestModel::addObject(database, "bare_" + suffix));
    }
    for (std::size_t i = 0; i < structureCount; ++i) {
        auto structure = std::make_unique<Structure>();
        structure->parent =
            &TestModel::addPlaced(database, "parent_" + std::to_string(i), VoObjFactory::part);
        giveStructure(TestModel::voOf(*structure->parent), structure->children,
                      structure->collections);
        structure->directParent.reset(VoObjFactory::the().create(VoObjFactory::part));
        giveStructure(*structure->directParent, structure->directChildren,
                      structure->directCollections);
        structures.push_back(std::move(structure));
    }
    // Visited in an order unrelated to the order of allocation, so that prefetching does not
    // hide where the objects lie.
    std::mt19937 random(20261224);
    std::shuffle(chains.begin(), chains.end(), random);
    std::shuffle(bare.begin(), bare.end(), random);
    std::shuffle(structures.begin(), structures.end(), random);
}

PointModel& pointModel() {
    static PointModel model;
    return model;
}

WalkModel::WalkModel(std::size_t n)
    : size(n)
    , database(L"plant") {
    kaWmInit();
    if (n < 2) {
        throw std::invalid_argument("bench: a walk model has a part and the scope at least");
    }
    site = &TestModel::addPlaced(database, "site", VoObjFactory::collection);
    frame = &TestModel::addPlaced(database, "frame", VoObjFactory::part);
    instances = &database.createNode<DbInstanceMgr>("instances");
    area = &database.createDomain("area");

    for (std::size_t k = 0; k + 1 < n; ++k) {
        TestModel::addPlaced(*area, segment(k), VoObjFactory::part);
    }
    scope = &TestModel::addPlaced(*area, "scope", VoObjFactory::scope);
    auto& scopeCollection = static_cast<VoCollection&>(TestModel::voOf(*scope));
    static_cast<VoCollection&>(TestModel::voOf(*site)).addNode(scopeCollection);

    // The parts by key, so that the model holds nothing beyond what the host keeps.
    auto part = [&](std::size_t k) -> VoObj& {
        return TestModel::voOf(*static_cast<KaObj*>(area->child(segment(k))));
    };
    for (std::size_t k = 0; k + 1 < n; ++k) {
        VoObj& obj = part(k);
        obj.attachTo(k < 4 ? &TestModel::voOf(*frame) : &part(k / 4 - 1), AttachmentType::fixed);
        scopeCollection.addNode(obj);
    }
    // Attached below a part it holds, the scope would close a chain of primary parents.
    scopeCollection.attachTo(&TestModel::voOf(*frame), AttachmentType::fixed);
    UXAutoPtr<DbIterator> const nodes(area->createIterator(nullptr));
    while (nodes->next()) {
        instances->addInstance(*static_cast<DbObj*>(nodes->current()));
    }
}

Walk& walk(std::size_t n) {
    static std::map<std::size_t, std::unique_ptr<Walk>> walks;
    std::unique_ptr<Walk>& found = walks[n];
    if (found == nullptr) {
        found = std::make_unique<Walk>(n);
    }
    return *found;
}

} // namespace bench
