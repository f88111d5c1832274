#include "DbNode.h"

#include "ApiIdList.h"
#include "ApiNodeTable.h"
#include "DbDomain.h"

namespace {

DbNode const* databaseOf(DbNode const* node) noexcept {
    while (node->domain != nullptr) {
        node = node->domain;
    }
    return node;
}

// Identifiers learn which database holds a node as soon as this library is loaded, before any
// node can exist.
[[maybe_unused]] bool const databaseOfInstalled = (ApiIdList::setDatabaseOf(&databaseOf), true);

} // namespace

DbNode::DbNode(Kind kind)
    : id_(ApiNodeTable::the().enroll(this, &key, static_cast<std::uint32_t>(kind)))
    , kind_(kind) {}

DbNode::~DbNode() {
    ApiNodeTable::the().withdraw(id_);
}

// An identifier library function, defined here because it reads what the node keeps: every
// live node holds the identifier it was enrolled with.
void ApiId::setNode(DbNode const* node) noexcept {
    *this = node == nullptr ? ApiId() : node->id();
}
