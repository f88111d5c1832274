// KaWmVoDbObjConvertor: database objects, domain keys and database keys to world objects.
#include "KaWmVoDbObjConvertor.h"
#include "KaWmProtoAspect.h"
#include "TestModel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

using kawm_test::TestModel;

using testing::Ref;
using testing::Return;
using testing::StrictMock;

// plant: tank, area: (pump, valve without world object, bare without aspect, proto with a
// prototype aspect, inner: (fan)).
class Convertor : public testing::Test {
protected:
    // Runs after the member initialisers below, so area already exists when these two nodes are
    // added to it.
    Convertor() {
        area.createNode<KaObj>("bare");
        area.createNode<KaObj>("proto").createAspect(KaWmProtoAspect::allocatorId);
    }

    // The world object of the object under `databaseKey`, or null for no key.
    VoObj* worldObjectAt(char const* databaseKey) {
        if (databaseKey == nullptr) {
            return nullptr;
        }
        // A non-null key must name an existing KaObj with a world object: the node is dereferenced
        // unchecked, and the cast to a reference throws std::bad_cast for a node of another type,
        // such as a domain.
        return &TestModel::voOf(
            dynamic_cast<KaObj&>(*plant.databaseKeyToNode(ApiKey(databaseKey))));
    }

    // Members are initialised in declaration order, and each one below needs an earlier one: plant
    // comes from model, area from plant, inner from area. Reordering them would use references not
    // yet bound.
    TestModel model;
    DbDomain& plant = model.database();
    KaObj& tank = TestModel::addPlaced(plant, "tank");
    DbDomain& area = plant.createDomain("area");
    KaObj& pump = TestModel::addPlaced(area, "pump");
    KaObj& valve = TestModel::addObject(area, "valve");
    DbDomain& inner = area.createDomain("inner");
    KaObj& fan = TestModel::addPlaced(inner, "fan");
};

enum class Lookup { inDomain, inDatabase };

struct KeyCase {
    Lookup lookup;
    char const* key;
    // Counted from the database root even for inDomain cases, so "pump" looked up in area expects
    // "area/pump". Null means that the lookup must answer null.
    char const* found; // the database key of the object whose world object is answered
};

// For a converter on plant/area.
constexpr KeyCase keyCases[] = {
    {Lookup::inDomain, "pump", "area/pump"},
    {Lookup::inDomain, "inner/fan", "area/inner/fan"},
    {Lookup::inDomain, "valve", nullptr},
    {Lookup::inDomain, "bare", nullptr},
    {Lookup::inDomain, "proto", nullptr},
    {Lookup::inDomain, "missing", nullptr},
    {Lookup::inDomain, "area/pump", nullptr},
    {Lookup::inDomain, "tank", nullptr},
    {Lookup::inDomain, "inner", nullptr},
    {Lookup::inDomain, "", nullptr},
    {Lookup::inDatabase, "area/pump", "area/pump"},
    {Lookup::inDatabase, "area/inner/fan", "area/inner/fan"},
    {Lookup::inDatabase, "tank", "tank"},
    {Lookup::inDatabase, "area/valve", nullptr},
    {Lookup::inDatabase, "area/missing", nullptr},
    {Lookup::inDatabase, "pump", nullptr},
    {Lookup::inDatabase, "area", nullptr},
    {Lookup::inDatabase, "", nullptr},
};

// Takes the base class, so the original, the copy and the clone all go through the same virtual
// calls.
VoObj* lookUp(VoDbObjConvertor const& convertor, KeyCase const& c) {
    ApiKey const key(c.key);
    return c.lookup == Lookup::inDomain ? convertor.voObjFromKeyInDomain(key)
                                        : convertor.voObjFromKeyInDatabase(key);
}

std::string describe(KeyCase const& c) {
    return std::string(c.lookup == Lookup::inDomain ? "domain key '" : "database key '") + c.key +
           "'";
}

// Domain keys are relative to area: "inner/fan" reaches plant's area/inner/fan, while "area/pump"
// finds nothing because area has no child area. "tank" shows that a failed domain lookup does not
// fall back to the database, where that key does resolve.
TEST_F(Convertor, ResolvesKeysInItsDomainAndItsDatabaseAsDoItsCopyAndClone) {
    KaWmVoDbObjConvertor const original(area);
    KaWmVoDbObjConvertor const copy(original);
    std::unique_ptr<VoDbObjConvertor const> const clone(original.clone());

    for (KeyCase const& c : keyCases) {
        // All cases share the assertions below, so the trace is what tells which key failed.
        SCOPED_TRACE(describe(c));
        VoObj* const expected = worldObjectAt(c.found);
        EXPECT_EQ(lookUp(original, c), expected);
        EXPECT_EQ(lookUp(copy, c), expected);
        EXPECT_EQ(lookUp(*clone, c), expected);
    }
    // A default-constructed key cannot stand in the table, whose entries are C strings that
    // describe() appends and which therefore must not be null.
    EXPECT_EQ(original.voObjFromKeyInDomain(ApiKey()), nullptr);
    EXPECT_EQ(original.voObjFromKeyInDatabase(ApiKey()), nullptr);
}

// tank lies outside both converters' domains and pump outside inner, yet both converters must give
// the same answer, since voObjFromDbObj looks only at the object's aspect.
TEST_F(Convertor, ObjectsWorldObjectWhateverTheDomain) {
    struct Case {
        DbObj* obj;
        VoObj* expected;
    };
    Case const cases[] = {
        {&tank, &TestModel::voOf(tank)},
        {&pump, &TestModel::voOf(pump)},
        {&fan, &TestModel::voOf(fan)},
        {&valve, nullptr},
        {dynamic_cast<DbObj*>(area.child("bare")), nullptr},
        {dynamic_cast<DbObj*>(area.child("proto")), nullptr},
    };
    KaWmVoDbObjConvertor const onArea(area);
    KaWmVoDbObjConvertor const onInner(inner);
    for (Case const& c : cases) {
        // Dereferences the pointer, so the casts of "bare" and "proto" above must succeed.
        SCOPED_TRACE(c.obj->key.toString());
        EXPECT_EQ(onArea.voObjFromDbObj(*c.obj), c.expected);
        EXPECT_EQ(onInner.voObjFromDbObj(*c.obj), c.expected);
    }
}

// A domain whose database is another tree than the one it lies in.
class RedirectedDomain final : public DbDomain {
public:
    // Keeps a reference only, so the database must outlive this domain.
    explicit RedirectedDomain(DbDomain& database) noexcept
        : database_(database) {}
    // voObjFromKeyInDatabase asks the domain for its database, so this override alone decides
    // where database keys are resolved.
    DbDomain* database() const override { return &database_; }

private:
    DbDomain& database_;
};

// Both trees hold a wing/pump, so the object found tells which tree was searched. wing/own exists
// only in plant, and its null answer shows that plant is not tried as well.
TEST_F(Convertor, DatabaseKeysAreResolvedOnlyInTheDatabaseTheDomainAnswers) {
    DbDomain elsewhere(L"elsewhere");
    KaObj& farPump = TestModel::addPlaced(elsewhere.createDomain("wing"), "pump");
    auto& wing = plant.createNode<RedirectedDomain>("wing", elsewhere);
    KaObj& nearPump = TestModel::addPlaced(wing, "pump");
    TestModel::addPlaced(wing, "own");

    KaWmVoDbObjConvertor const convertor(wing);
    EXPECT_EQ(convertor.voObjFromKeyInDomain(ApiKey("pump")), &TestModel::voOf(nearPump));
    EXPECT_EQ(convertor.voObjFromKeyInDatabase(ApiKey("wing/pump")), &TestModel::voOf(farPump));
    EXPECT_EQ(convertor.voObjFromKeyInDatabase(ApiKey("wing/own")), nullptr);
    // wing refers to the local elsewhere, which dies at the end of this test, while plant lives on
    // in the fixture; wing therefore has to go first.
    plant.destroyNode(wing);
}

// A converter of a derived class that decides the world object of every database object.
class DecidingConvertor : public KaWmVoDbObjConvertor {
public:
    using KaWmVoDbObjConvertor::KaWmVoDbObjConvertor;
    MOCK_METHOD(VoObj*, voObjFromDbObj, (DbObj & obj), (const, override));
};

TEST_F(Convertor, KeysReachTheDerivedVoObjFromDbObj) {
    VoObj decided;
    // StrictMock turns a call without a matching expectation into a failure, which is how the null
    // lookups at the end prove that the override was not called.
    StrictMock<DecidingConvertor> const convertor(area);
    // Ref matches by address, so the key must lead to this very object; the two calls are one
    // domain lookup and one database lookup.
    EXPECT_CALL(convertor, voObjFromDbObj(Ref(pump))).Times(2).WillRepeatedly(Return(&decided));
    // valve has no world object, so the base class would answer null; getting decided back shows
    // that the override's answer is passed on.
    EXPECT_CALL(convertor, voObjFromDbObj(Ref(valve))).WillOnce(Return(&decided));

    EXPECT_EQ(convertor.voObjFromKeyInDomain(ApiKey("pump")), &decided);
    EXPECT_EQ(convertor.voObjFromKeyInDatabase(ApiKey("area/pump")), &decided);
    EXPECT_EQ(convertor.voObjFromKeyInDomain(ApiKey("valve")), &decided);
    // Keys that designate nothing or a domain never ask it.
    EXPECT_EQ(convertor.voObjFromKeyInDomain(ApiKey("missing")), nullptr);
    // inner does exist, but as a domain it fails the cast to DbObj that precedes the call.
    EXPECT_EQ(convertor.voObjFromKeyInDomain(ApiKey("inner")), nullptr);
    EXPECT_EQ(convertor.voObjFromKeyInDomain(ApiKey("")), nullptr);
    EXPECT_EQ(convertor.voObjFromKeyInDatabase(ApiKey("area/missing")), nullptr);
    EXPECT_EQ(convertor.voObjFromKeyInDatabase(ApiKey("")), nullptr);
}

TEST_F(Convertor, CloneAndOriginalOutliveEachOther) {
    VoObj* const pumpVo = &TestModel::voOf(pump);
    // The optional allows the original to be destroyed in mid-test, before its clone is used.
    std::optional<KaWmVoDbObjConvertor> original(std::in_place, area);
    // clone() returns an owning raw pointer. The new converter holds the domain's address and
    // nothing of its source, so either may be destroyed first.
    std::unique_ptr<VoDbObjConvertor> clone(original->clone());
    std::unique_ptr<VoDbObjConvertor> cloneOfClone(clone->clone());

    original.reset();
    EXPECT_EQ(clone->voObjFromKeyInDomain(ApiKey("pump")), pumpVo);
    EXPECT_EQ(clone->voObjFromKeyInDatabase(ApiKey("area/pump")), pumpVo);
    clone.reset();
    EXPECT_EQ(cloneOfClone->voObjFromKeyInDomain(ApiKey("pump")), pumpVo);
    cloneOfClone.reset();

    // With every converter gone, the domain must still hold pump, and a new converter must find
    // the same world object: destroying a converter leaves its domain alone.
    EXPECT_EQ(area.child("pump"), &pump);
    EXPECT_EQ(KaWmVoDbObjConvertor(area).voObjFromKeyInDomain(ApiKey("pump")), pumpVo);
}

} // namespace
