// SequenceChecker: compares every query of the module with the reference model.
#pragma once

#include "Sequence.h"

namespace sequence_harness {

/// Compares the life of every world object, every query of each node's aspect, its external
/// reference and translations, and the scope lookups with the reference; each disagreement is
/// a finding of the current step.
void checkAll(Sequence& sequence);

} // namespace sequence_harness
