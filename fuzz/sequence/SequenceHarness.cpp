#include "SequenceHarness.h"

#include "Sequence.h"
#include "SequenceChecker.h"
#include "SequenceSteps.h"

#include <exception>

namespace sequence_harness {

namespace {

// Runs one step and, while nothing is found, checks every query after it.
bool run(Sequence& sequence, Step const& step) {
    sequence.steps.push_back(step);
    try {
        perform(sequence, step);
    } catch (std::exception const& error) {
        sequence.find(std::string("unexpected exception: ") + error.what());
    }
    if (sequence.clean()) {
        try {
            checkAll(sequence);
        } catch (std::exception const& error) {
            sequence.find(std::string("exception from a query: ") + error.what());
        }
    }
    return sequence.clean();
}

} // namespace

SequenceReport runSequence(std::span<std::uint8_t const> bytes) {
    startOnce();
    SequenceReport report;
    Ledger ledger;
    {
        Sequence sequence(ledger, report);
        for (Step const& step : decode(bytes, maxOperations)) {
            if (!step.known()) {
                continue;
            }
            ++report.operations;
            if (!run(sequence, step)) {
                break;
            }
        }
    }
    // The model is gone: so is every world object, each deleted once.
    for (std::size_t s = 0; s < ledger.lives.size(); ++s) {
        if (ledger.lives[s] != Ledger::Life::deleted) {
            report.findings.push_back("world object " + std::to_string(s) + " outlived its model");
        }
    }
    report.findings.insert(report.findings.end(), ledger.findings.begin(), ledger.findings.end());
    return report;
}

} // namespace sequence_harness
