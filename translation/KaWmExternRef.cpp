#include "KaWmExternRef.h"

#include "ApiIdList.h"
#include "DbDomain.h"
#include "KaObj.h"
#include "KaWmAspectLookup.h"
#include "KaWmObjAspect.h"
#include "KhKeyHandle.h"
#include "VoObj.h"

#include <utility>

KaWmExternRef::KaWmExternRef() noexcept = default;

// Copies take the base part and the back-pointer: the copy names the same aspect.
KaWmExternRef::KaWmExternRef(KaWmExternRef const& other) noexcept = default;

KaWmExternRef& KaWmExternRef::operator=(KaWmExternRef const& other) noexcept = default;

KaWmExternRef::~KaWmExternRef() = default;

KaObj* KaWmExternRef::kaObj() noexcept {
    return const_cast<KaObj*>(std::as_const(*this).kaObj());
}

KaObj const* KaWmExternRef::kaObj() const noexcept {
    // Object aspects are carried by model objects only.
    return static_cast<KaObj const*>(aspect_->owner);
}

ApiKey KaWmExternRef::key() const {
    return kaObj()->key;
}

ApiKey KaWmExternRef::keyInDomain() const {
    return key().subKey(kaObj()->domain->key);
}

void KaWmExternRef::getApiId(ApiId& id) const {
    // The model object keeps its identifier: reading it here spares every node of a walk a
    // call into the database library.
    DbObj const* const owner = aspect_->owner;
    id = owner != nullptr ? owner->id() : ApiId();
}

VoObj* KaWmExternRef::getOtherObjFromHandle(KhKeyHandle& handle) const {
    if (handle.targetKey.isNull()) {
        return nullptr;
    }
    DbObj* const target = handle.targetObj();
    if (target == nullptr) {
        return nullptr;
    }
    KaWmObjAspect* const aspect = kaWmObjAspectOf(*target);
    return aspect != nullptr ? aspect->voObj() : nullptr;
}

bool KaWmExternRef::getOtherHandleFromObj(VoObj const* other, KhKeyHandle& handle) const {
    ApiId ownId;
    ApiId otherId;
    getApiId(ownId);
    if (other == nullptr || other->externRef == nullptr) {
        return false;
    }
    other->externRef->getApiId(otherId);
    if (ownId == otherId) {
        return false;
    }

    ApiIdList ids(ownId);
    ids.addId(otherId);
    ApiKey commonKey;
    // No common key: the other object lies in another database, or its reference names no node.
    // Keys carry no database, so a handle here would designate some object of this one.
    if (!ids.getCommonKey(commonKey)) {
        return false;
    }

    // The handle is built on the domain that holds both objects, found from the root domain.
    DbDomain const* domain = kaObj()->rootDomain();
    if (commonKey.length() != 0) {
        domain = dynamic_cast<DbDomain const*>(domain->domainKeyToNode(commonKey));
        if (domain == nullptr) {
            return false;
        }
    }
    KhKeyHandle made(domain);
    ApiKey targetKey;
    otherId.getKey(targetKey);
    made.setTarget(targetKey);
    handle = made;
    return true;
}

RWClassicWString const& KaWmExternRef::displayName() const {
    return kaObj()->name;
}
