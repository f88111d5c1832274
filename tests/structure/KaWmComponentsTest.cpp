// Sub- and super-component classification, the order of examination and host faults.
#include "KaWmComponents.h"
#include "HostDoubles.h"
#include "VoCollection.h"
#include "VoObj.h"
#include "VoObjKind.h"
#include "VoScope.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace kawm_test;

using testing::ElementsAre;

constexpr int component = static_cast<int>(VoObjKind::component);
constexpr int part = static_cast<int>(VoObjKind::part);
constexpr int scope = static_cast<int>(VoObjKind::scope);

TEST(SubComponent, IsAComponentWhoseNearestScopeIsAComponent) {
    VoScope componentScope(component);
    VoScope plainScope(scope);
    VoScope plainInComponent(scope);
    VoCollection collectionInComponent;
    VoScope componentInPlain(component);
    componentScope.addNode(plainInComponent);
    componentScope.addNode(collectionInComponent);
    plainScope.addNode(componentInPlain);

    struct Case {
        char const* name;
        int kind;
        VoCollection* holder;
        bool isSub;
    };
    Case const cases[] = {
        {"component in a component", component, &componentScope, true},
        {"component in a collection in a component", component, &collectionInComponent, true},
        {"component in a component in a plain scope", component, &componentInPlain, true},
        {"part in a component", part, &componentScope, false},
        {"component in a plain scope", component, &plainScope, false},
        {"component in a plain scope in a component", component, &plainInComponent, false},
        {"component in no collection", component, nullptr, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        VoObj obj(c.kind);
        if (c.holder != nullptr) {
            c.holder->addNode(obj);
        }
        bool isSub = !c.isSub;
        EXPECT_TRUE(kaWmComponentIsSubComponent(&obj, isSub));
        EXPECT_EQ(isSub, c.isSub);
    }
}

TEST(SuperComponent, IsAScopeOfAnyKindWithAComponentAmongItsNodes) {
    struct Case {
        char const* name;
        bool scope;
        int ownKind;
        std::vector<int> nodeKinds;
        bool isSuper;
    };
    Case const cases[] = {
        {"scope whose only component is its first node",
         true,
         scope,
         {component, part, part},
         true},
        {"scope without component nodes", true, scope, {part, scope}, false},
        {"component scope without component nodes", true, component, {part}, false},
        {"scope without nodes", true, scope, {}, false},
        {"collection holding a component", false, component, {component}, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<VoCollection> const holder =
            c.scope ? std::make_unique<VoScope>(c.ownKind)
                    : std::make_unique<VoCollection>(c.ownKind);
        std::vector<std::unique_ptr<VoObj>> nodes;
        for (int kind : c.nodeKinds) {
            nodes.push_back(std::make_unique<VoObj>(kind));
            holder->addNode(*nodes.back());
        }
        bool isSuper = !c.isSuper;
        EXPECT_TRUE(kaWmComponentIsSuperComponent(holder.get(), isSuper));
        EXPECT_EQ(isSuper, c.isSuper);
    }
}

TEST(SuperComponent, ExaminesTheNodesFromTheLastToTheFirstComponent) {
    std::vector<VoObj const*> examined;
    RecordingObj<VoScope> holder(component, &examined);
    RecordingObj<VoObj> first(component, &examined);
    RecordingObj<VoObj> second(part, &examined);
    RecordingObj<VoObj> third(component, &examined);
    RecordingObj<VoObj> fourth(part, &examined);
    for (VoObj* node : {&first, &second, &third, &fourth}) {
        holder.addNode(*node);
    }

    bool isSuper = false;
    kaWmComponentIsSuperComponent(&holder, isSuper);
    EXPECT_TRUE(isSuper);
    // The scope's own kind is not asked; nodes before the component found are not examined.
    EXPECT_THAT(examined, ElementsAre(&fourth, &third));

    examined.clear();
    holder.removeNode(first);
    holder.removeNode(third);
    kaWmComponentIsSuperComponent(&holder, isSuper);
    EXPECT_FALSE(isSuper);
    EXPECT_THAT(examined, ElementsAre(&fourth, &second));
}

TEST(ComponentClassification, NullObjectIsNeitherAndAnswersTrue) {
    bool isSub = true;
    bool isSuper = true;
    EXPECT_TRUE(kaWmComponentIsSubComponent(nullptr, isSub));
    EXPECT_TRUE(kaWmComponentIsSuperComponent(nullptr, isSuper));
    EXPECT_FALSE(isSub);
    EXPECT_FALSE(isSuper);
}

TEST(ComponentClassification, HostFaultsPassOn) {
    RecordingObj<VoScope> holder(component);
    RecordingObj<VoObj> node(component);
    holder.addNode(node);
    bool flag = false;

    node.throwsFromObjKind = true;
    EXPECT_THROW(kaWmComponentIsSubComponent(&node, flag), HostFault);
    EXPECT_THROW(kaWmComponentIsSuperComponent(&holder, flag), HostFault);
    node.throwsFromObjKind = false;
    holder.throwsFromIsScope = true;
    EXPECT_THROW(kaWmComponentIsSuperComponent(&holder, flag), HostFault);
}

} // namespace
