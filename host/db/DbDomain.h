/// \file
/// DbDomain: a node that holds nodes; the outermost domain of a tree is a database.
#pragma once

#include "DbExport.h"
#include "DbNode.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

class DbIterator;
class DbNodeFilter;

/// A domain owns the nodes it holds, in insertion order, each under a key segment unique in the
/// domain. Nested domains make a tree: a domain made on its own is the root of a database, with
/// the empty key, and every node's key is its domain's key extended by its segment.
///
/// Resolving a key segment takes constant time, a key of n segments O(n); adopting and
/// destroying a node take amortised constant time. Iterators yield the nodes in insertion
/// order. A domain is excluded from walks over objects (isExcluded()).
///
/// The segment index holds positions into the node vector and hashes, never the segments: a
/// segment is read from its node's key.
class DB_EXPORT DbDomain : public DbNode {
public:
    /// A root domain: a database named `name`.
    explicit DbDomain(RWClassicWString databaseName = {});
    /// Destroys the nodes, the last added first.
    ~DbDomain() override;

    bool isExcluded() const override;
    /// The domain on which database keys are resolved: the root of this domain's tree.
    virtual DbDomain* database() const;
    /// A new iterator over the nodes that `filter` accepts (all of them when it is null); the
    /// caller owns it.
    virtual DbIterator* createIterator(DbNodeFilter* filter) const;

    /// \name Lookups
    /// @{

    /// The node that `relativeKey`, a key relative to this domain, designates: this domain
    /// itself for the empty key, null when nothing is found.
    DbNode* domainKeyToNode(ApiKey const& relativeKey) const;
    /// The node that `databaseKey` designates, when it lies in this domain's subtree.
    DbNode* databaseKeyToNode(ApiKey const& databaseKey) const;
    /// The node held under `segment`, or null.
    DbNode* child(std::string_view segment) const;
    /// The number of nodes the domain holds directly.
    std::uint64_t numOfNodes() const noexcept { return live_; }
    /// @}

    /// \name Building
    /// Throw std::invalid_argument for a segment that is empty, holds '/' or is taken.
    /// @{

    /// Makes a domain and adds it under `segment`.
    DbDomain& createDomain(std::string_view segment);
    /// Makes a T from `args` and adds it under `segment`.
    template <class T, class... Args>
    T& createNode(std::string_view segment, Args&&... args) {
        auto node = std::make_unique<T>(std::forward<Args>(args)...);
        T& result = *node;
        adopt(std::move(node), segment);
        return result;
    }
    /// Takes `node`, which lies in no domain, under `segment`: sets its key and its domain; its
    /// name stays as it is. A domain that holds nodes already is refused.
    DbNode& adopt(std::unique_ptr<DbNode> node, std::string_view segment);
    /// Destroys `node`, a node of this domain.
    void destroyNode(DbNode& node);
    /// Makes room for `nodes` nodes in all, so that adding up to that many moves and rehashes
    /// nothing: a loader that knows how many nodes a domain is to hold says so first. Room
    /// grows by at least half again, so that many calls asking a little more each cost what
    /// adding the nodes one by one does.
    void reserve(std::size_t nodes);
    /// @}

private:
    class Iterator;

    static constexpr std::uint32_t empty = UINT32_MAX;
    /// A slot of the segment index, six bytes: a position in `nodes_` (`empty` for none), in
    /// two halves, and the top bits of its segment's hash, which a lookup compares before the
    /// segment itself.
    struct Bucket {
        std::array<std::uint16_t, 2> halves{0xFFFF, 0xFFFF};
        std::uint16_t tag = 0;

        Bucket() noexcept = default;
        Bucket(std::uint32_t position, std::uint64_t hash) noexcept
            : halves{static_cast<std::uint16_t>(position),
                     static_cast<std::uint16_t>(position >> 16)}
            , tag(tagOf(hash)) {}
        std::uint32_t position() const noexcept {
            return halves[0] | (std::uint32_t{halves[1]} << 16);
        }
        static std::uint16_t tagOf(std::uint64_t hash) noexcept {
            return static_cast<std::uint16_t>(hash >> 48);
        }
    };
    static_assert(sizeof(Bucket) == 6 && alignof(Bucket) == 2, "a bucket takes six bytes");

    static std::uint64_t hashOf(std::string_view segment) noexcept;
    /// The bucket that holds `segment`, or the empty bucket where it would go.
    std::size_t findBucket(std::string_view segment, std::uint64_t hash) const noexcept;
    void index(std::uint32_t position, std::uint64_t hash) noexcept;
    void unindex(std::size_t bucket) noexcept;
    /// Makes the index `buckets` slots large, a power of two, and fills it from `nodes_`.
    void reindex(std::size_t buckets);
    /// Drops the holes that destroyed nodes left in `nodes_` once they are the majority.
    void compact() noexcept;

    /// The nodes by position; destroyed nodes leave null holes until compaction.
    std::vector<std::unique_ptr<DbNode>> nodes_;
    std::unique_ptr<Bucket[]> buckets_;
    std::uint32_t bucketMask_ = 0;
    std::uint32_t live_ = 0;
};
