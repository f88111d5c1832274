// Sequence: the state of one running operation sequence, passed down to its steps and checks.
#pragma once

#include "SequenceDecoder.h"
#include "SequenceHarness.h"
#include "SequenceModel.h"
#include "SequenceReference.h"
#include "SequenceWorlds.h"

#include <string>
#include <vector>

namespace sequence_harness {

/// The model under test and the reference model of one sequence, the steps run so far and the
/// report they go to. Borrows the ledger, which outlives it so that the world objects' deletion
/// with the model can still be recorded, and the report.
class Sequence {
public:
    Sequence(Ledger& lives, SequenceReport& report)
        : ledger(lives)
        , report_(report) {}
    Sequence(Sequence const&) = delete;
    Sequence& operator=(Sequence const&) = delete;

    /// The module and the reference answer alike, or the step is a finding; only the first
    /// finding of a sequence is kept.
    void expect(bool agree, std::string const& what) {
        if (!agree && clean()) {
            find(what);
        }
    }
    /// A finding at the current step, with the steps that led to it.
    void find(std::string const& what) {
        report_.findings.push_back("step " + std::to_string(steps.size()) + ": " + what +
                                   "; after" + describe(steps));
    }
    bool clean() const noexcept { return report_.findings.empty(); }

    Ledger& ledger;
    LedgerBinding binding{ledger};
    Model model;
    Reference reference;
    std::vector<Step> steps;

private:
    SequenceReport& report_;
};

} // namespace sequence_harness
