// Interposers of the host functions that the module calls directly and that can throw: this
// executable exports a definition of each, which the dynamic linker binds the module's calls to
// in place of the host library's. Each numbers the call in the FaultPlan when the module made it,
// so that it can throw there, and otherwise forwards to the host library's own definition. The
// host libraries stay as they are; only the fault sweep's executable carries these.
#include "ApiId.h"
#include "ApiIdList.h"
#include "ApiKey.h"
#include "DbDomain.h"
#include "DbIterator.h"
#include "DbObjAspect.h"
#include "FaultPlan.h"
#include "KhKeyHandle.h"
#include "UXTran3D.h"
#include "VoCollection.h"
#include "VoLogicalCollection.h"
#include "VoObj.h"
#include "VoObjFactory.h"
#include "VoObjLocator.h"
#include "VoObjectsList.h"
#include "VoScope.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using namespace kawm_test;

// The next definition of `symbol` after this executable's: the host library's. A member
// function is reached as a function that takes the object first.
template <class Function>
Function hostDefinition(char const* symbol) {
    void* const found = dlsym(RTLD_NEXT, symbol);
    if (found == nullptr) {
        std::fprintf(stderr, "no host definition of %s\n", symbol);
        std::abort();
    }
    Function function = nullptr;
    static_assert(sizeof function == sizeof found);
    std::memcpy(&function, &found, sizeof function);
    return function;
}

void tick(char const* site, void const* caller) {
    FaultPlan::the().tickFrom(site, caller);
}

} // namespace

void ApiId::getKey(ApiKey& key) const {
    tick("ApiId::getKey", __builtin_return_address(0));
    static auto const host =
        hostDefinition<void (*)(ApiId const*, ApiKey&)>("_ZNK5ApiId6getKeyER6ApiKey");
    host(this, key);
}

void ApiIdList::addId(ApiId const& id) {
    tick("ApiIdList::addId", __builtin_return_address(0));
    static auto const host =
        hostDefinition<void (*)(ApiIdList*, ApiId const&)>("_ZN9ApiIdList5addIdERK5ApiId");
    host(this, id);
}

bool ApiIdList::getCommonKey(ApiKey& key) const {
    tick("ApiIdList::getCommonKey", __builtin_return_address(0));
    static auto const host = hostDefinition<bool (*)(ApiIdList const*, ApiKey&)>(
        "_ZNK9ApiIdList12getCommonKeyER6ApiKey");
    return host(this, key);
}

ApiKey ApiKey::subKey(ApiKey const& base) const {
    tick("ApiKey::subKey", __builtin_return_address(0));
    static auto const host =
        hostDefinition<ApiKey (*)(ApiKey const*, ApiKey const&)>("_ZNK6ApiKey6subKeyERKS_");
    return host(this, base);
}

DbNode* DbDomain::domainKeyToNode(ApiKey const& relativeKey) const {
    tick("DbDomain::domainKeyToNode", __builtin_return_address(0));
    static auto const host = hostDefinition<DbNode* (*)(DbDomain const*, ApiKey const&)>(
        "_ZNK8DbDomain15domainKeyToNodeERK6ApiKey");
    return host(this, relativeKey);
}

DbNode* DbDomain::databaseKeyToNode(ApiKey const& databaseKey) const {
    tick("DbDomain::databaseKeyToNode", __builtin_return_address(0));
    static auto const host = hostDefinition<DbNode* (*)(DbDomain const*, ApiKey const&)>(
        "_ZNK8DbDomain17databaseKeyToNodeERK6ApiKey");
    return host(this, databaseKey);
}

void* DbObjAspect::operator new(std::size_t size) {
    tick("DbObjAspect::operator new", __builtin_return_address(0));
    static auto const host = hostDefinition<void* (*)(std::size_t)>("_ZN11DbObjAspectnwEm");
    return host(size);
}

bool DbIterator::next() {
    tick("DbIterator::next", __builtin_return_address(0));
    static auto const host = hostDefinition<bool (*)(DbIterator*)>("_ZN10DbIterator4nextEv");
    return host(this);
}

bool KhKeyHandle::setTarget(ApiKey const& key) {
    tick("KhKeyHandle::setTarget", __builtin_return_address(0));
    static auto const host = hostDefinition<bool (*)(KhKeyHandle*, ApiKey const&)>(
        "_ZN11KhKeyHandle9setTargetERK6ApiKey");
    return host(this, key);
}

UXTran3D& UXTran3D::inverse(UXTran3D& out) const {
    tick("UXTran3D::inverse", __builtin_return_address(0));
    static auto const host =
        hostDefinition<UXTran3D& (*)(UXTran3D const*, UXTran3D&)>("_ZNK8UXTran3D7inverseERS_");
    return host(this, out);
}

void VoCollection::getCollectionNodes(VoObjectsList& list) const {
    tick("VoCollection::getCollectionNodes", __builtin_return_address(0));
    static auto const host = hostDefinition<void (*)(VoCollection const*, VoObjectsList&)>(
        "_ZNK12VoCollection18getCollectionNodesER13VoObjectsList");
    host(this, list);
}

void VoLogicalCollection::addChild(VoObj* child) {
    tick("VoLogicalCollection::addChild", __builtin_return_address(0));
    static auto const host = hostDefinition<void (*)(VoLogicalCollection*, VoObj*)>(
        "_ZN19VoLogicalCollection8addChildEP5VoObj");
    host(this, child);
}

VoScope* VoObj::scope() {
    tick("VoObj::scope", __builtin_return_address(0));
    static auto const host = hostDefinition<VoScope* (*)(VoObj*)>("_ZN5VoObj5scopeEv");
    return host(this);
}

VoScope const* VoObj::scope() const {
    tick("VoObj::scope const", __builtin_return_address(0));
    static auto const host = hostDefinition<VoScope const* (*)(VoObj const*)>("_ZNK5VoObj5scopeEv");
    return host(this);
}

void VoObj::getAttachedChildren(VoObjectsList& list) const {
    tick("VoObj::getAttachedChildren", __builtin_return_address(0));
    static auto const host = hostDefinition<void (*)(VoObj const*, VoObjectsList&)>(
        "_ZNK5VoObj19getAttachedChildrenER13VoObjectsList");
    host(this, list);
}

void VoObj::getAttachedSubtree(VoObjectsList& list) const {
    tick("VoObj::getAttachedSubtree", __builtin_return_address(0));
    static auto const host = hostDefinition<void (*)(VoObj const*, VoObjectsList&)>(
        "_ZNK5VoObj18getAttachedSubtreeER13VoObjectsList");
    host(this, list);
}

void VoObj::addLogicalParent(VoLogicalCollection* collection) {
    tick("VoObj::addLogicalParent", __builtin_return_address(0));
    static auto const host = hostDefinition<void (*)(VoObj*, VoLogicalCollection*)>(
        "_ZN5VoObj16addLogicalParentEP19VoLogicalCollection");
    host(this, collection);
}

void VoObj::getAbsLoc(UXTran3D& out) const {
    tick("VoObj::getAbsLoc", __builtin_return_address(0));
    static auto const host =
        hostDefinition<void (*)(VoObj const*, UXTran3D&)>("_ZNK5VoObj9getAbsLocER8UXTran3D");
    host(this, out);
}

void VoObj::getRelLocToObj(VoObj const& other, UXTran3D& out) const {
    tick("VoObj::getRelLocToObj", __builtin_return_address(0));
    static auto const host = hostDefinition<void (*)(VoObj const*, VoObj const&, UXTran3D&)>(
        "_ZNK5VoObj14getRelLocToObjERKS_R8UXTran3D");
    host(this, other, out);
}

void VoObj::setAttachmentParent(VoObj* newParent) {
    tick("VoObj::setAttachmentParent", __builtin_return_address(0));
    static auto const host =
        hostDefinition<void (*)(VoObj*, VoObj*)>("_ZN5VoObj19setAttachmentParentEPS_");
    host(this, newParent);
}

void VoObjLocator::getAbsLoc(UXTran3D& out) const {
    tick("VoObjLocator::getAbsLoc", __builtin_return_address(0));
    static auto const host = hostDefinition<void (*)(VoObjLocator const*, UXTran3D&)>(
        "_ZNK12VoObjLocator9getAbsLocER8UXTran3D");
    host(this, out);
}

UXObjVectorFactory<VoObj>& VoObjFactory::the() {
    tick("VoObjFactory::the", __builtin_return_address(0));
    static auto const host =
        hostDefinition<UXObjVectorFactory<VoObj>& (*)()>("_ZN12VoObjFactory3theEv");
    return host();
}

void VoObjectsList::insertObject(VoObj* obj) {
    tick("VoObjectsList::insertObject", __builtin_return_address(0));
    static auto const host = hostDefinition<void (*)(VoObjectsList*, VoObj*)>(
        "_ZN13VoObjectsList12insertObjectEP5VoObj");
    host(this, obj);
}

void VoObjectsList::objVector(RWClassicTValOrderedVector<ApiId>& ids) const {
    tick("VoObjectsList::objVector", __builtin_return_address(0));
    static auto const host =
        hostDefinition<void (*)(VoObjectsList const*, RWClassicTValOrderedVector<ApiId>&)>(
            "_ZNK13VoObjectsList9objVectorER26RWClassicTValOrderedVectorI5ApiIdE");
    host(this, ids);
}
