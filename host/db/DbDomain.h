// DbDomain: a node that holds nodes; the outermost domain of a tree is a database.
#pragma once

#include "DbExport.h"
#include "DbNode.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class DbIterator;
class DbNodeFilter;

/// A domain owns the nodes it holds, in insertion order, each under a key segment unique in the
/// domain. Nested domains make a tree: a domain made on its own is the root of a database, with
/// the empty key, and every node's key is its domain's key extended by its segment.
///
/// Resolving a key segment takes constant time, a key of n segments O(n). Iterators yield the
/// nodes in insertion order. A domain is excluded from walks over objects (isExcluded()).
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
    std::uint64_t numOfNodes() const noexcept { return nodes_.size() - holes_; }
    /// @}

    /// \name Building
    /// Throw std::invalid_argument for a segment that is empty, holds '/' or is taken.
    /// @{
    DbDomain& createDomain(std::string_view segment);
    /// Makes a T from `args` and adds it under `segment`.
    template <class T, class... Args>
    T& createNode(std::string_view segment, Args&&... args) {
        auto node = std::make_unique<T>(std::forward<Args>(args)...);
        T& result = *node;
        adopt(std::move(node), segment);
        return result;
    }
    /// Takes `node`, which lies in no domain, under `segment`: sets its key, its domain and,
    /// when it has none, its name. A domain that holds nodes already is refused.
    DbNode& adopt(std::unique_ptr<DbNode> node, std::string_view segment);
    /// Destroys `node`, a node of this domain; constant time, amortised.
    void destroyNode(DbNode& node);
    /// @}

private:
    class Iterator;

    struct SegmentHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view segment) const noexcept {
            return std::hash<std::string_view>()(segment);
        }
    };

    /// Closes the holes that destroyed nodes left in `nodes_`, keeping the order.
    void compact() noexcept;

    // The nodes in insertion order; a destroyed node leaves a null hole until the holes are
    // as many as the nodes, so that destroying n nodes one by one takes O(n).
    std::vector<std::unique_ptr<DbNode>> nodes_;
    std::size_t holes_ = 0;
    // Each node's position in `nodes_`, by key segment.
    std::unordered_map<std::string, std::size_t, SegmentHash, std::equal_to<>> bySegment_;
};
