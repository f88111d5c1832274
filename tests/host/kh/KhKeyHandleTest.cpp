// KhKeyHandle: a target designated by database key, resolved within the handle's domain.
#include "KhKeyHandle.h"
#include "DbDomain.h"
#include "KaObj.h"

#include <gtest/gtest.h>

namespace {

class KhKeyHandleTest : public testing::Test {
protected:
    DbDomain database;
    DbDomain& site = database.createDomain("site");
    DbDomain& area = site.createDomain("area");
    KaObj& pump = area.createNode<KaObj>("pump");
    KaObj& elsewhere = database.createNode<KaObj>("elsewhere");
};

TEST_F(KhKeyHandleTest, FindsATargetInItsDomainsSubtree) {
    KhKeyHandle handle(&site);
    EXPECT_EQ(handle.domain(), &site);
    EXPECT_TRUE(handle.setTarget(pump.key));
    EXPECT_EQ(handle.targetKey, ApiKey("site/area/pump"));
    EXPECT_EQ(handle.targetObj(), &pump);

    KhKeyHandle copy(nullptr);
    copy = handle;
    EXPECT_EQ(copy.targetObj(), &pump);
}

TEST_F(KhKeyHandleTest, NoTargetOutsideItsDomainOrForNodesThatAreNoObjects) {
    KhKeyHandle handle(&site);
    EXPECT_FALSE(handle.setTarget(elsewhere.key));
    EXPECT_EQ(handle.targetKey, elsewhere.key) << "kept, though outside the domain";
    EXPECT_EQ(handle.targetObj(), nullptr);

    EXPECT_TRUE(handle.setTarget(area.key));
    EXPECT_EQ(handle.targetObj(), nullptr) << "a domain is no database object";

    EXPECT_TRUE(handle.setTarget(ApiKey("site/area/missing")));
    EXPECT_EQ(handle.targetObj(), nullptr);

    EXPECT_FALSE(handle.setTarget(ApiKey()));
    EXPECT_EQ(handle.targetObj(), nullptr);
}

TEST_F(KhKeyHandleTest, WithoutDomainThereIsNoTarget) {
    KhKeyHandle handle;
    EXPECT_FALSE(handle.setTarget(pump.key));
    EXPECT_EQ(handle.targetObj(), nullptr);
}

TEST_F(KhKeyHandleTest, FollowsTheKeyToWhicheverObjectHoldsItNow) {
    KhKeyHandle handle(&area);
    handle.setTarget(pump.key);
    area.destroyNode(pump);
    EXPECT_EQ(handle.targetObj(), nullptr);
    KaObj& successor = area.createNode<KaObj>("pump");
    EXPECT_EQ(handle.targetObj(), &successor);
}

} // namespace
