#include "DbNode.h"

#include "ApiNodeTable.h"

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
