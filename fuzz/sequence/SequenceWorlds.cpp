#include "SequenceWorlds.h"

#include "KaWmInit.h"
#include "KaWmObjAspect.h"
#include "UXBaseObjAllocator.h"
#include "VoCollection.h"
#include "VoLogicalCollection.h"
#include "VoObjFactory.h"
#include "VoScope.h"

#include <stdexcept>
#include <type_traits>
#include <utility>

namespace sequence_harness {

namespace {

Ledger* bound = nullptr;

Ledger& boundLedger() {
    if (bound == nullptr) {
        throw std::logic_error("a world object of the harness made outside a sequence");
    }
    return *bound;
}

// The serial number of a world object of the harness.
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

// A world object of class Base whose life the ledger follows. Its initialisation is the
// library's; when that succeeds, it attaches the new object to the ledger's anchor, if any,
// as an initialisation that places the object in the model does.
template <class Base>
class Tracked final : public Base, public Serial {
public:
    template <class... Args>
    explicit Tracked(Ledger& ledger, Args&&... args)
        : Base(std::forward<Args>(args)...)
        , Serial(ledger.born())
        , ledger_(ledger) {}
    Tracked(Tracked const&) = delete;
    Tracked& operator=(Tracked const&) = delete;
    ~Tracked() override { ledger_.died(serial()); }

    UXAutoPtr<VoObjCreationStatus> initFromCreationData(VoObjCreationData const& data,
                                                        DbObj* owner) override {
        UXAutoPtr<VoObjCreationStatus> status = Base::initFromCreationData(data, owner);
        if (status->succeeded() && ledger_.anchor != nullptr) {
            if (VoObj* const anchor = ledger_.anchor->voObj()) {
                this->attachTo(anchor, AttachmentType::fixed);
            }
        }
        return status;
    }

private:
    Ledger& ledger_;
};

template <class Base, int code>
class TrackedAllocator final : public UXBaseObjAllocator<VoObj> {
public:
    VoObj* create() const override {
        if constexpr (std::is_constructible_v<Base, int>) {
            return new Tracked<Base>(boundLedger(), code);
        } else {
            return new Tracked<Base>(boundLedger());
        }
    }
    UXBaseObjAllocator<VoObj>* clone() const override { return new TrackedAllocator(); }
};

template <class Base, int code>
void addKind(long id) {
    TrackedAllocator<Base, code> allocator;
    VoObjFactory::the().addAllocator(id, &allocator);
}

} // namespace

int Ledger::born() {
    lives.push_back(Life::alive);
    return static_cast<int>(lives.size() - 1);
}

void Ledger::died(int serial) {
    if (lives.at(static_cast<std::size_t>(serial)) != Life::alive) {
        findings.push_back("world object " + std::to_string(serial) + " deleted twice");
    }
    lives[static_cast<std::size_t>(serial)] = Life::deleted;
}

LedgerBinding::LedgerBinding(Ledger& ledger) noexcept {
    bound = &ledger;
}

LedgerBinding::~LedgerBinding() {
    bound = nullptr;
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

} // namespace sequence_harness
