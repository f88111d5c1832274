#include "DbNode.h"

#include "ApiBlockPool.h"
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
    : id_(ApiNodeTable::the().enroll(this, &key, static_cast<std::uint32_t>(kind))) {}

DbNode::~DbNode() {
    ApiNodeTable::the().withdraw(id_);
}

void* DbNode::operator new(std::size_t size) {
    return ApiBlockPool::allocate(size);
}

// Over-aligned nodes, which the pool does not align for, come from the general heap.
void* DbNode::operator new(std::size_t size, std::align_val_t alignment) {
    return ::operator new(size, alignment);
}

void DbNode::operator delete(void* node, std::size_t size) noexcept {
    ApiBlockPool::deallocate(node, size);
}

void DbNode::operator delete(void* node, std::size_t /*size*/,
                             std::align_val_t alignment) noexcept {
    ::operator delete(node, alignment);
}

// An identifier library function, defined here because it reads what the node keeps: every
// live node holds the identifier it was enrolled with.
void ApiId::setNode(DbNode const* node) noexcept {
    *this = node == nullptr ? ApiId() : node->id();
}
