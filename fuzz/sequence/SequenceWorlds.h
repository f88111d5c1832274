// SequenceWorlds: the world-object doubles of the sequence harness, each counted in the ledger of
// the running sequence.
#pragma once

#include "VoObj.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class KaWmObjAspect;

namespace sequence_harness {

/// What happened to the world objects of one sequence, by serial number (the order in which the
/// factory made them). Owned by the sequence; the factory's kinds reach it through a
/// LedgerBinding for as long as the sequence runs.
struct Ledger {
    enum class Life : std::uint8_t { alive, deleted };

    std::vector<Life> lives;
    std::vector<std::string> findings;
    /// The aspect whose world object a new object attaches itself to when its initialisation
    /// succeeds; read at that moment, so that it may be the very aspect being given the object.
    KaWmObjAspect* anchor = nullptr;

    /// Records a new world object and answers its serial number.
    int born();
    /// Records a deletion; a second one of the same object is a finding.
    void died(int serial);
};

/// Points the world-object kinds of the harness at `ledger` while it lives. The factory is the
/// process's and keeps the kinds once added, so they find the running sequence's ledger here;
/// one binding at a time.
class LedgerBinding {
public:
    explicit LedgerBinding(Ledger& ledger) noexcept;
    LedgerBinding(LedgerBinding const&) = delete;
    LedgerBinding& operator=(LedgerBinding const&) = delete;
    ~LedgerBinding();
};

/// A kind of world object that the harness's factory ids make.
struct Kind {
    long id;
    int code;
    bool collection;
    bool scope;
    bool logical;
};

/// A factory id that no kind answers to.
inline constexpr long unknownKind = 799;

inline constexpr std::array<Kind, 6> kinds = {{
    {701, 1, false, false, false}, // part
    {702, 2, true, false, false},  // collection
    {703, 3, true, true, false},   // scope
    {704, 4, false, false, true},  // logical collection
    {705, 6, false, false, false}, // component part
    {706, 6, true, true, false},   // component scope
}};

/// Starts the module and adds the kinds to the world-object factory, once per process.
void startOnce();

/// The serial number of a world object of the harness; -1 for null, -2 for another one.
int serialOf(VoObj const* obj);

} // namespace sequence_harness
