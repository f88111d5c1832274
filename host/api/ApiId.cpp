#include "ApiId.h"

#include "ApiNodeTable.h"

// ApiId::setNode reads the identifier a node keeps, so it lives with the node (DbNode.cpp).

void ApiId::getKey(ApiKey& key) const {
    ApiKey const* const found = ApiNodeTable::the().key(*this);
    key = found != nullptr ? *found : ApiKey();
}
