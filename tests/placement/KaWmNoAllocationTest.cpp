// The placement queries and the translation functions make no heap allocation.
#include "AllocationFaults.h"
#include "KaWmTranslation.h"
#include "KaWmVoDbObjConvertor.h"
#include "TestModel.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using kawm_test::TestModel;

// The members are initialised before the constructor body runs, so the model is built and c
// attached to r before counting starts.
class NoAllocation : public testing::Test {
protected:
    NoAllocation() {
        TestModel::voOf(c).attachTo(&TestModel::voOf(r), AttachmentType::fixed);
        allocation_faults::count();
    }
    // Runs before the members are destroyed, so counting has ended by the time the model is torn
    // down.
    ~NoAllocation() override { allocation_faults::disarm(); }

    static std::size_t heapAllocations() noexcept { return allocation_faults::allocations(); }

    // Must stay the first member: area and the objects below are created inside its database, and
    // members are initialised in declaration order.
    TestModel model;
    DbDomain& area = model.database().createDomain("area");
    KaObj& r =
        TestModel::addPlaced(area, "r", VoObjFactory::part,
                             UXTran3D::rotation(0, 0, 1, 0.5) * UXTran3D::translation(1, 2, 3));
    KaObj& c =
        TestModel::addPlaced(area, "c", VoObjFactory::part,
                             UXTran3D::rotation(1, 1, 0, 0.25) * UXTran3D::translation(0, 4, 0));
    // This object has an aspect but no world object, whereas bare is a plain node; they lead the
    // queries into their failing paths.
    KaObj& unplaced = TestModel::addObject(area, "unplaced");
    KaObj& bare = area.createNode<KaObj>("bare");
};

// Guards the other tests: if the counter missed the module's allocations, their before and after
// readings would agree whatever the code did. The clone must raise the count by exactly one.
TEST_F(NoAllocation, CounterSeesTheModulesAllocations) {
    KaWmVoDbObjConvertor const convertor(area);
    std::size_t const before = heapAllocations();
    std::unique_ptr<VoDbObjConvertor> const clone(convertor.clone());
    EXPECT_EQ(heapAllocations() - before, 1U);
}

TEST_F(NoAllocation, PlacementQueries) {
    KaWmObjAspect const& self = TestModel::aspectOf(c);
    KaWmObjAspect const& empty = TestModel::aspectOf(unplaced);
    UXTran3D out;

    std::size_t const before = heapAllocations();
    self.getAbsLoc(out);
    self.getAbsLocInStandardForm(out);
    self.getRelLoc(out);
    self.getRelLocInStandardForm(out);
    self.getRelLocToPrimary(out);
    self.getRelLocToPrimaryInStandardForm(out);
    self.relLocToObj(r, out);
    self.getRelLocToObjInStandardForm(r, out);
    // From here on the preconditions are broken, by a bare other object or an aspect without world
    // object; these early exits must not allocate either.
    self.relLocToObj(bare, out);
    empty.getAbsLocInStandardForm(out);
    empty.getRelLocToObjInStandardForm(r, out);
    // Read before the expectation, so that nothing the test framework allocates can enter the
    // difference.
    std::size_t const after = heapAllocations();

    EXPECT_EQ(after, before);
}

TEST_F(NoAllocation, TranslationFunctions) {
    // The const references select the const overloads of dbObjToVoObj, so both are exercised.
    KaObj const& constC = c;
    KaObj const& constBare = bare;
    VoObj* const vo = &TestModel::voOf(c);
    VoObj const unnamed;
    ApiId const id = c.id();
    ApiId const bareId = bare.id();
    ApiId const none;

    std::size_t const before = heapAllocations();
    // Plain arrays keep the results on the stack; a vector here would itself allocate and spoil
    // the count.
    VoObj const* const found[] = {
        dbObjToVoObj(c),
        dbObjToVoObj(constC),
        dbObjToVoObj(bare),
        dbObjToVoObj(constBare),
        kaObjIdToNonConstVoObj(id),
        kaObjIdToConstVoObj(id),
        kaObjIdToConstVoObj(bareId),
        kaObjIdToNonConstVoObj(none),
    };
    KaObj const* const named[] = {
        voObjToNonConstKaObj(vo),
        voObjToConstKaObj(vo),
        voObjToConstKaObj(&unnamed),
        voObjToNonConstKaObj(nullptr),
    };
    std::size_t const after = heapAllocations();

    EXPECT_EQ(after, before);
    EXPECT_EQ(found[0], vo); // the calls did their work
    EXPECT_EQ(found[5], vo);
    EXPECT_EQ(named[1], &c);
    // An object that belongs to no node translates to null.
    EXPECT_EQ(named[2], nullptr);
}

} // namespace
