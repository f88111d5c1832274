// The object aspect's placement queries, native and standard form, and their preconditions.
#include "KaWmProtoAspect.h"
#include "Near.h"
#include "TestModel.h"
#include "VoObjBinder.h"
#include "VoObjLocationUpdatesCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using kawm_test::TestModel;

constexpr double pi = std::numbers::pi;

using kawm_test::near;

UXTran3D transposed(UXTran3D const& m) {
    UXTran3D t;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            t(row, column) = m(column, row);
        }
    }
    return t;
}

// Earlier contents of the caller's transform: neither symmetric nor affine, so that any of it
// left over, or transposed, shows.
UXTran3D const leftover({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
UXTran3D const otherLeftover({-3, 0, 0, 9, 0, -3, 0, 9, 0, 0, -3, 9, 1, 1, 1, 0});

// Every query has the same shape here; `other` matters only to the relative-to-object pair.
using Query = void (*)(KaWmObjAspect const&, KaObj const& other, UXTran3D&);

// What a query answers: the absolute location, the relative one, or the one relative to other.
enum class Answer { abs, rel, relToOther };

struct QueryPair {
    char const* name;
    Answer answer;
    Query native;
    Query standard;
};

QueryPair const absLoc{
    "getAbsLoc", Answer::abs,
    [](KaWmObjAspect const& s, KaObj const&, UXTran3D& out) { s.getAbsLoc(out); },
    [](KaWmObjAspect const& s, KaObj const&, UXTran3D& out) { s.getAbsLocInStandardForm(out); }};
QueryPair const relLoc{
    "getRelLoc", Answer::rel,
    [](KaWmObjAspect const& s, KaObj const&, UXTran3D& out) { s.getRelLoc(out); },
    [](KaWmObjAspect const& s, KaObj const&, UXTran3D& out) { s.getRelLocInStandardForm(out); }};
QueryPair const relLocToPrimary{
    "getRelLocToPrimary", Answer::rel,
    [](KaWmObjAspect const& s, KaObj const&, UXTran3D& out) { s.getRelLocToPrimary(out); },
    [](KaWmObjAspect const& s, KaObj const&, UXTran3D& out) {
        s.getRelLocToPrimaryInStandardForm(out);
    }};
QueryPair const relLocToObj{
    "relLocToObj", Answer::relToOther,
    [](KaWmObjAspect const& s, KaObj const& other, UXTran3D& out) { s.relLocToObj(other, out); },
    [](KaWmObjAspect const& s, KaObj const& other, UXTran3D& out) {
        s.getRelLocToObjInStandardForm(other, out);
    }};
QueryPair const allQueries[] = {absLoc, relLoc, relLocToPrimary, relLocToObj};

// Three world objects, each attached to the one before. Row vectors: a point p of an object
// lies at p·relLoc in its parent's frame, so absolute = relLoc × parent's absolute.
//   R: a quarter turn about z, then moved by (10, 0, 0); no parent.
//   C: a quarter turn about x, then moved by (0, 2, 0); attached to R.
//   G: a half turn about y, then moved by (1, 0, 3); attached to C.
// The expected transforms below are worked out by hand from those rotations and translations.
UXTran3D const relR({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1});
UXTran3D const relC({1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 2, 0, 1});
UXTran3D const relG({-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 1, 0, 3, 1});
UXTran3D const absC({0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 8, 0, 0, 1});    // relC × relR
UXTran3D const absG({0, -1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 0, 11, 1, 0, 1}); // relG × absC
UXTran3D const gInR({-1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, -1, 0, 1});  // relG × relC
UXTran3D const rInG({-1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 1, 1});   // inverse of gInR

KaObj& withPrototypeAspect(KaObj& obj) {
    obj.createAspect(KaWmProtoAspect::allocatorId);
    return obj;
}

class Placement : public testing::Test {
protected:
    Placement() {
        TestModel::voOf(c).attachTo(&TestModel::voOf(r), AttachmentType::fixed);
        TestModel::voOf(g).attachTo(&TestModel::voOf(c), AttachmentType::hinged);
    }

    TestModel model;
    DbDomain& area = model.database().createDomain("area");
    KaObj& r =
        TestModel::addPlaced(area, "r", VoObjFactory::part,
                             UXTran3D::rotation(0, 0, 1, pi / 2) * UXTran3D::translation(10, 0, 0));
    KaObj& c =
        TestModel::addPlaced(area, "c", VoObjFactory::part,
                             UXTran3D::rotation(1, 0, 0, pi / 2) * UXTran3D::translation(0, 2, 0));
    KaObj& g =
        TestModel::addPlaced(area, "g", VoObjFactory::component,
                             UXTran3D::rotation(0, 1, 0, pi) * UXTran3D::translation(1, 0, 3));
    KaObj& unplaced = TestModel::addObject(area, "unplaced");
    KaObj& bare = area.createNode<KaObj>("bare");
    KaObj& proto = withPrototypeAspect(area.createNode<KaObj>("proto"));

    struct Case {
        char const* name;
        KaObj* self;
        KaObj* other;
        UXTran3D abs;
        UXTran3D rel;
        UXTran3D relToOther;

        // What the native query of `pair` answers in this case.
        UXTran3D const& expected(QueryPair const& pair) const {
            switch (pair.answer) {
            case Answer::abs:
                return abs;
            case Answer::rel:
                return rel;
            case Answer::relToOther:
                break;
            }
            return relToOther;
        }
    };
    Case const cases[4] = {
        {"R against G", &r, &g, relR, relR, rInG},
        {"C against R", &c, &r, absC, relC, relC},
        {"G against R", &g, &r, absG, relG, gInR},
        {"G against itself", &g, &g, absG, relG, UXTran3D()},
    };
};

TEST_F(Placement, NativeFormIsTheWorldObjectsPlacementWhateverOutHeldBefore) {
    for (Case const& k : cases) {
        KaWmObjAspect const& self = TestModel::aspectOf(*k.self);
        for (QueryPair const& pair : allQueries) {
            SCOPED_TRACE(std::string(k.name) + ", " + pair.name);
            UXTran3D out = leftover;
            pair.native(self, *k.other, out);
            EXPECT_TRUE(near(out, k.expected(pair), 1e-12));

            UXTran3D again = otherLeftover;
            pair.native(self, *k.other, again);
            EXPECT_EQ(again, out);
        }
    }
}

TEST_F(Placement, RelLocAndRelLocToPrimaryAreAlike) {
    for (Case const& k : cases) {
        SCOPED_TRACE(k.name);
        KaWmObjAspect const& self = TestModel::aspectOf(*k.self);
        UXTran3D rel = leftover;
        UXTran3D toPrimary = otherLeftover;
        self.getRelLoc(rel);
        self.getRelLocToPrimary(toPrimary);
        EXPECT_EQ(rel, toPrimary);
        self.getRelLocInStandardForm(rel);
        self.getRelLocToPrimaryInStandardForm(toPrimary);
        EXPECT_EQ(rel, toPrimary);
    }
}

TEST_F(Placement, StandardFormIsTheTransposeOfTheNativeForm) {
    for (Case const& k : cases) {
        KaWmObjAspect const& self = TestModel::aspectOf(*k.self);
        for (QueryPair const& pair : allQueries) {
            SCOPED_TRACE(std::string(k.name) + ", " + pair.name);
            UXTran3D native = otherLeftover;
            pair.native(self, *k.other, native);
            UXTran3D standard = leftover;
            pair.standard(self, *k.other, standard);

            EXPECT_EQ(standard, transposed(native));
            EXPECT_TRUE(near(standard, transposed(k.expected(pair)), 1e-12));
        }
    }
}

TEST_F(Placement, BrokenPreconditionLeavesOutAsItWas) {
    struct Broken {
        char const* name;
        KaObj* self;
        KaObj* other;
        bool selfBroken; // else only the relative-to-object queries are broken
    };
    Broken const brokenCases[] = {
        {"this aspect without world object", &unplaced, &r, true},
        {"other without aspect", &c, &bare, false},
        {"other with a prototype aspect", &c, &proto, false},
        {"other's aspect without world object", &c, &unplaced, false},
    };
    for (Broken const& k : brokenCases) {
        KaWmObjAspect const& self = TestModel::aspectOf(*k.self);
        for (QueryPair const& pair : allQueries) {
            if (!k.selfBroken && pair.answer != Answer::relToOther) {
                continue;
            }
            SCOPED_TRACE(std::string(k.name) + ", " + pair.name);
            UXTran3D out = leftover;
            pair.native(self, *k.other, out);
            EXPECT_EQ(out, leftover);
            pair.standard(self, *k.other, out);
            EXPECT_EQ(out, leftover);
        }
    }
}

// Survey coordinates, in millimetres or beyond: placements far from the origin are made and
// answered like any other.
TEST(FarPlacement, ObjectsFarFromTheOriginArePlacedAgainstEachOther) {
    for (double const far : {4e7, 1e8, 1e9}) {
        SCOPED_TRACE(far);
        TestModel model;
        DbDomain& area = model.database().createDomain("area");
        UXTran3D const rel = UXTran3D::rotation(1, 0, 0, 0.25) * UXTran3D::translation(1, 2, 3);
        KaObj& base = TestModel::addPlaced(area, "base", VoObjFactory::part,
                                           UXTran3D::rotation(0, 0, 1, 0.7) *
                                               UXTran3D::translation(far, -far, far / 2));
        KaObj& part = TestModel::addPlaced(area, "part", VoObjFactory::part, rel);
        TestModel::voOf(part).attachTo(&TestModel::voOf(base), AttachmentType::fixed);

        UXTran3D out;
        ASSERT_NO_THROW(TestModel::aspectOf(part).relLocToObj(base, out));
        EXPECT_TRUE(out.isApprox(rel, 1e-14 * far));
        ASSERT_NO_THROW(TestModel::aspectOf(base).relLocToObj(part, out));
        EXPECT_TRUE((out * rel).isApprox(UXTran3D(), 1e-14 * far));
    }
}

// A relative location that the library derives by inversion is a location creation accepts.
TEST(FarPlacement, DerivedRelativeLocationsAreAcceptedByCreation) {
    std::mt19937 random(20261224); // fixed: the same placements on every run
    auto const uniform = [&random](double scale) {
        return scale * (2.0 * static_cast<double>(random()) / std::mt19937::max() - 1);
    };
    auto const rigid = [&uniform](double reach) {
        return UXTran3D::rotation(uniform(1), uniform(1), uniform(1) + 2, uniform(3)) *
               UXTran3D::translation(uniform(reach), uniform(reach), uniform(reach));
    };
    TestModel model;
    DbDomain& area = model.database().createDomain("area");
    int accepted = 0;
    for (int k = 0; k < 100; ++k) {
        std::string const n = std::to_string(k);
        KaObj& from = TestModel::addPlaced(area, "from" + n, VoObjFactory::part, rigid(1e3));
        KaObj& to = TestModel::addPlaced(area, "to" + n, VoObjFactory::part, rigid(1e3));
        UXTran3D derived;
        TestModel::aspectOf(from).relLocToObj(to, derived);
        VoObjCreationData data;
        data.objType = VoObjFactory::part;
        data.location = derived;
        KaObj& again = TestModel::addObject(area, "again" + n);
        accepted += VoObjBinder::create(TestModel::aspectOf(again), data) ? 1 : 0;
    }
    EXPECT_EQ(accepted, 100);
}

// Once the host has started the libraries, the cache collects the library's moves until they
// are taken or drained.
TEST(LocationUpdates, AreCollectedUntilTakenOrDrained) {
    TestModel model; // starts the libraries
    std::vector<VoObj> objects(3);
    for (VoObj& obj : objects) {
        obj.place(UXTran3D::translation(1, 2, 3));
    }
    objects[0].attachTo(&objects[1], AttachmentType::fixed);
    std::vector<VoObj*> moved = VoObjLocationUpdatesCache::takeUpdates();
    std::sort(moved.begin(), moved.end());
    EXPECT_EQ(moved, (std::vector<VoObj*>{&objects[0], &objects[1], &objects[2]}));
    EXPECT_TRUE(VoObjLocationUpdatesCache::takeUpdates().empty());

    objects[2].place(UXTran3D());
    VoObjLocationUpdatesCache::drain();
    EXPECT_TRUE(VoObjLocationUpdatesCache::takeUpdates().empty());
    objects[1].place(UXTran3D());
    EXPECT_EQ(VoObjLocationUpdatesCache::takeUpdates(), std::vector<VoObj*>{&objects[1]});
}

} // namespace
