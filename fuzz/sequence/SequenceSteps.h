// SequenceSteps: runs one step of a sequence on the model under test and on the reference model.
#pragma once

#include "Sequence.h"

namespace sequence_harness {

/// Runs `step` on both models; where the host may refuse it, whether it did must agree with the
/// reference.
void perform(Sequence& sequence, Step const& step);

} // namespace sequence_harness
