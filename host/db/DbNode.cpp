#include "DbNode.h"

#include "ApiBlockPool.h"
#include "ApiNodeTable.h"
#include "DbDomain.h"

namespace {

// What the identifier library asks of this library's nodes. Final, and never deleted through
// its base, whose destructor is protected.
// NOLINTNEXTLINE(cppcoreguidelines-virtual-class-destructor): trivially destructible on purpose
class NodeAnswers final : public ApiNodeTable::Nodes {
public:
    constexpr NodeAnswers() noexcept = default;

    ApiId id(DbNode const& node) const noexcept override { return node.id(); }
    ApiKey const& key(DbNode const& node) const noexcept override { return node.key; }
    DbNode const& database(DbNode const& node) const noexcept override {
        DbNode const* root = &node;
        while (root->domain != nullptr) {
            root = root->domain;
        }
        return *root;
    }
};

// Trivially destructible, so that nodes destroyed while the process exits still find it.
constinit NodeAnswers const answers;

} // namespace

DbNode::DbNode(Kind kind)
    : id_(ApiNodeTable::the().enroll(this, answers, static_cast<std::uint32_t>(kind))) {}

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
