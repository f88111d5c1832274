// SequenceDecoder: turns bytes into the steps of an operation sequence.
#pragma once

#include "SequenceWorlds.h"
#include "UXTran3D.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sequence_harness {

/// The operations, by their codes. An operation byte names an operation by its value modulo
/// opCodes, and a code keeps its meaning for good, so that every input found and kept replays as
/// it was found: a new operation takes the next free code, and a code that names no operation
/// yet is a step that does nothing (kept inputs use none of them, which their replay checks).
enum Op : int {
    create = 0,
    recreate = 1,
    handOver = 2,
    handOverHeld = 3,
    remove = 4,
    attach = 5,
    detach = 6,
    putIn = 7,
    takeOut = 8,
    join = 9,
    leave = 10,
    exclude = 11,
    strangerAttach = 12, // the stranger attached to a node's world object, or detached
    attachToStranger = 13,
    strangerPutIn = 14,
    opCount
};
/// The number of codes an operation byte can name: fixed, since changing it would give every
/// byte another operation.
inline constexpr int opCodes = 32;
static_assert(opCount <= opCodes, "every operation has a code of its own");

/// One step: the code of its operation, on which node (args[0]), and up to three more argument
/// bytes.
struct Step {
    int op = 0;
    std::array<int, 4> args{};

    /// Whether the code names an operation; a step whose code names none does nothing.
    bool known() const noexcept { return op < opCount; }
};

/// The steps that `bytes` encode, at most `limit`. Each is one byte that selects the operation
/// and four argument bytes; missing bytes read as zero.
std::vector<Step> decode(std::span<std::uint8_t const> bytes, std::size_t limit);

/// The steps as text, e.g. "create(0,2,1,0) attach(1,0,3,0)"; a step of no operation reads
/// "nothing".
std::string describe(std::vector<Step> const& steps);

/// How many locations an argument byte chooses from.
inline constexpr int locationChoices = 5;
/// Location `choice`: the identity, a translation, two rigid motions, or a singular transform
/// that makes the initialisation fail.
UXTran3D location(int choice);

/// Kind `choice`, or null for one the factory does not know.
Kind const* kindOf(int choice);

} // namespace sequence_harness
