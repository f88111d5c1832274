// UXAutoPtr: ownership by flag, release, and transfer by moving.
#include "UXAutoPtr.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// Counts its own destructions.
struct Probe {
    explicit Probe(int& deaths)
        : deaths_(deaths) {}
    Probe(Probe const&) = delete;
    Probe& operator=(Probe const&) = delete;
    virtual ~Probe() { ++deaths_; }

private:
    int& deaths_;
};

struct DerivedProbe : Probe {
    using Probe::Probe;
};

class UXAutoPtrTest : public testing::Test {
protected:
    int deathsOfX = 0;
    int deathsOfY = 0;
};

TEST_F(UXAutoPtrTest, DeletesThePointeeOnlyWhenItOwnsIt) {
    Probe* const x = new Probe(deathsOfX);
    { UXAutoPtr<Probe> const owner(x); }
    EXPECT_EQ(deathsOfX, 1);

    Probe y(deathsOfY);
    { UXAutoPtr<Probe> const borrower(&y, false); }
    EXPECT_EQ(deathsOfY, 0);

    UXAutoPtr<Probe> const empty;
    EXPECT_EQ(empty.get(), nullptr);
    EXPECT_FALSE(empty.owns());
}

TEST_F(UXAutoPtrTest, ReleaseGivesUpOwnershipAndKeepsThePointer) {
    Probe* const x = new Probe(deathsOfX);
    {
        UXAutoPtr<Probe> p(x);
        EXPECT_EQ(p.release(), x);
        EXPECT_FALSE(p.owns());
        EXPECT_EQ(p.get(), x);
        EXPECT_EQ(&*p, x);
    }
    EXPECT_EQ(deathsOfX, 0);
    delete x;
}

TEST_F(UXAutoPtrTest, MoveConstructionTransfersOwnershipAndReleasesTheSource) {
    Probe* const x = new Probe(deathsOfX);
    {
        UXAutoPtr<Probe> source(x);
        UXAutoPtr<Probe> const target(std::move(source));
        EXPECT_TRUE(target.owns());
        EXPECT_EQ(target.get(), x);
        EXPECT_FALSE(source.owns()); // NOLINT(bugprone-use-after-move): released, not emptied
        EXPECT_EQ(source.get(), x);  // NOLINT(bugprone-use-after-move)
    }
    EXPECT_EQ(deathsOfX, 1);
}

TEST_F(UXAutoPtrTest, MoveConstructionConvertsToABaseAndKeepsABorrowedPointerBorrowed) {
    {
        UXAutoPtr<DerivedProbe> derived(new DerivedProbe(deathsOfX));
        UXAutoPtr<Probe> const base(std::move(derived));
        EXPECT_TRUE(base.owns());
    }
    EXPECT_EQ(deathsOfX, 1);

    Probe y(deathsOfY);
    {
        UXAutoPtr<Probe> borrowed(&y, false);
        UXAutoPtr<Probe> const target(std::move(borrowed));
        EXPECT_FALSE(target.owns());
    }
    EXPECT_EQ(deathsOfY, 0);
}

TEST_F(UXAutoPtrTest, MoveAssignmentDeletesAnOwnedPointeeFirst) {
    Probe* const x = new Probe(deathsOfX);
    Probe* const y = new Probe(deathsOfY);
    {
        UXAutoPtr<Probe> target(x);
        UXAutoPtr<Probe> source(y);
        target = std::move(source);
        EXPECT_EQ(deathsOfX, 1);
        EXPECT_EQ(deathsOfY, 0);
        EXPECT_EQ(target.get(), y);
        EXPECT_TRUE(target.owns());
        EXPECT_FALSE(source.owns()); // NOLINT(bugprone-use-after-move)
        EXPECT_EQ(source.get(), y);  // NOLINT(bugprone-use-after-move)
    }
    EXPECT_EQ(deathsOfY, 1);
}

TEST_F(UXAutoPtrTest, MoveAssignmentTakesTheSourcesFlag) {
    Probe x(deathsOfX);
    Probe* const y = new Probe(deathsOfY);
    {
        UXAutoPtr<Probe> target(&x, false); // borrowed: not deleted by the assignment
        UXAutoPtr<Probe> source(y);
        target = std::move(source);
        EXPECT_TRUE(target.owns());
    }
    EXPECT_EQ(deathsOfX, 0);
    EXPECT_EQ(deathsOfY, 1);

    Probe z(deathsOfY);
    {
        UXAutoPtr<Probe> target(new Probe(deathsOfX));
        UXAutoPtr<Probe> source(&z, false);
        target = std::move(source);
        EXPECT_EQ(deathsOfX, 1);
        EXPECT_FALSE(target.owns());
        EXPECT_EQ(target.get(), &z);
    }
    EXPECT_EQ(deathsOfY, 1) << "z is not deleted by anyone";
}

TEST_F(UXAutoPtrTest, MoveAssignmentOfTheSameObjectDeletesNothing) {
    Probe* const x = new Probe(deathsOfX);
    {
        UXAutoPtr<Probe> target(x);
        UXAutoPtr<Probe> source(x);
        target = std::move(source);
        EXPECT_EQ(deathsOfX, 0);
        EXPECT_TRUE(target.owns());
        EXPECT_FALSE(source.owns()); // NOLINT(bugprone-use-after-move)
    }
    EXPECT_EQ(deathsOfX, 1);

    Probe* const kept = new Probe(deathsOfX);
    {
        UXAutoPtr<Probe> target(kept);
        UXAutoPtr<Probe> borrowed(kept, false);
        target = std::move(borrowed);
        EXPECT_TRUE(target.owns()) << "the object stays owned";
    }
    EXPECT_EQ(deathsOfX, 2);

    {
        UXAutoPtr<Probe> self(new Probe(deathsOfY));
        UXAutoPtr<Probe>& alias = self;
        self = std::move(alias);
        EXPECT_TRUE(self.owns());
        EXPECT_EQ(deathsOfY, 0);
    }
    EXPECT_EQ(deathsOfY, 1);
}

} // namespace
