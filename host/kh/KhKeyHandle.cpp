#include "KhKeyHandle.h"

#include "DbDomain.h"
#include "DbObj.h"

KhKeyHandle::~KhKeyHandle() = default;

DbObj* KhKeyHandle::targetObj() {
    if (domain_ == nullptr || targetKey.isNull()) {
        return nullptr;
    }
    return dynamic_cast<DbObj*>(domain_->databaseKeyToNode(targetKey));
}

bool KhKeyHandle::setTarget(ApiKey const& key) {
    targetKey = key;
    return domain_ != nullptr && key.startsWith(domain_->key);
}
