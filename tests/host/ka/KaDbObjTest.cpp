// dbObj: resolving identifiers to database objects, and nothing else.
#include "KaDbObj.h"
#include "DbDomain.h"
#include "DbInstanceMgr.h"
#include "KaObj.h"

#include <gtest/gtest.h>

namespace {

TEST(DbObjOfId, DesignatedDatabaseObjectsOnly) {
    DbDomain database;
    DbDomain& site = database.createDomain("site");
    KaObj& pump = site.createNode<KaObj>("pump");
    DbInstanceMgr& manager = site.createNode<DbInstanceMgr>("manager");
    KaObj& doomed = site.createNode<KaObj>("doomed");
    ApiId const gone = doomed.id();
    site.destroyNode(doomed);
    DbDomain& reused = site.createDomain("reused"); // in the destroyed object's identifier slot

    struct Case {
        char const* what;
        ApiId id;
        DbObj* expected;
    };
    Case const cases[] = {
        {"a model object", pump.id(), &pump},
        {"a domain", site.id(), nullptr},
        {"the database", database.id(), nullptr},
        {"an instance manager", manager.id(), nullptr},
        {"a destroyed object", gone, nullptr},
        {"no node", ApiId(), nullptr},
        {"a domain in a reused slot", reused.id(), nullptr},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(dbObj(c.id), c.expected) << c.what;
    }
    EXPECT_EQ(dynamic_cast<KaObj*>(dbObj(pump.id())), &pump);
}

} // namespace
