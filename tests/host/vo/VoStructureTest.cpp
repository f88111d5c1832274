// World-object structure: attachment tree, collections and scopes, logical collections, cycles.
#include "VoCollection.h"
#include "VoLists.h"
#include "VoLogicalCollection.h"
#include "VoObj.h"
#include "VoScope.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace kawm_test;

using testing::ElementsAre;
using testing::IsEmpty;

TEST(VoAttachment, AttachToLinksBothSidesInAttachmentOrder) {
    VoObj p, q, a, b, c;
    a.attachTo(&p, AttachmentType::fixed);
    b.attachTo(&p, AttachmentType::hinged);
    c.attachTo(&p, AttachmentType::sliding);
    EXPECT_THAT(childrenOf(p), ElementsAre(&a, &b, &c));
    EXPECT_EQ(b.attachmentParentRef.get(), &p);
    EXPECT_EQ(b.attachmentParentRef.objPointer(), &p);
    EXPECT_EQ(b.attachmentType, AttachmentType::hinged);
    EXPECT_FALSE(b.isRoot());
    EXPECT_TRUE(p.isRoot());

    b.attachTo(&q, AttachmentType::resting);
    EXPECT_THAT(childrenOf(p), ElementsAre(&a, &c));
    EXPECT_THAT(childrenOf(q), ElementsAre(&b));
    EXPECT_EQ(b.attachmentType, AttachmentType::resting);

    a.attachTo(&q, AttachmentType::fixed); // the first child moves to the end of the other's
    EXPECT_THAT(childrenOf(p), ElementsAre(&c));
    EXPECT_THAT(childrenOf(q), ElementsAre(&b, &a));

    c.attachTo(nullptr, AttachmentType::fixed);
    EXPECT_TRUE(c.isRoot());
    EXPECT_EQ(c.attachmentType, AttachmentType::none);
    EXPECT_THAT(childrenOf(p), IsEmpty());
}

TEST(VoAttachment, ChildrenLeavingAnywhereKeepTheOthersInOrderAndNewOnesComeLast) {
    VoObj p, a, b, c, d, e;
    for (VoObj* obj : {&a, &b, &c}) {
        obj->attachTo(&p, AttachmentType::fixed);
    }
    c.attachTo(nullptr, AttachmentType::none); // the last
    d.attachTo(&p, AttachmentType::fixed);
    EXPECT_THAT(childrenOf(p), ElementsAre(&a, &b, &d));
    a.attachTo(nullptr, AttachmentType::none); // the first
    e.attachTo(&p, AttachmentType::fixed);
    EXPECT_THAT(childrenOf(p), ElementsAre(&b, &d, &e));
    d.attachTo(nullptr, AttachmentType::none); // one between
    a.attachTo(&p, AttachmentType::fixed);
    EXPECT_THAT(childrenOf(p), ElementsAre(&b, &e, &a));
    for (VoObj* obj : {&e, &b, &a}) {
        obj->attachTo(nullptr, AttachmentType::none);
    }
    c.attachTo(&p, AttachmentType::fixed);
    EXPECT_THAT(childrenOf(p), ElementsAre(&c));
}

TEST(VoAttachment, SubtreeIsDepthFirstWithParentsBeforeChildren) {
    VoObj root, a, a1, a11, a12, a2, b, c, c1, c11;
    std::pair<VoObj*, VoObj*> const links[] = {{&a, &root}, {&a1, &a}, {&a11, &a1},
                                               {&a12, &a1}, {&a2, &a}, {&b, &root},
                                               {&c, &root}, {&c1, &c}, {&c11, &c1}};
    for (auto const& [child, parent] : links) {
        child->attachTo(parent, AttachmentType::fixed);
    }
    EXPECT_THAT(subtreeOf(root), ElementsAre(&a, &a1, &a11, &a12, &a2, &b, &c, &c1, &c11));
    EXPECT_THAT(subtreeOf(a), ElementsAre(&a1, &a11, &a12, &a2));
    EXPECT_THAT(subtreeOf(c1), ElementsAre(&c11)) << "the walk stops at the object itself";
    EXPECT_THAT(subtreeOf(b), IsEmpty());
    EXPECT_THAT(childrenOf(root), ElementsAre(&a, &b, &c));
}

TEST(VoCollection, HoldsNodesInOrderAndMovesThemBetweenCollections) {
    VoCollection first, second;
    VoObj x, y, z;
    for (VoObj* node : {&x, &y, &z}) {
        first.addNode(*node);
    }
    first.addNode(y); // a node already held stays where it is
    EXPECT_THAT(nodesOf(first), ElementsAre(&x, &y, &z));
    EXPECT_EQ(first.numOfNodes(), 3U);
    EXPECT_EQ(y.parent, &first);

    second.addNode(y);
    EXPECT_THAT(nodesOf(first), ElementsAre(&x, &z));
    EXPECT_THAT(nodesOf(second), ElementsAre(&y));
    EXPECT_EQ(first.numOfNodes(), 2U);
    EXPECT_EQ(y.parent, &second);

    EXPECT_FALSE(second.removeNode(x));
    EXPECT_TRUE(first.removeNode(x));
    EXPECT_FALSE(first.removeNode(x));
    EXPECT_EQ(x.parent, nullptr);
    EXPECT_THAT(nodesOf(first), ElementsAre(&z));
    first.addNode(x);
    EXPECT_THAT(nodesOf(first), ElementsAre(&z, &x));
}

TEST(VoCollection, ScopeIsTheNearestScopeAmongTheCollectionsAbove) {
    VoScope outer;
    VoCollection plain;
    VoScope inner;
    VoObj x, loose;
    outer.addNode(plain);
    plain.addNode(inner);
    inner.addNode(x);
    EXPECT_EQ(x.scope(), &inner);
    EXPECT_EQ(inner.scope(), &outer);
    EXPECT_EQ(plain.scope(), &outer) << "through a collection that is no scope";
    EXPECT_EQ(std::as_const(plain).scope(), &outer);
    EXPECT_EQ(outer.scope(), nullptr);
    EXPECT_EQ(loose.scope(), nullptr);
    EXPECT_TRUE(outer.isScope());
    EXPECT_FALSE(plain.isScope());
    EXPECT_FALSE(x.isScope());

    VoObj attachedOnly;
    attachedOnly.attachTo(&x, AttachmentType::fixed);
    EXPECT_EQ(attachedOnly.scope(), nullptr) << "attachment gives no scope";
}

TEST(VoLogicalCollection, EachSideMakesTheWholeLinkOnce) {
    VoLogicalCollection l, m;
    VoObj x, y;
    l.addChild(&x);
    x.addLogicalParent(&l);
    l.addChild(&x);
    x.addLogicalParent(&m);
    m.addChild(&y);
    EXPECT_THAT(entriesOf(l.children()), ElementsAre(&x));
    EXPECT_THAT(entriesOf(m.children()), ElementsAre(&x, &y));
    EXPECT_THAT(entriesOf(x.logicalParents), ElementsAre(&l, &m));
    EXPECT_FALSE(x.isLogicalRoot());
    EXPECT_TRUE(l.isLogicalRoot());

    EXPECT_TRUE(m.removeChild(&x));
    EXPECT_FALSE(m.removeChild(&x));
    EXPECT_THAT(entriesOf(m.children()), ElementsAre(&y));
    EXPECT_THAT(entriesOf(x.logicalParents), ElementsAre(&l));
    EXPECT_TRUE(l.removeChild(&x));
    EXPECT_TRUE(x.isLogicalRoot());
}

TEST(VoLogicalCollection, HoldsManyChildren) {
    VoLogicalCollection l;
    std::vector<VoObj> objects(40);
    for (VoObj& obj : objects) {
        obj.addLogicalParent(&l);
    }
    ASSERT_EQ(l.children().entries(), objects.size());
    std::vector<VoObj*> const children = entriesOf(l.children());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        EXPECT_EQ(children[i], &objects[i]);
        EXPECT_THAT(entriesOf(objects[i].logicalParents), ElementsAre(&l));
    }
}

// The index of members is at most half full and doubles past that: at 2^k members, exactly at
// a growth point, it is half full, and a lookup of a non-member still ends at a free bucket.
TEST(VoLogicalCollection, NonMembersAreFoundAbsentAtEveryGrowthPointOfTheIndex) {
    VoLogicalCollection l;
    VoObj const stranger;
    EXPECT_FALSE(l.children().contains(&stranger)) << "no index yet";
    std::vector<std::unique_ptr<VoObj>> members;
    for (std::size_t count = 4; count <= 4096; count *= 2) {
        SCOPED_TRACE(count);
        while (members.size() < count) {
            members.push_back(std::make_unique<VoObj>());
            l.addChild(members.back().get());
        }
        std::vector<VoObj> strangers(count);
        for (VoObj const& other : strangers) {
            ASSERT_FALSE(l.children().contains(&other));
        }
        for (auto const& member : members) {
            ASSERT_TRUE(l.children().contains(member.get()));
        }
        // One member out and in again, at the growth point: the index makes room once more.
        EXPECT_TRUE(l.removeChild(members.front().get()));
        EXPECT_FALSE(l.children().contains(members.front().get()));
        l.addChild(members.front().get());
        EXPECT_TRUE(l.children().contains(members.front().get()));
        EXPECT_EQ(l.children().entries(), count);
        std::rotate(members.begin(), members.begin() + 1, members.end());
        EXPECT_EQ(entriesOf(l.children()).back(), members.back().get());
    }
}

TEST(VoLogicalCollection, ChildrenLeavingAnywhereKeepTheOthersInOrder) {
    VoLogicalCollection l;
    VoObj a, b, d;
    auto c = std::make_unique<VoObj>();
    for (VoObj* obj : {&a, &b, c.get(), &d}) {
        l.addChild(obj);
    }
    c.reset();
    EXPECT_TRUE(l.removeChild(&a));
    EXPECT_THAT(entriesOf(l.children()), ElementsAre(&b, &d));
    l.addChild(&a);
    EXPECT_THAT(entriesOf(l.children()), ElementsAre(&b, &d, &a));
    EXPECT_EQ(l.children().entries(), 3U);
    EXPECT_TRUE(l.children().contains(&a));
    EXPECT_FALSE(l.children().contains(nullptr));
}

// The collection finds each member's link through an index of its members: members leaving
// in an order unrelated to their addresses, removed or destroyed, leave every other member
// found and in order.
TEST(VoLogicalCollection, ManyMembersLeavingInAnyOrderLeaveTheOthersFoundInOrder) {
    auto l = std::make_unique<VoLogicalCollection>();
    std::vector<std::unique_ptr<VoObj>> objects(300);
    for (auto& obj : objects) {
        obj = std::make_unique<VoObj>();
        obj->addLogicalParent(l.get());
    }
    for (std::size_t i = 0; i < objects.size(); ++i) {
        std::size_t const k = (i * 7) % objects.size();
        if (k % 3 == 0) {
            EXPECT_TRUE(l->removeChild(objects[k].get()));
        } else if (k % 3 == 1) {
            objects[k].reset();
        }
    }
    std::vector<VoObj*> kept;
    for (std::size_t k = 0; k < objects.size(); k += 3) {
        EXPECT_FALSE(l->children().contains(objects[k].get())) << k;
        EXPECT_TRUE(objects[k]->logicalParents.isEmpty()) << k;
        kept.push_back(objects[k + 2].get());
        EXPECT_TRUE(l->children().contains(kept.back())) << k + 2;
    }
    EXPECT_EQ(entriesOf(l->children()), kept);
    l.reset();
    for (VoObj const* obj : kept) {
        EXPECT_TRUE(obj->logicalParents.isEmpty());
    }
}

// Objects and collections in which one link at a time is attempted.
struct World {
    VoObj a, b, c;
    VoCollection c1, c2, c3;

    // Every link of every object, to tell that a refused link changed nothing.
    auto links() const {
        std::vector<std::tuple<VoObj*, VoObj*, AttachmentType, std::vector<VoObj*>>> all;
        VoObj const* const objects[] = {&a, &b, &c, &c1, &c2, &c3};
        for (VoObj const* obj : objects) {
            all.emplace_back(obj->parent, obj->attachmentParentRef.objPointer(),
                             obj->attachmentType, childrenOf(*obj));
        }
        for (VoCollection const* collection : {&c1, &c2, &c3}) {
            all.emplace_back(nullptr, nullptr, AttachmentType::none, nodesOf(*collection));
        }
        return all;
    }
};

struct LinkCase {
    char const* name;
    std::function<void(World&)> arrange;
    std::function<void(World&)> link;
};

TEST(VoCycles, LinksThatMakeAnObjectItsOwnAncestorAreRefused) {
    LinkCase const cases[] = {
        {"attached to itself", [](World&) {},
         [](World& w) { w.a.attachTo(&w.a, AttachmentType::fixed); }},
        {"attached below its own attached descendant",
         [](World& w) {
             w.b.attachTo(&w.a, AttachmentType::fixed);
             w.c.attachTo(&w.b, AttachmentType::fixed);
         },
         [](World& w) { w.a.attachTo(&w.c, AttachmentType::fixed); }},
        {"a collection into itself", [](World&) {}, [](World& w) { w.c1.addNode(w.c1); }},
        {"a collection into a collection it holds, two levels down",
         [](World& w) {
             w.c1.addNode(w.c2);
             w.c2.addNode(w.c3);
         },
         [](World& w) { w.c3.addNode(w.c1); }},
        {"a collection attached to one of its nodes", [](World& w) { w.c1.addNode(w.a); },
         [](World& w) { w.c1.attachTo(&w.a, AttachmentType::fixed); }},
        {"a node into the collection attached to it",
         [](World& w) { w.c1.attachTo(&w.a, AttachmentType::fixed); },
         [](World& w) { w.c1.addNode(w.a); }},
        {"a collection into a collection attached to one of its nodes",
         [](World& w) {
             w.c1.addNode(w.a);
             w.c2.attachTo(&w.a, AttachmentType::fixed);
         },
         [](World& w) { w.c2.addNode(w.c1); }},
        {"a collection attached to one of its nodes that is attached elsewhere",
         [](World& w) {
             w.a.attachTo(&w.b, AttachmentType::fixed);
             w.c1.addNode(w.a);
         },
         [](World& w) { w.c1.attachTo(&w.a, AttachmentType::fixed); }},
    };
    for (LinkCase const& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        c.arrange(w);
        auto const before = w.links();
        EXPECT_THROW(c.link(w), std::invalid_argument);
        EXPECT_EQ(w.links(), before) << "a refused link changes nothing";
    }
}

// A structure `depth` links deep of collections, each linked below the one made before it:
// attached to it, held by it, or by turns; or, once all are made, held by it from the top down
// and then attached to it from the top down, as a reader of a file links a hierarchy.
enum class Chain { attached, held, byTurns, heldThenAttached };

struct Deep {
    Deep(std::size_t depth, Chain chain) {
        objects.push_back(std::make_unique<VoCollection>());
        for (std::size_t k = 1; k <= depth; ++k) {
            objects.push_back(std::make_unique<VoCollection>());
            bool const attached = chain == Chain::attached || (chain == Chain::byTurns && k % 2);
            if (attached) {
                objects[k]->attachTo(objects[k - 1].get(), AttachmentType::fixed);
            } else {
                objects[k - 1]->addNode(*objects[k]);
            }
        }
        if (chain != Chain::heldThenAttached) {
            return;
        }
        // Each object now holds the one below it, so only its link beside the holding one keeps
        // this pass linear.
        for (std::size_t k = 1; k <= depth; ++k) {
            objects[k]->attachTo(objects[k - 1].get(), AttachmentType::fixed);
        }
    }
    VoCollection& top() const { return *objects.front(); }
    VoCollection& bottom() const { return *objects.back(); }
    VoCollection& middle() const { return *objects[objects.size() / 2]; }

    std::vector<std::unique_ptr<VoCollection>> objects;
};

TEST(VoCycles, AnObjectLinkedBelowItsOwnDescendantIsRefusedAtAnyDepth) {
    for (std::size_t const depth : {1U, 2U, 3U, 64U, 100'000U}) {
        for (Chain const chain :
             {Chain::attached, Chain::held, Chain::byTurns, Chain::heldThenAttached}) {
            SCOPED_TRACE(testing::Message() << depth << " links, kind " << static_cast<int>(chain));
            Deep const deep(depth, chain);
            for (VoCollection* const above : {&deep.top(), &deep.middle()}) {
                EXPECT_THROW(above->attachTo(&deep.bottom(), AttachmentType::fixed),
                             std::invalid_argument);
                EXPECT_THROW(deep.bottom().addNode(*above), std::invalid_argument);
            }
            EXPECT_TRUE(deep.top().isRoot());
            EXPECT_EQ(deep.top().parent, nullptr);
            // An object with nothing below it may go anywhere, even after a refusal.
            VoObj leaf;
            EXPECT_NO_THROW(leaf.attachTo(&deep.bottom(), AttachmentType::fixed));
            EXPECT_NO_THROW(deep.bottom().addNode(leaf));
            EXPECT_THROW(deep.top().attachTo(&leaf, AttachmentType::fixed), std::invalid_argument);
        }
    }
}

// Levels whose two upward links, one attachment and one collection, meet again at the next
// level: 2^64 paths lead up from the bottom, and the check visits each object once.
TEST(VoCycles, PathsUpThatMeetAgainAreWalkedOnce) {
    constexpr std::size_t levels = 64;
    std::vector<std::unique_ptr<VoCollection>> joints;
    std::vector<std::unique_ptr<VoObj>> attached;
    std::vector<std::unique_ptr<VoCollection>> holders;
    joints.push_back(std::make_unique<VoCollection>());
    for (std::size_t k = 0; k < levels; ++k) {
        joints.push_back(std::make_unique<VoCollection>());
        attached.push_back(std::make_unique<VoObj>());
        holders.push_back(std::make_unique<VoCollection>());
        attached[k]->attachTo(joints[k + 1].get(), AttachmentType::fixed);
        joints[k + 1]->addNode(*holders[k]);
        joints[k]->attachTo(attached[k].get(), AttachmentType::fixed);
        holders[k]->addNode(*joints[k]);
    }
    EXPECT_THROW(joints.back()->attachTo(joints.front().get(), AttachmentType::fixed),
                 std::invalid_argument);
    EXPECT_THROW(joints.front()->addNode(*holders.back()), std::invalid_argument);
    // A collection that holds an object of its own walks the whole structure and goes below it.
    VoCollection beside;
    VoObj held;
    beside.addNode(held);
    EXPECT_NO_THROW(beside.attachTo(joints.front().get(), AttachmentType::fixed));
}

TEST(VoCycles, LinksThatCloseNoCycleAreMade) {
    LinkCase const cases[] = {
        {"a node attached to the collection that holds it", [](World& w) { w.c1.addNode(w.a); },
         [](World& w) { w.a.attachTo(&w.c1, AttachmentType::fixed); }},
        {"a node into a collection attached to another object",
         [](World& w) { w.c2.attachTo(&w.b, AttachmentType::fixed); },
         [](World& w) { w.c2.addNode(w.a); }},
        {"a detachment, which can close no cycle",
         [](World& w) {
             w.a.attachTo(&w.b, AttachmentType::fixed);
             w.c1.addNode(w.a);
         },
         [](World& w) { w.a.attachTo(nullptr, AttachmentType::none); }},
        {"re-attaching a subtree elsewhere",
         [](World& w) {
             w.b.attachTo(&w.a, AttachmentType::fixed);
             w.c.attachTo(&w.b, AttachmentType::fixed);
         },
         [](World& w) { w.b.attachTo(&w.c1, AttachmentType::hinged); }},
    };
    for (LinkCase const& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        c.arrange(w);
        auto const before = w.links();
        EXPECT_NO_THROW(c.link(w));
        EXPECT_NE(w.links(), before);
    }
}

} // namespace
