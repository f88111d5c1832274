#include "DbDomain.h"

#include "DbIterator.h"
#include "UXLinearProbing.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <stdexcept>

/// Walks a domain's nodes by position, passing over the holes of destroyed nodes.
class DbDomain::Iterator final : public DbIterator {
public:
    Iterator(DbDomain const& domain, DbNodeFilter* filter) noexcept
        : DbIterator(filter)
        , nodes_(domain.nodes_) {}

    DbNode* current() const override {
        return position_ > 0 && position_ <= nodes_.size() ? nodes_[position_ - 1].get() : nullptr;
    }

private:
    bool advance() override {
        while (++position_ <= nodes_.size()) {
            if (nodes_[position_ - 1] != nullptr) {
                return true;
            }
        }
        return false;
    }

    std::vector<std::unique_ptr<DbNode>> const& nodes_;
    std::size_t position_ = 0;
};

DbDomain::DbDomain(RWClassicWString databaseName)
    : DbNode(Kind::domain) {
    key = ApiKey("");
    name = std::move(databaseName);
}

DbDomain::~DbDomain() {
    // Each node leaves the vector before it is destroyed, so that its destruction sees a
    // consistent domain.
    while (!nodes_.empty()) {
        std::unique_ptr<DbNode> const doomed = std::move(nodes_.back());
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
    for (std::string_view const segment : relativeKey.segments()) {
        if (node->kind() != Kind::domain) {
            return nullptr;
        }
        node = static_cast<DbDomain const*>(node)->child(segment);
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
    if (buckets_ == nullptr) {
        return nullptr;
    }
    Bucket const& found = buckets_[findBucket(segment, hashOf(segment))];
    return found.position() == empty ? nullptr : nodes_[found.position()].get();
}

DbDomain& DbDomain::createDomain(std::string_view segment) {
    return createNode<DbDomain>(segment);
}

DbNode& DbDomain::adopt(std::unique_ptr<DbNode> node, std::string_view segment) {
    if (node == nullptr || node->domain != nullptr || node.get() == database()) {
        throw std::invalid_argument("DbDomain::adopt: the node lies in a domain already");
    }
    if (node->kind() == Kind::domain && static_cast<DbDomain const&>(*node).numOfNodes() > 0) {
        throw std::invalid_argument("DbDomain::adopt: a domain that holds nodes is refused");
    }
    if (key.isNull()) {
        throw std::invalid_argument("DbDomain::adopt: this domain lies in no database");
    }
    ApiKey nodeKey = key.child(segment);
    std::uint64_t const hash = hashOf(segment);
    if (child(segment) != nullptr) {
        throw std::invalid_argument("DbDomain::adopt: the key segment is taken");
    }
    if (nodes_.size() >= empty) {
        throw std::length_error("DbDomain::adopt: the domain is full");
    }
    // Room first, so that nothing fails once the node is taken; growing geometrically keeps n
    // adoptions O(n). The index stays at most three quarters full.
    if (nodes_.size() == nodes_.capacity()) {
        nodes_.reserve(std::max<std::size_t>(8, 2 * nodes_.size()));
    }
    std::size_t const buckets = buckets_ == nullptr ? 0 : std::size_t{bucketMask_} + 1;
    if (4 * (std::size_t{live_} + 1) > 3 * buckets) {
        reindex(std::max<std::size_t>(8, 2 * buckets));
    }
    auto const position = static_cast<std::uint32_t>(nodes_.size());
    DbNode& adopted = *node;
    nodes_.push_back(std::move(node));
    ++live_;
    adopted.key = std::move(nodeKey);
    adopted.domain = this;
    index(position, hash);
    return adopted;
}

void DbDomain::destroyNode(DbNode& node) {
    if (node.domain != this || buckets_ == nullptr) {
        throw std::invalid_argument("DbDomain::destroyNode: the node is not in this domain");
    }
    // The index gives the node's position.
    std::string_view const segment = node.key.leaf();
    std::size_t const bucket = findBucket(segment, hashOf(segment));
    std::uint32_t const position = buckets_[bucket].position();
    if (position == empty || nodes_[position].get() != &node) {
        throw std::invalid_argument("DbDomain::destroyNode: the node is not in this domain");
    }
    unindex(bucket);
    std::unique_ptr<DbNode> const doomed = std::move(nodes_[position]);
    --live_;
    compact();
}

std::uint64_t DbDomain::hashOf(std::string_view segment) noexcept {
    return std::hash<std::string_view>()(segment);
}

std::size_t DbDomain::findBucket(std::string_view segment, std::uint64_t hash) const noexcept {
    std::uint16_t const tag = Bucket::tagOf(hash);
    // Ends: the index is at most three quarters full (adopt), so a free bucket ends every run.
    for (std::size_t i = hash & bucketMask_;; i = (i + 1) & bucketMask_) {
        Bucket const& bucket = buckets_[i];
        std::uint32_t const position = bucket.position();
        if (position == empty) {
            return i;
        }
        if (bucket.tag == tag && position < nodes_.size()) {
            DbNode const* const held = nodes_[position].get();
            if (held != nullptr && held->key.leaf() == segment) {
                return i;
            }
        }
    }
}

void DbDomain::index(std::uint32_t position, std::uint64_t hash) noexcept {
    // Ends, as findBucket does: a free bucket is always left.
    std::size_t i = hash & bucketMask_;
    while (buckets_[i].position() != empty) {
        i = (i + 1) & bucketMask_;
    }
    buckets_[i] = {position, hash};
}

void DbDomain::unindex(std::size_t bucket) noexcept {
    // A bucket keeps only the top of its hash: an entry's home comes from its segment again.
    uxRemoveFromProbeRun(
        buckets_.get(), bucketMask_, bucket,
        [](Bucket const& entry) noexcept { return entry.position() == empty; },
        [this](Bucket const& entry) noexcept {
            return hashOf(nodes_[entry.position()]->key.leaf()) & bucketMask_;
        });
}

void DbDomain::reserve(std::size_t nodes) {
    // An index of 2^32 buckets, the most that bucketMask_ spans, holds three quarters of that.
    if (nodes > (std::size_t{3} << 30U)) {
        throw std::length_error("DbDomain::reserve: more nodes than a domain holds");
    }
    if (nodes > nodes_.capacity()) {
        std::size_t const held = nodes_.capacity();
        nodes_.reserve(std::max(nodes, held + held / 2));
    }
    std::size_t const buckets = buckets_ == nullptr ? 0 : std::size_t{bucketMask_} + 1;
    // The size that adding `nodes` leaves at most three quarters full.
    std::size_t const needed = std::bit_ceil(std::max<std::size_t>(8, (4 * nodes + 2) / 3));
    if (needed > buckets) {
        reindex(needed);
    }
}

void DbDomain::reindex(std::size_t buckets) {
    buckets_ = std::make_unique<Bucket[]>(buckets);
    bucketMask_ = static_cast<std::uint32_t>(buckets - 1);
    for (std::size_t position = 0; position < nodes_.size(); ++position) {
        if (nodes_[position] != nullptr) {
            index(static_cast<std::uint32_t>(position), hashOf(nodes_[position]->key.leaf()));
        }
    }
}

void DbDomain::compact() noexcept {
    std::size_t const holes = nodes_.size() - live_;
    if (holes < 8 || holes <= live_) {
        return;
    }
    std::erase(nodes_, nullptr);
    std::fill_n(buckets_.get(), std::size_t{bucketMask_} + 1, Bucket());
    for (std::size_t position = 0; position < nodes_.size(); ++position) {
        index(static_cast<std::uint32_t>(position), hashOf(nodes_[position]->key.leaf()));
    }
}
