#include "FaultModel.h"

#include "KaWmInit.h"
#include "VoLogicalCollection.h"
#include "VoObjBinder.h"
#include "VoObjFactory.h"
#include "VoObjLink.h"
#include "VoObjectsList.h"
#include "VoScope.h"

#include <sstream>
#include <stdexcept>

namespace kawm_test {

namespace {

template <class Base, int code, bool anchored = false>
void addKind(long id) {
    FaultyAllocator<Base, code, anchored> allocator;
    VoObjFactory::the().addAllocator(id, &allocator);
}

void startOnce() {
    static bool started = false;
    if (started) {
        return;
    }
    kaWmInit();
    addKind<VoObj, static_cast<int>(VoObjKind::part)>(FaultModel::part);
    addKind<VoScope, static_cast<int>(VoObjKind::scope)>(FaultModel::scope);
    addKind<VoLogicalCollection, 0>(FaultModel::logical);
    addKind<VoScope, static_cast<int>(VoObjKind::component)>(FaultModel::componentScope);
    addKind<VoObj, static_cast<int>(VoObjKind::component)>(FaultModel::componentPart);
    addKind<VoObj, static_cast<int>(VoObjKind::part), true>(FaultModel::anchoredPart);
    started = true;
}

FaultyDomain& makeArea(FaultyDomain& db) {
    startOnce();
    return db.createNode<FaultyDomain>("area");
}

void require(bool condition, char const* what) {
    if (!condition) {
        throw std::logic_error(what);
    }
}

std::string names(VoObjectsList const& list) {
    std::string text;
    for (RWIsvSlink const* link = list.objects.firstLink(); link != nullptr; link = link->next()) {
        text += (text.empty() ? "" : ",") +
                FaultModel::nameOf(static_cast<VoObjLink const*>(link)->obj);
    }
    return text;
}

} // namespace

FaultModel::FaultModel()
    : area(makeArea(db))
    , site(add("site", scope))
    , frame(add("frame", part))
    , pump(add("pump", part))
    , valve(add("valve", part))
    , gauge(add("gauge", part))
    , group(add("group", logical))
    , tagged(add("tagged", logical))
    , comp(add("comp", componentScope))
    , sub(add("sub", componentPart))
    , hidden(add("hidden", part))
    , ghost(add("ghost", 0))
    , proto(area.createNode<FaultyKaObj>("proto"))
    , bare(area.createNode<FaultyKaObj>("bare"))
    , instances(area.createNode<FaultyInstanceMgr>("instances"))
    , stranger(std::make_unique<FaultyWorld<VoObj>>(static_cast<int>(VoObjKind::part))) {
    proto.aspects.add(std::make_unique<FaultyForeignAspect>());
    auto& holder = static_cast<VoCollection&>(*vo(site));
    for (FaultyKaObj* const member : {&frame, &pump, &comp, &hidden}) {
        holder.addNode(*vo(*member));
    }
    static_cast<VoCollection&>(*vo(comp)).addNode(*vo(sub));
    vo(frame)->place(UXTran3D::translation(10, 0, 0));
    vo(pump)->place(UXTran3D::translation(1, 2, 3));
    vo(pump)->attachTo(vo(frame), AttachmentType::fixed);
    vo(valve)->attachTo(vo(pump), AttachmentType::sliding);
    vo(gauge)->attachTo(vo(pump), AttachmentType::hinged);
    vo(pump)->addLogicalParent(static_cast<VoLogicalCollection*>(vo(group)));
    vo(pump)->addLogicalParent(static_cast<VoLogicalCollection*>(vo(tagged)));
    hidden.setExcluded(true);
    for (FaultyKaObj* const instance : {&ghost, &pump, &site, &comp}) {
        instances.addInstance(*instance);
    }
    stranger->externRef = &strangerRef;
    dynamic_cast<WorldEntry&>(*stranger).setName("stranger");
    initAnchor() = vo(frame);
}

FaultModel::~FaultModel() {
    initAnchor() = nullptr;
}

FaultyKaObj& FaultModel::add(char const* name, long kind) {
    FaultyKaObj& obj = area.createNode<FaultyKaObj>(name);
    require(obj.createAspect(KaWmObjAspect::allocatorId) != nullptr, "no object aspect kind");
    if (kind != 0) {
        VoObjCreationData data;
        data.objType = static_cast<std::int32_t>(kind);
        require(VoObjBinder::create(aspect(obj), data), "no world object");
        dynamic_cast<WorldEntry&>(*vo(obj)).setName(name);
    }
    return obj;
}

KaWmObjAspect& FaultModel::aspect(KaObj& obj) {
    auto* const found = dynamic_cast<KaWmObjAspect*>(obj.aspects.get(KaWmObjAspect::aspectType));
    require(found != nullptr, "no object aspect");
    return *found;
}

VoObj* FaultModel::vo(KaObj& obj) {
    return aspect(obj).voObj();
}

std::vector<FaultyKaObj*> FaultModel::objects() const {
    return {&site, &frame, &pump,   &valve, &gauge, &group, &tagged,
            &comp, &sub,   &hidden, &ghost, &proto, &bare};
}

std::string FaultModel::nameOf(VoObj const* obj) {
    if (obj == nullptr) {
        return "-";
    }
    auto const* const entry = dynamic_cast<WorldEntry const*>(obj);
    return entry != nullptr ? entry->name() : "?";
}

std::string FaultModel::nameOf(DbNode const* node) {
    return node == nullptr ? "-" : node->name.toUtf8();
}

std::string FaultModel::describe() const {
    std::ostringstream text;
    text.precision(9);
    for (FaultyKaObj* const obj : objects()) {
        auto const* const objectAspect =
            dynamic_cast<KaWmObjAspect const*>(obj->aspects.get(KaWmObjAspect::aspectType));
        text << nameOf(obj) << " holds "
             << (objectAspect != nullptr ? nameOf(objectAspect->voObj()) : "no aspect") << '\n';
    }
    for (WorldEntry const* entry = WorldEntry::first(); entry != nullptr; entry = entry->next()) {
        VoObj const& obj = entry->self();
        std::string reference = "none";
        if (obj.externRef == &strangerRef) {
            reference = "foreign";
        } else {
            for (FaultyKaObj* const holder : objects()) {
                auto const* const a = dynamic_cast<KaWmObjAspect const*>(
                    holder->aspects.get(KaWmObjAspect::aspectType));
                if (a != nullptr && obj.externRef == &VoObjBinder::externRef(*a)) {
                    reference = nameOf(holder);
                }
            }
        }
        VoObjectsList children;
        obj.getAttachedChildren(children);
        VoObjectsList members;
        if (obj.isScope()) {
            static_cast<VoCollection const&>(obj).getCollectionNodes(members);
        }
        text << entry->name() << ": ref " << reference << ", attached to "
             << nameOf(obj.attachmentParentRef.objPointer()) << " as "
             << static_cast<int>(obj.attachmentType) << ", in " << nameOf(obj.parent)
             << ", logical [";
        for (VoLogicalCollection const* const collection : obj.logicalParents) {
            text << nameOf(collection) << ' ';
        }
        text << "], children [" << names(children) << "], members [" << names(members) << "], at";
        for (double const element : obj.relLoc.elements()) {
            text << ' ' << element;
        }
        text << '\n';
    }
    return text.str();
}

} // namespace kawm_test
