// voInit in a process whose world-object factory has a kind under a built-in id already.
#include "VoInit.h"
#include "UXObjAllocator.h"
#include "VoCollection.h"
#include "VoObjFactory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

using testing::ElementsAre;

// A world object of another library.
class ForeignPart : public VoObj {
public:
    ForeignPart()
        : VoObj(42) {}
};

// The only test of its executable: the factory holds nothing before it.
TEST(VoInit, AddsTheBuiltinKindsAndKeepsThoseAddedAlready) {
    UXObjVectorFactory<VoObj>& factory = VoObjFactory::the();
    ASSERT_TRUE(factory.ids().empty());
    UXObjAllocator<VoObj, ForeignPart> foreign;
    ASSERT_TRUE(factory.addAllocator(VoObjFactory::collection, &foreign));
    voInit();
    EXPECT_THAT(factory.ids(), ElementsAre(VoObjFactory::collection, VoObjFactory::part,
                                           VoObjFactory::scope, VoObjFactory::logicalCollection,
                                           VoObjFactory::componentPart, VoObjFactory::component));
    std::unique_ptr<VoObj> const kept(factory.create(VoObjFactory::collection));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->objKind(), 42);
    std::unique_ptr<VoObj> const part(factory.create(VoObjFactory::part));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->objKind(), 1);

    voInit();
    EXPECT_EQ(factory.ids().size(), 6U) << "starting again adds nothing";
}

} // namespace
