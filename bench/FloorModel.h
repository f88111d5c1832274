// The pointer-chasing floor of the walks: the walk model reduced to what a walk must read, laid
// out where the host laid out the objects it stands for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace bench {

struct WalkModel;

namespace floors {

struct Aspect;
struct Node;
struct Object;

/// An identifier: a slot of the identifier table and the generation it was given.
struct Id {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
};

/// A database object, reduced to what a walk reads: its identifier, its marks, and its first
/// aspect held inline. Lies at the address of the model object it stands for.
struct Node {
    virtual bool isExcluded() const = 0;

    Id id;
    bool excluded = false;
    /// Marks a database object, so that resolving an identifier needs no cast.
    bool dbObject = true;
    std::int32_t aspectType = 0;
    Aspect* aspect = nullptr;

protected:
    Node() = default;
    ~Node() = default;
};

/// An object aspect: its owner and its world object. Lies at the address of the object aspect.
struct Aspect {
    virtual std::int32_t secondaryType() const = 0;

    Node* owner = nullptr;
    Object* object = nullptr;

protected:
    Aspect() = default;
    ~Aspect() = default;
};

/// A world object's external reference: names the aspect, and through it the node. Lies at the
/// address of the reference the aspect embeds.
struct Ref {
    virtual Id id() const = 0;

    Aspect const* aspect = nullptr;

protected:
    Ref() = default;
    ~Ref() = default;
};

/// A world object: the fields that walks read come first, in one run. Lies at the address of
/// the world object it stands for.
struct Object {
    virtual bool isScope() const = 0;
    virtual int kind() const = 0;

    Ref const* ref = nullptr;
    /// The collection that holds the object.
    Object* holder = nullptr;
    Object* attachedTo = nullptr;
    Object* firstChild = nullptr;
    Object* nextSibling = nullptr;
    /// The next member of the holder.
    Object* nextMember = nullptr;
    int kindCode = 0;
    /// The first member, for a collection.
    Object* firstMember = nullptr;

protected:
    Object() = default;
    ~Object() = default;
};

/// Decides which nodes an iteration yields.
struct NodeFilter {
    virtual bool apply(Node const* node) const = 0;

protected:
    NodeFilter() = default;
    ~NodeFilter() = default;
};

/// A forward walk over nodes that a filter accepts, driven by two virtual calls a node as the
/// host's iterators are.
class Iterator {
public:
    Iterator(Iterator const&) = delete;
    Iterator& operator=(Iterator const&) = delete;
    virtual ~Iterator() = default;

    virtual Node* current() const = 0;
    bool next() {
        while (!done_ && advance()) {
            if (filter_ == nullptr || filter_->apply(current())) {
                return true;
            }
        }
        done_ = true;
        return false;
    }

protected:
    explicit Iterator(NodeFilter const* filter) noexcept
        : filter_(filter) {}

private:
    virtual bool advance() = 0;

    NodeFilter const* filter_;
    bool done_ = false;
};

/// The identifier table: a node and its generation per slot.
struct Slot {
    Node* node = nullptr;
    std::uint32_t generation = 0;
};

/// The floor of a walk model. Every model object, object aspect, external reference and world
/// object of the walks is copied into memory of the floor's own at the same offset from a page
/// boundary and from its neighbours as the host's, so that a floor walk meets the cache lines,
/// pages and order of allocation that the host's walk meets, and reads only the first fields of
/// each object. Identifiers, the domain's node list and the instance manager's identifiers are
/// contiguous vectors, as the host's are. The floor owns its memory; it reads the model only
/// while it is built.
class FloorModel {
public:
    explicit FloorModel(WalkModel const& model);
    FloorModel(FloorModel const&) = delete;
    FloorModel& operator=(FloorModel const&) = delete;
    ~FloorModel();

    /// The node `id` designates when it is a database object, else null.
    Node* dbNode(Id id) const noexcept {
        Slot const& slot = table_[id.slot];
        return slot.generation == id.generation && slot.node->dbObject ? slot.node : nullptr;
    }
    /// The aspect of type 0 when it answers secondary type 0.
    static Aspect* objectAspect(Node const& node) {
        Aspect* const aspect = node.aspectType == 0 ? node.aspect : nullptr;
        return aspect != nullptr && aspect->secondaryType() == 0 ? aspect : nullptr;
    }

    /// Walks the area's nodes in domain order, or the instance manager's identifiers.
    [[nodiscard]] std::unique_ptr<Iterator> areaNodes(NodeFilter const* filter) const;
    [[nodiscard]] std::unique_ptr<Iterator> instances(NodeFilter const* filter) const;

    Node* site = nullptr;
    Node* frame = nullptr;
    Node* scope = nullptr;

private:
    class Arena;

    std::unique_ptr<Arena> arena_;
    std::vector<Slot> table_;
    std::vector<Node*> areaNodes_;
    std::vector<Id> instances_;
};

} // namespace floors
} // namespace bench
