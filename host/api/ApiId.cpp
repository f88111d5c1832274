#include "ApiId.h"

#include "ApiNodeTable.h"

void ApiId::setNode(DbNode const* node) noexcept {
    *this = node == nullptr ? ApiId() : ApiNodeTable::the().idOf(node);
}

void ApiId::getKey(ApiKey& key) const {
    ApiKey const* const found = ApiNodeTable::the().key(*this);
    key = found != nullptr ? *found : ApiKey();
}
