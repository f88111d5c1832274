// The object aspect owns its world object: hand-over, removal and destruction delete each world
// object exactly once, and the world object leads back to the aspect's reference.
#include "KaWmObjAspect.h"
#include "TestModel.h"
#include "VoObjBinder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using kawm_test::TestModel;

// Records its own deletion, and what the aspect watching it held at that moment.
class Tracked final : public VoObj {
public:
    struct Deletion {
        Tracked const* obj;
        VoObj const* heldByAspect;
    };

    explicit Tracked(std::vector<Deletion>& deletions, KaWmObjAspect const* watcher = nullptr)
        : deletions_(deletions)
        , watcher_(watcher) {}
    ~Tracked() override {
        deletions_.push_back({this, watcher_ != nullptr ? watcher_->voObj() : nullptr});
    }

private:
    std::vector<Deletion>& deletions_;
    KaWmObjAspect const* watcher_;
};

class Ownership : public ::testing::Test {
protected:
    UXAutoPtr<VoObj> make() { return UXAutoPtr<VoObj>(new Tracked(deletions, &aspect())); }
    KaWmObjAspect& aspect() { return TestModel::aspectOf(obj); }
    VoExternRef const* embeddedRef() { return &VoObjBinder::externRef(aspect()); }

    std::vector<Tracked::Deletion> deletions;
    TestModel model;
    KaObj& obj = TestModel::addObject(model.database(), "pump");
};

TEST_F(Ownership, HandOverLinksTheWorldObjectAndDeletesNothing) {
    UXAutoPtr<VoObj> owning = make();
    VoObj* const vo = owning.get();
    VoObjBinder::handOver(aspect(), std::move(owning));
    EXPECT_EQ(aspect().voObj(), vo);
    EXPECT_EQ(vo->externRef, embeddedRef());
    EXPECT_TRUE(deletions.empty()) << "the auto pointer was released";
}

TEST_F(Ownership, HandOverOfAnotherDeletesTheOldOneFirst) {
    VoObjBinder::handOver(aspect(), make());
    VoObj* const old = aspect().voObj();
    UXAutoPtr<VoObj> next = make();
    VoObj* const vo = next.get();
    VoObjBinder::handOver(aspect(), std::move(next));

    ASSERT_EQ(deletions.size(), 1U);
    EXPECT_EQ(deletions[0].obj, old);
    EXPECT_EQ(deletions[0].heldByAspect, nullptr) << "the new one was taken over after";
    EXPECT_EQ(aspect().voObj(), vo);
    EXPECT_EQ(vo->externRef, embeddedRef());
}

TEST_F(Ownership, HandOverOfTheHeldObjectKeepsItAndRelinksIt) {
    VoObjBinder::handOver(aspect(), make());
    VoObj* const vo = aspect().voObj();
    vo->externRef = nullptr;
    VoObjBinder::handOver(aspect(), UXAutoPtr<VoObj>(vo));
    EXPECT_TRUE(deletions.empty());
    EXPECT_EQ(aspect().voObj(), vo);
    EXPECT_EQ(vo->externRef, embeddedRef());
}

TEST_F(Ownership, HandOverOfNothingLeavesTheAspectEmpty) {
    VoObjBinder::handOver(aspect(), make());
    VoObjBinder::handOver(aspect(), UXAutoPtr<VoObj>());
    EXPECT_EQ(deletions.size(), 1U);
    EXPECT_EQ(aspect().voObj(), nullptr);
}

TEST_F(Ownership, RemovalDeletesOnceAndThenDoesNothing) {
    VoObjBinder::handOver(aspect(), make());
    VoObjBinder::remove(aspect());
    EXPECT_EQ(deletions.size(), 1U);
    EXPECT_EQ(aspect().voObj(), nullptr);
    VoObjBinder::remove(aspect());
    EXPECT_EQ(deletions.size(), 1U);
}

TEST_F(Ownership, DestroyingTheAspectDeletesItsWorldObjectOnce) {
    auto held = std::make_unique<KaWmObjAspect>();
    VoObjBinder::handOver(*held, UXAutoPtr<VoObj>(new Tracked(deletions)));
    VoObj const* const vo = held->voObj();
    held.reset();
    ASSERT_EQ(deletions.size(), 1U);
    EXPECT_EQ(deletions[0].obj, vo);

    held = std::make_unique<KaWmObjAspect>();
    held.reset();
    EXPECT_EQ(deletions.size(), 1U) << "an empty aspect deletes nothing";
}

} // namespace
