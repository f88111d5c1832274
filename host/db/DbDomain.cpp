#include "DbDomain.h"

#include "DbIterator.h"

#include <algorithm>
#include <stdexcept>

/// Walks a domain's nodes by position.
class DbDomain::Iterator final : public DbIterator {
public:
    Iterator(DbDomain const& domain, DbNodeFilter* filter) noexcept
        : DbIterator(filter)
        , nodes_(domain.nodes_) {}

    DbNode* current() const override {
        return position_ > 0 && position_ <= nodes_.size() ? nodes_[position_ - 1].get() : nullptr;
    }

private:
    // Passes over the holes of destroyed nodes.
    bool advance() override {
        do {
            ++position_;
        } while (position_ <= nodes_.size() && nodes_[position_ - 1] == nullptr);
        return position_ <= nodes_.size();
    }

    std::vector<std::unique_ptr<DbNode>> const& nodes_;
    std::size_t position_ = 0;
};

DbDomain::DbDomain(RWClassicWString databaseName) {
    key = ApiKey("");
    name = std::move(databaseName);
}

DbDomain::~DbDomain() {
    while (!nodes_.empty()) {
        nodes_.pop_back();
    }
}

bool DbDomain::isExcluded() const {
    return true;
}

DbDomain* DbDomain::database() const {
    DbDomain const* root = this;
    while (root->domain != nullptr) {
        root = root->domain;
    }
    return const_cast<DbDomain*>(root);
}

DbIterator* DbDomain::createIterator(DbNodeFilter* filter) const {
    return new Iterator(*this, filter);
}

DbNode* DbDomain::domainKeyToNode(ApiKey const& relativeKey) const {
    if (relativeKey.isNull()) {
        return nullptr;
    }
    DbNode* node = const_cast<DbDomain*>(this);
    for (std::uint64_t i = 0; i < relativeKey.length(); ++i) {
        auto const* const within = dynamic_cast<DbDomain const*>(node);
        if (within == nullptr) {
            return nullptr;
        }
        node = within->child(relativeKey.segment(i));
        if (node == nullptr) {
            return nullptr;
        }
    }
    return node;
}

DbNode* DbDomain::databaseKeyToNode(ApiKey const& databaseKey) const {
    return domainKeyToNode(databaseKey.subKey(key));
}

DbNode* DbDomain::child(std::string_view segment) const {
    auto const found = bySegment_.find(segment);
    return found == bySegment_.end() ? nullptr : nodes_[found->second].get();
}

DbDomain& DbDomain::createDomain(std::string_view segment) {
    return createNode<DbDomain>(segment);
}

DbNode& DbDomain::adopt(std::unique_ptr<DbNode> node, std::string_view segment) {
    if (node == nullptr || node->domain != nullptr || node.get() == database()) {
        throw std::invalid_argument("DbDomain::adopt: the node lies in a domain already");
    }
    if (auto const* const sub = dynamic_cast<DbDomain const*>(node.get());
        sub != nullptr && sub->numOfNodes() > 0) {
        throw std::invalid_argument("DbDomain::adopt: a domain that holds nodes is refused");
    }
    if (key.isNull()) {
        throw std::invalid_argument("DbDomain::adopt: this domain lies in no database");
    }
    ApiKey nodeKey = key.child(segment);
    if (bySegment_.contains(segment)) {
        throw std::invalid_argument("DbDomain::adopt: the key segment is taken");
    }
    // Room first, so that nothing fails once the segment is taken; growing geometrically keeps
    // n adoptions O(n).
    if (nodes_.size() == nodes_.capacity()) {
        nodes_.reserve(std::max<std::size_t>(8, 2 * nodes_.size()));
    }
    bySegment_.emplace(std::string(segment), nodes_.size());
    DbNode& adopted = *node;
    nodes_.push_back(std::move(node));
    adopted.key = std::move(nodeKey);
    adopted.domain = this;
    if (adopted.name.isNull()) {
        adopted.name = RWClassicWString::fromUtf8(segment);
    }
    return adopted;
}

void DbDomain::destroyNode(DbNode& node) {
    auto const found = node.domain == this ? bySegment_.find(node.key.leaf()) : bySegment_.end();
    if (found == bySegment_.end() || nodes_[found->second].get() != &node) {
        throw std::invalid_argument("DbDomain::destroyNode: the node is not in this domain");
    }
    std::unique_ptr<DbNode> const doomed = std::move(nodes_[found->second]);
    bySegment_.erase(found);
    ++holes_;
    while (!nodes_.empty() && nodes_.back() == nullptr) {
        nodes_.pop_back();
        --holes_;
    }
    if (2 * holes_ > nodes_.size()) {
        compact();
    }
}

void DbDomain::compact() noexcept {
    std::erase(nodes_, nullptr);
    holes_ = 0;
    for (std::size_t position = 0; position < nodes_.size(); ++position) {
        bySegment_.find(nodes_[position]->key.leaf())->second = position;
    }
}
