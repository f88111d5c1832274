#include "SequenceHarness.h"

#include "DbDomain.h"
#include "DbInstanceMgr.h"
#include "KaObj.h"
#include "KaWmComponents.h"
#include "KaWmInit.h"
#include "KaWmObjAspect.h"
#include "KaWmProtoAspect.h"
#include "KaWmScopeFilter.h"
#include "KaWmScopeLookup.h"
#include "KaWmTranslation.h"
#include "KaWmVoDbObjConvertor.h"
#include "KhKeyHandle.h"
#include "UXBaseObjAllocator.h"
#include "VoCollection.h"
#include "VoLogicalCollection.h"
#include "VoObjBinder.h"
#include "VoObjFactory.h"
#include "VoScope.h"

#include <algorithm>
#include <array>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace {

// ---- The world objects: every one the factory makes here is counted --------------------------

// The serial number of a world object of the harness, in the order they were made.
class Serial {
public:
    explicit Serial(int serial) noexcept
        : serial_(serial) {}
    int serial() const noexcept { return serial_; }

protected:
    ~Serial() = default;

private:
    int serial_;
};

enum class Life : std::uint8_t { alive, deleted };

// What happened to the world objects of the running sequence.
struct Ledger {
    std::vector<Life> lives;
    std::vector<std::string> findings;
    // The world object that a new object attaches itself to when its initialisation succeeds.
    VoObj* (*anchor)() = nullptr;

    int born() {
        lives.push_back(Life::alive);
        return static_cast<int>(lives.size() - 1);
    }
    void died(int serial) {
        if (lives.at(static_cast<std::size_t>(serial)) != Life::alive) {
            findings.push_back("world object " + std::to_string(serial) + " deleted twice");
        }
        lives[static_cast<std::size_t>(serial)] = Life::deleted;
    }
};

Ledger ledger;

// A world object of class Base whose life the ledger follows. Its initialisation is the
// library's; when that succeeds, it attaches the new object to the ledger's anchor, if any,
// as an initialisation that places the object in the model does.
template <class Base>
class Tracked final : public Base, public Serial {
public:
    template <class... Args>
    explicit Tracked(Args&&... args)
        : Base(std::forward<Args>(args)...)
        , Serial(ledger.born()) {}
    Tracked(Tracked const&) = delete;
    Tracked& operator=(Tracked const&) = delete;
    ~Tracked() override { ledger.died(serial()); }

    UXAutoPtr<VoObjCreationStatus> initFromCreationData(VoObjCreationData const& data,
                                                        DbObj* owner) override {
        UXAutoPtr<VoObjCreationStatus> status = Base::initFromCreationData(data, owner);
        if (status->succeeded() && ledger.anchor != nullptr) {
            if (VoObj* const anchor = ledger.anchor()) {
                this->attachTo(anchor, AttachmentType::fixed);
            }
        }
        return status;
    }
};

struct Kind {
    long id;
    int code;
    bool collection;
    bool scope;
    bool logical;
};

constexpr long unknownKind = 799;
constexpr std::array<Kind, 6> kinds = {{
    {701, 1, false, false, false}, // part
    {702, 2, true, false, false},  // collection
    {703, 3, true, true, false},   // scope
    {704, 4, false, false, true},  // logical collection
    {705, 6, false, false, false}, // component part
    {706, 6, true, true, false},   // component scope
}};

template <class Base, int code>
class TrackedAllocator final : public UXBaseObjAllocator<VoObj> {
public:
    VoObj* create() const override {
        if constexpr (std::is_constructible_v<Base, int>) {
            return new Tracked<Base>(code);
        } else {
            return new Tracked<Base>();
        }
    }
    UXBaseObjAllocator<VoObj>* clone() const override { return new TrackedAllocator(); }
};

template <class Base, int code>
void addKind(long id) {
    TrackedAllocator<Base, code> allocator;
    VoObjFactory::the().addAllocator(id, &allocator);
}

void startOnce() {
    static bool const started = [] {
        kaWmInit();
        addKind<VoObj, 1>(kinds[0].id);
        addKind<VoCollection, 2>(kinds[1].id);
        addKind<VoScope, 3>(kinds[2].id);
        addKind<VoLogicalCollection, 4>(kinds[3].id);
        addKind<VoObj, 6>(kinds[4].id);
        addKind<VoScope, 6>(kinds[5].id);
        return true;
    }();
    (void)started;
}

int serialOf(VoObj const* obj) {
    if (obj == nullptr) {
        return -1;
    }
    auto const* const serial = dynamic_cast<Serial const*>(obj);
    return serial != nullptr ? serial->serial() : -2;
}

// ---- The model: nine model objects in two domains ----------------------------------------------

constexpr int nodeCount = 9;
constexpr int areaCount = 6; // n0 to n5 lie in "area", n6 to n8 in "yard"

struct Model {
    DbDomain db{L"plant"};
    DbDomain& area = db.createDomain("area");
    DbDomain& yard = db.createDomain("yard");
    std::array<KaObj*, nodeCount> nodes{};
    KaObj* proto = nullptr;
    DbInstanceMgr* instances = nullptr;
    // The order in which the instance manager lists the model objects.
    static constexpr std::array<int, 5> instanceOrder = {5, 3, 7, 1, 0};

    Model() {
        for (int i = 0; i < nodeCount; ++i) {
            if (i == 2) {
                proto = &area.createNode<KaObj>("proto");
                proto->createAspect(KaWmProtoAspect::allocatorId);
            }
            DbDomain& domain = i < areaCount ? area : yard;
            nodes[static_cast<std::size_t>(i)] = &domain.createNode<KaObj>("n" + std::to_string(i));
            if (nodes[static_cast<std::size_t>(i)]->createAspect(KaWmObjAspect::allocatorId) ==
                nullptr) {
                throw std::logic_error("the aspect factory knows no object aspect");
            }
        }
        instances = &area.createNode<DbInstanceMgr>("instances");
        for (int const i : instanceOrder) {
            instances->addInstance(*node(i));
        }
    }

    KaObj* node(int i) const { return nodes[static_cast<std::size_t>(i)]; }
    KaWmObjAspect& aspect(int i) const {
        return static_cast<KaWmObjAspect&>(*node(i)->aspects.get(KaWmObjAspect::aspectType));
    }
    VoObj* vo(int i) const { return aspect(i).voObj(); }
    KaWmExternRef const& ref(int i) const { return VoObjBinder::externRef(aspect(i)); }
    DbDomain& domainOf(int i) const { return i < areaCount ? area : yard; }
};

Model* current = nullptr;
int anchorNode = -1;

VoObj* currentAnchor() {
    return current != nullptr && anchorNode >= 0 ? current->vo(anchorNode) : nullptr;
}

// ---- The reference model -----------------------------------------------------------------------

struct RefWorld {
    Kind kind{};
    bool alive = true;
    int holder = -1;
    bool linked = false;
    int attachedTo = -1;
    AttachmentType type = AttachmentType::none;
    int parent = -1;
    std::vector<int> children;
    std::vector<int> members;
    std::vector<int> logicalParents;
    std::vector<int> logicalChildren;
    UXTran3D relLoc;
};

void erase(std::vector<int>& from, int value) {
    from.erase(std::remove(from.begin(), from.end(), value), from.end());
}

bool contains(std::vector<int> const& in, int value) {
    return std::find(in.begin(), in.end(), value) != in.end();
}

// What the module and the world-object library should do, told simply.
struct Reference {
    std::vector<RefWorld> worlds;
    std::array<int, nodeCount> held{-1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::array<bool, nodeCount> excluded{};

    RefWorld& w(int serial) { return worlds.at(static_cast<std::size_t>(serial)); }
    RefWorld const& w(int serial) const { return worlds.at(static_cast<std::size_t>(serial)); }

    int make(Kind const& kind) {
        worlds.push_back({});
        worlds.back().kind = kind;
        return static_cast<int>(worlds.size() - 1);
    }

    void destroy(int serial) {
        RefWorld& dead = w(serial);
        for (int const child : dead.children) {
            w(child).attachedTo = -1;
        }
        if (dead.attachedTo >= 0) {
            erase(w(dead.attachedTo).children, serial);
        }
        if (dead.parent >= 0) {
            erase(w(dead.parent).members, serial);
        }
        for (int const member : dead.members) {
            w(member).parent = -1;
        }
        for (int const child : dead.logicalChildren) {
            erase(w(child).logicalParents, serial);
        }
        for (int const collection : dead.logicalParents) {
            erase(w(collection).logicalChildren, serial);
        }
        Kind const kind = dead.kind;
        dead = RefWorld();
        dead.kind = kind;
        dead.alive = false;
    }

    // Whether `target` is `from` or lies above it through attachment parents and collections.
    bool reachesUpward(int from, int target) const {
        std::vector<int> pending = {from};
        std::vector<int> seen;
        while (!pending.empty()) {
            int const at = pending.back();
            pending.pop_back();
            if (at < 0 || contains(seen, at)) {
                continue;
            }
            if (at == target) {
                return true;
            }
            seen.push_back(at);
            pending.push_back(w(at).attachedTo);
            pending.push_back(w(at).parent);
        }
        return false;
    }

    // False, changing nothing, when the host refuses the link.
    bool setAttachmentParent(int child, int parent) {
        RefWorld& c = w(child);
        if (parent == c.attachedTo) {
            return true;
        }
        if (parent >= 0 && reachesUpward(parent, child)) {
            return false;
        }
        if (c.attachedTo >= 0) {
            erase(w(c.attachedTo).children, child);
        }
        c.attachedTo = parent;
        if (parent >= 0) {
            w(parent).children.push_back(child);
        }
        return true;
    }

    bool attach(int child, int parent, AttachmentType type) {
        if (!setAttachmentParent(child, parent)) {
            return false;
        }
        w(child).type = parent >= 0 ? type : AttachmentType::none;
        return true;
    }

    bool addNode(int collection, int node) {
        RefWorld& n = w(node);
        if (n.parent == collection) {
            return true;
        }
        if (reachesUpward(collection, node)) {
            return false;
        }
        if (n.parent >= 0) {
            erase(w(n.parent).members, node);
        }
        n.parent = collection;
        w(collection).members.push_back(node);
        return true;
    }

    void addLogical(int collection, int child) {
        if (contains(w(child).logicalParents, collection)) {
            return;
        }
        w(child).logicalParents.push_back(collection);
        w(collection).logicalChildren.push_back(child);
    }

    int primaryParent(int serial) const {
        RefWorld const& o = w(serial);
        return o.attachedTo >= 0 ? o.attachedTo : o.parent;
    }

    UXTran3D absLoc(int serial) const {
        UXTran3D out = w(serial).relLoc;
        for (int frame = primaryParent(serial); frame >= 0; frame = primaryParent(frame)) {
            out = out * w(frame).relLoc;
        }
        return out;
    }

    int scopeOf(int serial) const {
        for (int holder = w(serial).parent; holder >= 0; holder = w(holder).parent) {
            if (w(holder).kind.scope) {
                return holder;
            }
        }
        return -1;
    }

    // The model object that a world object names: the holder of a linked world object.
    int modelOf(int serial) const {
        return serial >= 0 && w(serial).linked ? w(serial).holder : -1;
    }

    bool holdsScope(int node) const {
        return held[static_cast<std::size_t>(node)] >= 0 &&
               w(held[static_cast<std::size_t>(node)]).kind.scope;
    }
};

// ---- Decoding
// ------------------------------------------------------------------------------------

class Reader {
public:
    explicit Reader(std::span<std::uint8_t const> bytes) noexcept
        : bytes_(bytes) {}
    bool atEnd() const noexcept { return position_ >= bytes_.size(); }
    int next(int range) noexcept {
        int const value = position_ < bytes_.size() ? bytes_[position_] : 0;
        ++position_;
        return value % range;
    }

private:
    std::span<std::uint8_t const> bytes_;
    std::size_t position_ = 0;
};

enum Op : int {
    create,
    recreate,
    handOver,
    handOverHeld,
    remove,
    attach,
    detach,
    putIn,
    takeOut,
    join,
    leave,
    exclude,
    opCount
};

constexpr std::array<char const*, opCount> opNames = {
    "create", "recreate", "handOver", "handOverHeld", "remove", "attach",
    "detach", "putIn",    "takeOut",  "join",         "leave",  "exclude"};

struct Step {
    int op = 0;
    std::array<int, 4> args{};
};

UXTran3D location(int choice) {
    switch (choice) {
    case 0:
        return UXTran3D();
    case 1:
        return UXTran3D::translation(1, 2, 3);
    case 2:
        return UXTran3D::rotation(0, 0, 1, std::numbers::pi / 2);
    case 3:
        return UXTran3D::rotation(1, 0, 0, std::numbers::pi / 2) * UXTran3D::translation(0, -2, 1);
    default:
        return UXTran3D(UXTran3D::Elements{}); // not invertible: the initialisation fails
    }
}

constexpr int locationChoices = 5;

Kind const* kindOf(int choice) {
    return choice < static_cast<int>(kinds.size()) ? &kinds[static_cast<std::size_t>(choice)]
                                                   : nullptr;
}

// ---- Running and checking
// -------------------------------------------------------------------------

class Run {
public:
    explicit Run(SequenceReport& report)
        : report_(report) {
        current = &model_;
        ledger.anchor = currentAnchor;
    }
    Run(Run const&) = delete;
    Run& operator=(Run const&) = delete;
    ~Run() {
        current = nullptr;
        ledger.anchor = nullptr;
    }

    bool step(Step const& s) {
        steps_.push_back(s);
        try {
            perform(s);
        } catch (std::exception const& error) {
            find(std::string("unexpected exception: ") + error.what());
        }
        if (report_.findings.empty()) {
            try {
                checkAll();
            } catch (std::exception const& error) {
                find(std::string("exception from a query: ") + error.what());
            }
        }
        return report_.findings.empty();
    }

    Reference const& reference() const { return ref_; }

    void find(std::string const& what) {
        std::ostringstream text;
        text << "step " << steps_.size() << ": " << what << "; after";
        for (Step const& s : steps_) {
            text << ' ' << opNames[static_cast<std::size_t>(s.op)] << '(' << s.args[0] << ','
                 << s.args[1] << ',' << s.args[2] << ',' << s.args[3] << ')';
        }
        report_.findings.push_back(text.str());
    }

private:
    std::size_t at(int node) const { return static_cast<std::size_t>(node); }

    // The module and the reference answer alike, or the step is a finding.
    void expect(bool agree, std::string const& what) {
        if (!agree && report_.findings.empty()) {
            find(what);
        }
    }

    // Runs `action` and answers whether it threw std::invalid_argument, the host's refusal.
    template <class Action>
    static bool refused(Action&& action) {
        try {
            action();
        } catch (std::invalid_argument const&) {
            return true;
        }
        return false;
    }

    // The reference's creation of node `i`'s world object, as far as it goes: false when the
    // module must answer false; throws when the anchor refuses the new object.
    bool referenceCreate(int i, Kind const* kind, UXTran3D const& where, int anchor, bool& throws) {
        throws = false;
        if (int const old = ref_.held[at(i)]; old >= 0) {
            ref_.destroy(old);
        }
        ref_.held[at(i)] = -1;
        if (kind == nullptr) {
            return false;
        }
        int const made = ref_.make(*kind);
        ref_.w(made).holder = i;
        ref_.held[at(i)] = made;
        if (!where.isAffine()) {
            ref_.destroy(made);
            ref_.held[at(i)] = -1;
            return false;
        }
        ref_.w(made).relLoc = where;
        int const target = anchor >= 0 ? ref_.held[at(anchor)] : -1;
        if (target >= 0 && !ref_.attach(made, target, AttachmentType::fixed)) {
            throws = true;
            return false;
        }
        ref_.w(made).linked = true;
        return true;
    }

    void perform(Step const& s) {
        int const a = s.args[0];
        int const b = s.args[1] % nodeCount;
        Reference& r = ref_;
        switch (s.op) {
        case create:
        case recreate: {
            Kind const* const kind = kindOf(s.args[1] % 7);
            UXTran3D const where = location(s.args[2] % locationChoices);
            int const anchor = s.args[3] % (nodeCount + 1) - 1;
            int const old = r.held[at(a)];
            if (s.op == recreate && old < 0) {
                return; // re-creation is made on an aspect that holds a world object
            }
            VoObjCreationData data;
            data.objType = static_cast<std::int32_t>(kind != nullptr ? kind->id : unknownKind);
            data.location = where;
            anchorNode = anchor;
            bool answer = false;
            bool const threw = refused([&] {
                answer = s.op == create ? VoObjBinder::create(model_.aspect(a), data)
                                        : VoObjBinder::recreate(model_.aspect(a), data);
            });
            anchorNode = -1;

            std::vector<int> savedChildren;
            std::vector<int> savedCollections;
            if (s.op == recreate) {
                savedChildren = r.w(old).children;
                savedCollections = r.w(old).logicalParents;
            }
            bool throws = false;
            bool expected = referenceCreate(a, kind, where, anchor, throws);
            if (s.op == recreate && expected) {
                int const made = r.held[at(a)];
                for (int const child : savedChildren) {
                    if (!r.setAttachmentParent(child, made)) {
                        throws = true;
                        expected = false;
                        break;
                    }
                }
                for (std::size_t i = 0; !throws && i < savedCollections.size(); ++i) {
                    r.addLogical(savedCollections[i], made);
                }
                if (!throws) {
                    int const frame = r.primaryParent(made);
                    if (frame >= 0) {
                        UXTran3D inverse;
                        r.absLoc(frame).inverse(inverse);
                        r.w(made).relLoc = where * inverse;
                    } else {
                        r.w(made).relLoc = where;
                    }
                }
            }
            expect(threw == throws, "the creation threw otherwise than the reference");
            expect(threw || answer == expected, "the creation answered otherwise");
            return;
        }
        case handOver: {
            Kind const* const kind = kindOf(s.args[1] % 6);
            VoObj* const obj = VoObjFactory::the().create(kind->id);
            VoObjBinder::handOver(model_.aspect(a), UXAutoPtr<VoObj>(obj));
            if (int const old = r.held[at(a)]; old >= 0) {
                r.destroy(old);
            }
            int const made = r.make(*kind);
            r.w(made).holder = a;
            r.w(made).linked = true;
            r.held[at(a)] = made;
            return;
        }
        case handOverHeld:
            if (r.held[at(a)] >= 0) {
                VoObjBinder::handOver(model_.aspect(a), UXAutoPtr<VoObj>(model_.vo(a)));
                r.w(r.held[at(a)]).linked = true;
            }
            return;
        case remove:
            VoObjBinder::remove(model_.aspect(a));
            if (int const old = r.held[at(a)]; old >= 0) {
                r.destroy(old);
            }
            r.held[at(a)] = -1;
            return;
        case attach:
        case detach: {
            int const child = r.held[at(a)];
            int const parent = s.op == attach ? r.held[at(b)] : -1;
            if (child < 0 || (s.op == attach && parent < 0)) {
                return;
            }
            auto const type = static_cast<AttachmentType>(s.args[2] % 5);
            bool const threw = refused(
                [&] { model_.vo(a)->attachTo(s.op == attach ? model_.vo(b) : nullptr, type); });
            expect(threw == !r.attach(child, parent, type), "the attachment threw otherwise");
            return;
        }
        case putIn: {
            int const node = r.held[at(a)];
            int const collection = r.held[at(b)];
            if (node < 0 || collection < 0 || !r.w(collection).kind.collection) {
                return;
            }
            bool const threw =
                refused([&] { static_cast<VoCollection&>(*model_.vo(b)).addNode(*model_.vo(a)); });
            expect(threw == !r.addNode(collection, node), "putting in threw otherwise");
            return;
        }
        case takeOut: {
            int const node = r.held[at(a)];
            if (node < 0 || r.w(node).parent < 0) {
                return;
            }
            static_cast<VoCollection&>(*model_.vo(a)->parent).removeNode(*model_.vo(a));
            erase(r.w(r.w(node).parent).members, node);
            r.w(node).parent = -1;
            return;
        }
        case join:
        case leave: {
            int const child = r.held[at(a)];
            int const collection = r.held[at(b)];
            if (child < 0 || collection < 0 || !r.w(collection).kind.logical) {
                return;
            }
            auto& logical = static_cast<VoLogicalCollection&>(*model_.vo(b));
            if (s.op == join) {
                // A collection is refused as its own member.
                bool const threw = refused([&] { logical.addChild(model_.vo(a)); });
                expect(threw == (child == collection), "joining threw otherwise");
                if (child != collection) {
                    r.addLogical(collection, child);
                }
            } else {
                logical.removeChild(model_.vo(a));
                erase(r.w(child).logicalParents, collection);
                erase(r.w(collection).logicalChildren, child);
            }
            return;
        }
        case exclude:
            model_.node(a)->setExcluded(b % 2 == 1);
            r.excluded[at(a)] = b % 2 == 1;
            return;
        default:
            return;
        }
    }

    KaObj const* modelObject(int node) const { return node >= 0 ? model_.node(node) : nullptr; }
    KaObj const* modelOfWorld(int serial) const { return modelObject(ref_.modelOf(serial)); }

    std::vector<KaObj const*> modelObjects(std::vector<int> const& serials) const {
        std::vector<KaObj const*> objects;
        for (int const serial : serials) {
            objects.push_back(modelOfWorld(serial));
        }
        return objects;
    }

    static std::vector<KaObj const*> entries(RWClassicTValOrderedVector<KaObj*> const& list) {
        return {list.begin(), list.end()};
    }

    void subtree(int serial, std::vector<int>& out) const {
        for (int const child : ref_.w(serial).children) {
            out.push_back(child);
            subtree(child, out);
        }
    }

    void checkAll() {
        Reference const& r = ref_;

        // Every world object lives exactly as long as the reference says.
        expect(ledger.lives.size() == r.worlds.size(), "a world object made otherwise");
        for (std::size_t s = 0; s < r.worlds.size() && s < ledger.lives.size(); ++s) {
            expect((ledger.lives[s] == Life::alive) == r.worlds[s].alive,
                   "world object " + std::to_string(s) + " alive otherwise");
        }

        for (int i = 0; i < nodeCount; ++i) {
            checkNode(i);
        }
        checkLookups();
    }

    void checkNode(int i) {
        Reference const& r = ref_;
        KaObj* const node = model_.node(i);
        KaWmObjAspect& aspect = model_.aspect(i);
        KaWmObjAspect const& constAspect = aspect;
        VoObj* const vo = aspect.voObj();
        int const serial = r.held[at(i)];
        std::string const who = "n" + std::to_string(i) + ": ";

        expect(serialOf(vo) == serial, who + "holds another world object");
        if (serialOf(vo) != serial) {
            return;
        }

        // The external reference and the translations.
        KaWmExternRef const& ref = model_.ref(i);
        expect(ref.key() == node->key, who + "key");
        expect(ref.keyInDomain() == node->key.subKey(node->domain->key), who + "keyInDomain");
        ApiId id;
        ref.getApiId(id);
        expect(id == node->id(), who + "getApiId");
        expect(ref.displayName() == node->name, who + "displayName");
        expect(dbObjToVoObj(static_cast<DbObj&>(*node)) == vo, who + "dbObjToVoObj");
        expect(dbObjToVoObj(static_cast<DbObj const&>(*node)) == vo, who + "dbObjToVoObj const");
        expect(kaObjIdToNonConstVoObj(node->id()) == vo, who + "kaObjIdToNonConstVoObj");
        expect(kaObjIdToConstVoObj(node->id()) == vo, who + "kaObjIdToConstVoObj");
        KaWmVoDbObjConvertor const converter(model_.area);
        std::unique_ptr<VoDbObjConvertor> const clone(converter.clone());
        expect(clone->voObjFromKeyInDatabase(node->key) == vo, who + "voObjFromKeyInDatabase");
        expect(converter.voObjFromKeyInDomain(node->key.subKey(model_.area.key)) ==
                   (i < areaCount ? vo : nullptr),
               who + "voObjFromKeyInDomain");
        expect(converter.voObjFromDbObj(*node) == vo, who + "voObjFromDbObj");
        expect(KaWmScopeFilter().apply(node) == (!r.excluded[at(i)] && r.holdsScope(i)),
               who + "the scope filter");
        ApiGraColor color(1, 2, 3);
        constAspect.getColor(color);
        expect(constAspect.isVisible() && color == ApiGraColor(1, 2, 3) &&
                   constAspect.fullName() ==
                       RWClassicCString("KaWmObjAspect::fullName() - call to a dummy method !!!"),
               who + "the presentation queries");

        RWClassicTValOrderedVector<KaObj*> out;
        out.insert(nullptr); // every list query clears what it is given
        if (vo == nullptr) {
            expect(aspect.attachmentParent() == nullptr &&
                       constAspect.attachmentParent() == nullptr,
                   who + "attachmentParent without world object");
            constAspect.getAttachedChildren(out);
            expect(out.isEmpty(), who + "children without world object");
            expect(aspect.scope() == nullptr && constAspect.scope() == nullptr,
                   who + "scope without world object");
            out.insert(nullptr);
            expect(!constAspect.listEntities(out) && out.entries() == 1,
                   who + "listEntities without world object");
            expect(!constAspect.isScope() && !constAspect.isModified(model_.db) &&
                       !constAspect.isDbObjModified(model_.db),
                   who + "status without world object");
            return;
        }

        RefWorld const& o = r.w(serial);
        bool const linked = vo->externRef == &ref;
        expect(linked == o.linked && (linked || vo->externRef == nullptr),
               who + "the external reference");
        expect(voObjToNonConstKaObj(vo) == modelOfWorld(serial), who + "voObjToNonConstKaObj");
        expect(voObjToConstKaObj(vo) == modelOfWorld(serial), who + "voObjToConstKaObj");

        // Structure.
        expect(aspect.attachmentParent() == modelOfWorld(o.attachedTo), who + "attachmentParent");
        expect(constAspect.attachmentParent() == modelOfWorld(o.attachedTo),
               who + "attachmentParent const");
        constAspect.getAttachedChildren(out);
        expect(entries(out) == modelObjects(o.children), who + "getAttachedChildren");
        for (int t = 0; t <= 4; ++t) {
            auto const type = static_cast<AttachmentType>(t);
            std::vector<int> ofType;
            for (int const child : o.children) {
                if (r.w(child).type == type) {
                    ofType.push_back(child);
                }
            }
            out.insert(nullptr);
            constAspect.getAttachedChildrenByType(out, type);
            expect(entries(out) == modelObjects(ofType), who + "getAttachedChildrenByType");
        }
        std::vector<int> descendants;
        subtree(serial, descendants);
        out.insert(nullptr);
        constAspect.getAttachedDescendants(out);
        expect(entries(out) == modelObjects(descendants), who + "getAttachedDescendants");
        int const scope = r.scopeOf(serial);
        expect(aspect.scope() == modelOfWorld(scope), who + "scope");
        expect(constAspect.scope() == modelOfWorld(scope), who + "scope const");
        expect(constAspect.isRoot() == (o.attachedTo < 0), who + "isRoot");
        expect(aspect.isLogicalRoot() == o.logicalParents.empty(), who + "isLogicalRoot");
        expect(constAspect.isScope() == o.kind.scope, who + "isScope");

        out.clear();
        out.insert(nullptr);
        bool const listed = constAspect.listEntities(out);
        std::vector<KaObj const*> entities;
        if (o.kind.scope) {
            int const first = i < areaCount ? 0 : areaCount;
            int const last = i < areaCount ? areaCount : nodeCount;
            for (int j = first; j < last; ++j) {
                int const other = r.held[at(j)];
                if (!r.excluded[at(j)] && other >= 0 && r.modelOf(r.scopeOf(other)) == i) {
                    entities.push_back(model_.node(j));
                }
            }
        } else {
            entities.push_back(nullptr); // untouched
        }
        expect(listed == o.kind.scope && entries(out) == entities, who + "listEntities");

        // Status.
        bool const component = o.kind.code == 6;
        expect(constAspect.isModified(model_.yard) == component, who + "isModified");
        expect(constAspect.isDbObjModified(model_.db) == component &&
                   !constAspect.isDbObjModified(model_.domainOf(i)),
               who + "isDbObjModified");
        ApiObjType type;
        constAspect.getApiType(type);
        expect(type.code() == o.kind.code, who + "getApiType");

        // Placement.
        UXTran3D t;
        constAspect.getAbsLoc(t);
        UXTran3D const abs = r.absLoc(serial);
        expect(t.isApprox(abs, 1e-6), who + "getAbsLoc");
        constAspect.getAbsLocInStandardForm(t);
        UXTran3D transposed;
        abs.transpose(transposed);
        expect(t.isApprox(transposed, 1e-6), who + "getAbsLocInStandardForm");
        constAspect.getRelLoc(t);
        expect(t.isApprox(o.relLoc, 1e-9), who + "getRelLoc");
        constAspect.getRelLocToPrimaryInStandardForm(t);
        o.relLoc.transpose(transposed);
        expect(t.isApprox(transposed, 1e-9), who + "getRelLocToPrimaryInStandardForm");

        // Components.
        bool answer = true;
        kaWmComponentIsSubComponent(vo, answer);
        expect(answer == (component && scope >= 0 && r.w(scope).kind.code == 6),
               who + "kaWmComponentIsSubComponent");
        bool hasComponent = false;
        for (int const member : o.members) {
            hasComponent = hasComponent || r.w(member).kind.code == 6;
        }
        kaWmComponentIsSuperComponent(vo, answer);
        expect(answer == (o.kind.scope && hasComponent), who + "kaWmComponentIsSuperComponent");

        // Placement against, and key handles to, another world object: a different one at each
        // step, so that a sequence meets every pair and a step stays cheap.
        for (int const j :
             {i, static_cast<int>((static_cast<std::size_t>(i) + steps_.size()) % nodeCount)}) {
            int const other = r.held[at(j)];
            if (other < 0) {
                continue;
            }
            constAspect.relLocToObj(*model_.node(j), t);
            UXTran3D expected;
            if (other != serial) {
                UXTran3D inverse;
                r.absLoc(other).inverse(inverse);
                expected = abs * inverse;
            }
            expect(t.isApprox(expected, 1e-6), who + "relLocToObj");
            KhKeyHandle handle;
            bool const made = ref.getOtherHandleFromObj(model_.vo(j), handle);
            expect(made == (r.w(other).linked && j != i), who + "getOtherHandleFromObj");
            if (made) {
                expect(ref.getOtherObjFromHandle(handle) == model_.vo(j),
                       who + "getOtherObjFromHandle");
            }
        }
    }

    void checkLookups() {
        Reference const& r = ref_;
        auto const domainScope = [&](int first, int last) -> KaObj const* {
            for (int j = first; j < last; ++j) {
                if (!r.excluded[at(j)] && r.holdsScope(j)) {
                    return model_.node(j);
                }
            }
            return nullptr;
        };
        expect(kaWmDomainScope(model_.area) == domainScope(0, areaCount), "kaWmDomainScope");
        expect(kaWmDomainScopeNonConst(model_.yard) == domainScope(areaCount, nodeCount),
               "kaWmDomainScopeNonConst");
        expect(kaWmDomainScope(model_.db) == nullptr, "kaWmDomainScope of the database");

        DbObj const* scopeNode = nullptr;
        KaObj const* scopeParent = nullptr;
        for (int const j : Model::instanceOrder) {
            if (!r.holdsScope(j)) {
                continue;
            }
            if (scopeNode == nullptr) {
                scopeNode = model_.node(j);
            }
            if (scopeParent == nullptr) {
                scopeParent = modelOfWorld(r.w(r.held[at(j)]).parent);
            }
        }
        expect(kaWmInstanceMgrGetScope(*model_.instances) == scopeNode, "kaWmInstanceMgrGetScope");
        expect(kaWmInstanceMgrGetParent(*model_.instances) == scopeParent,
               "kaWmInstanceMgrGetParent");
    }

    SequenceReport& report_;
    Model model_;
    Reference ref_;
    std::vector<Step> steps_;
};

} // namespace

SequenceReport runSequence(std::span<std::uint8_t const> bytes) {
    startOnce();
    SequenceReport report;
    ledger = {};
    {
        Run run(report);
        Reader reader(bytes);
        while (!reader.atEnd() && report.operations < maxOperations) {
            Step step;
            step.op = reader.next(opCount);
            step.args[0] = reader.next(nodeCount);
            for (std::size_t i = 1; i < step.args.size(); ++i) {
                step.args[i] = reader.next(256);
            }
            ++report.operations;
            if (!run.step(step)) {
                break;
            }
        }
    }
    // The model is gone: so is every world object, each deleted once.
    for (std::size_t s = 0; s < ledger.lives.size(); ++s) {
        if (ledger.lives[s] != Life::deleted) {
            report.findings.push_back("world object " + std::to_string(s) + " outlived its model");
        }
    }
    report.findings.insert(report.findings.end(), ledger.findings.begin(), ledger.findings.end());
    ledger = {};
    return report;
}
