#include "FloorModel.h"

#include "BenchModel.h"
#include "DbIterator.h"
#include "KaObj.h"
#include "KaWmObjAspect.h"
#include "UXAutoPtr.h"
#include "VoCollection.h"
#include "VoExternRef.h"
#include "VoObj.h"
#include "VoObjLink.h"
#include "VoObjectsList.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <utility>

namespace bench::floors {

namespace {

class ModelNode final : public Node {
public:
    bool isExcluded() const override { return excluded; }
};

class ObjectAspect final : public Aspect {
public:
    std::int32_t secondaryType() const override { return 0; }
};

class ExternRef final : public Ref {
public:
    Id id() const override { return aspect->owner->id; }
};

template <bool scope>
class WorldObject final : public Object {
public:
    bool isScope() const override { return scope; }
    int kind() const override { return kindCode; }
};

class DomainIterator final : public Iterator {
public:
    DomainIterator(std::vector<Node*> const& nodes, NodeFilter const* filter) noexcept
        : Iterator(filter)
        , nodes_(nodes) {}

    Node* current() const override {
        return position_ > 0 && position_ <= nodes_.size() ? nodes_[position_ - 1] : nullptr;
    }

private:
    bool advance() override { return ++position_ <= nodes_.size(); }

    std::vector<Node*> const& nodes_;
    std::size_t position_ = 0;
};

class InstanceIterator final : public Iterator {
public:
    InstanceIterator(FloorModel const& floor, std::vector<Id> const& ids,
                     NodeFilter const* filter) noexcept
        : Iterator(filter)
        , floor_(floor)
        , ids_(ids) {}

    Node* current() const override { return current_; }

private:
    bool advance() override {
        current_ = nullptr;
        while (current_ == nullptr && position_ < ids_.size()) {
            current_ = floor_.dbNode(ids_[position_++]);
        }
        return current_ != nullptr;
    }

    FloorModel const& floor_;
    std::vector<Id> const& ids_;
    std::size_t position_ = 0;
    Node* current_ = nullptr;
};

// What the floor copies of one model object: the host's objects, at their addresses.
struct HostObject {
    KaObj const* node;
    KaWmObjAspect const* aspect;
    VoExternRef const* ref;
    VoObj const* object;
};

HostObject hostObject(KaObj& obj) {
    VoObj const& vo = TestModel::voOf(obj);
    if (vo.externRef == nullptr) {
        throw std::logic_error("bench: a world object of the walk model names no model object");
    }
    return {&obj, &TestModel::aspectOf(obj), vo.externRef, &vo};
}

std::uintptr_t address(void const* host) {
    return reinterpret_cast<std::uintptr_t>(host);
}

} // namespace

/// Memory of the floor's own that mirrors the host addresses of the objects placed in it:
/// nearby host objects share a region, a copy of their address range with the same offsets
/// within pages.
class FloorModel::Arena {
public:
    /// Each object to place: its host address and the size of what the floor puts there.
    explicit Arena(std::vector<std::pair<std::uintptr_t, std::size_t>> objects) {
        std::sort(objects.begin(), objects.end());
        for (std::size_t i = 0; i < objects.size(); ++i) {
            auto const [begin, size] = objects[i];
            if (i + 1 < objects.size() && begin + size > objects[i + 1].first) {
                throw std::logic_error("bench: a floor object is larger than the host's");
            }
            if (regions_.empty() || begin > regions_.back().end + maxGap) {
                regions_.push_back({begin & ~(page - 1), begin + size, nullptr});
            }
            regions_.back().end = begin + size;
        }
        for (Region& region : regions_) {
            std::size_t const size = (region.end - region.begin + page - 1) & ~(page - 1);
            void* const memory = std::aligned_alloc(page, size);
            if (memory == nullptr) {
                throw std::bad_alloc();
            }
            blocks_.emplace_back(static_cast<std::byte*>(memory));
            region.memory = blocks_.back().get();
        }
    }

    /// A new T where the floor mirrors `host`, which must be one of the objects placed.
    template <class T>
    T* make(void const* host) {
        std::uintptr_t const at = address(host);
        auto const region =
            std::upper_bound(regions_.begin(), regions_.end(), at,
                             [](std::uintptr_t value, Region const& r) { return value < r.begin; });
        if (region == regions_.begin() || at >= std::prev(region)->end) {
            throw std::logic_error("bench: the floor has no room for an object");
        }
        return new (std::prev(region)->memory + (at - std::prev(region)->begin)) T();
    }

private:
    static constexpr std::uintptr_t page = 4096;
    // Host objects further apart than this lie in separate regions.
    static constexpr std::uintptr_t maxGap = std::uintptr_t{1} << 20;

    struct Region {
        std::uintptr_t begin;
        std::uintptr_t end;
        std::byte* memory;
    };
    struct Free {
        void operator()(std::byte* memory) const noexcept { std::free(memory); }
    };

    std::vector<Region> regions_;
    std::vector<std::unique_ptr<std::byte, Free>> blocks_;
};

namespace {

// Threads `objects` through `next`, in order, and answers the first.
template <class Floor>
Object* chain(VoObjectsList const& list, Floor floorOf, Object* Object::*next) {
    Object* first = nullptr;
    Object* last = nullptr;
    for (RWIsvSlink const* link = list.objects.firstLink(); link != nullptr; link = link->next()) {
        Object* const obj = floorOf(static_cast<VoObjLink const*>(link)->obj);
        (last != nullptr ? last->*next : first) = obj;
        last = obj;
    }
    return first;
}

} // namespace

FloorModel::FloorModel(WalkModel const& model) {
    std::vector<HostObject> hosts{hostObject(*model.site), hostObject(*model.frame)};
    hosts.reserve(model.size + 2);
    UXAutoPtr<DbIterator> const nodes(model.area->createIterator(nullptr));
    while (nodes->next()) {
        hosts.push_back(hostObject(*static_cast<KaObj*>(nodes->current())));
    }

    std::vector<std::pair<std::uintptr_t, std::size_t>> placed;
    placed.reserve(4 * hosts.size());
    for (HostObject const& host : hosts) {
        placed.emplace_back(address(host.node), sizeof(ModelNode));
        placed.emplace_back(address(host.aspect), sizeof(ObjectAspect));
        placed.emplace_back(address(host.ref), sizeof(ExternRef));
        placed.emplace_back(address(host.object), sizeof(WorldObject<false>));
    }
    arena_ = std::make_unique<Arena>(std::move(placed));

    std::vector<std::pair<VoObj const*, Object*>> objects;
    objects.reserve(hosts.size());
    table_.reserve(hosts.size());
    for (HostObject const& host : hosts) {
        Node* const node = arena_->make<ModelNode>(host.node);
        Aspect* const aspect = arena_->make<ObjectAspect>(host.aspect);
        Ref* const ref = arena_->make<ExternRef>(host.ref);
        Object* const object =
            host.object->isScope()
                ? static_cast<Object*>(arena_->make<WorldObject<true>>(host.object))
                : arena_->make<WorldObject<false>>(host.object);
        node->id = {static_cast<std::uint32_t>(table_.size()), 1};
        table_.push_back({node, 1});
        node->aspect = aspect;
        aspect->owner = node;
        aspect->object = object;
        ref->aspect = aspect;
        object->ref = ref;
        object->kindCode = host.object->objKind();
        objects.emplace_back(host.object, object);
    }
    std::sort(objects.begin(), objects.end());

    auto floorOf = [&objects](VoObj const* host) -> Object* {
        if (host == nullptr) {
            return nullptr;
        }
        auto const found = std::lower_bound(objects.begin(), objects.end(),
                                            std::pair<VoObj const*, Object*>(host, nullptr));
        if (found == objects.end() || found->first != host) {
            throw std::logic_error("bench: the walk model links to an object outside it");
        }
        return found->second;
    };
    for (auto const& [host, object] : objects) {
        object->holder = floorOf(host->parent);
        object->attachedTo = floorOf(host->attachmentParentRef.objPointer());
        VoObjectsList children;
        host->getAttachedChildren(children);
        object->firstChild = chain(children, floorOf, &Object::nextSibling);
        if (auto const* const collection = dynamic_cast<VoCollection const*>(host)) {
            VoObjectsList members;
            collection->getCollectionNodes(members);
            object->firstMember = chain(members, floorOf, &Object::nextMember);
        }
    }

    site = table_[0].node;
    frame = table_[1].node;
    scope = table_.back().node;
    for (std::size_t k = 2; k < table_.size(); ++k) {
        areaNodes_.push_back(table_[k].node);
    }
    UXAutoPtr<DbIterator> const listed(model.instances->createIterator(nullptr));
    for (std::size_t k = 2; listed->next(); ++k) {
        if (k >= hosts.size() || listed->current() != hosts[k].node) {
            throw std::logic_error("bench: the instance manager lists other nodes than the area");
        }
        instances_.push_back(table_[k].node->id);
    }
    if (hosts.back().node != model.scope || instances_.size() != model.size) {
        throw std::logic_error("bench: the walk model is not built as described");
    }
}

FloorModel::~FloorModel() = default;

std::unique_ptr<Iterator> FloorModel::areaNodes(NodeFilter const* filter) const {
    return std::make_unique<DomainIterator>(areaNodes_, filter);
}

std::unique_ptr<Iterator> FloorModel::instances(NodeFilter const* filter) const {
    return std::make_unique<InstanceIterator>(*this, instances_, filter);
}

} // namespace bench::floors
