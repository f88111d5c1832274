#include "VoInit.h"

#include "UXBaseObjAllocator.h"
#include "UXStartupLog.h"
#include "VoCollection.h"
#include "VoLogicalCollection.h"
#include "VoObjFactory.h"
#include "VoScope.h"

namespace {

/// Makes a `D` of kind code `kind`.
template <class D, VoObjKind kind>
class BuiltinAllocator final : public UXBaseObjAllocator<VoObj> {
public:
    VoObj* create() const override { return new D(static_cast<int>(kind)); }
    UXBaseObjAllocator<VoObj>* clone() const override { return new BuiltinAllocator(); }
};

/// Logical collections have one kind code only.
class LogicalCollectionAllocator final : public UXBaseObjAllocator<VoObj> {
public:
    VoObj* create() const override { return new VoLogicalCollection(); }
    UXBaseObjAllocator<VoObj>* clone() const override { return new LogicalCollectionAllocator(); }
};

} // namespace

void voInit() {
    UXStartupLog::record("voInit");
    UXObjVectorFactory<VoObj>& factory = VoObjFactory::the();
    BuiltinAllocator<VoObj, VoObjKind::part> part;
    BuiltinAllocator<VoCollection, VoObjKind::collection> collection;
    BuiltinAllocator<VoScope, VoObjKind::scope> scope;
    LogicalCollectionAllocator logicalCollection;
    BuiltinAllocator<VoObj, VoObjKind::component> componentPart;
    BuiltinAllocator<VoScope, VoObjKind::component> component;
    factory.addAllocator(VoObjFactory::part, &part);
    factory.addAllocator(VoObjFactory::collection, &collection);
    factory.addAllocator(VoObjFactory::scope, &scope);
    factory.addAllocator(VoObjFactory::logicalCollection, &logicalCollection);
    factory.addAllocator(VoObjFactory::componentPart, &componentPart);
    factory.addAllocator(VoObjFactory::component, &component);
}
