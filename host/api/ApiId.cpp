#include "ApiId.h"

#include "ApiNodeTable.h"

void ApiId::setNode(DbNode const* node) noexcept {
    // A live node has enrolled, so the table knows how to ask it.
    *this = node == nullptr ? ApiId() : ApiNodeTable::the().nodes()->id(*node);
}

void ApiId::getKey(ApiKey& key) const {
    ApiKey const* const found = ApiNodeTable::the().key(*this);
    key = found != nullptr ? *found : ApiKey();
}
