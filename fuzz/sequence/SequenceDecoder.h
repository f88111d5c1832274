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
    strangerAttach, // the stranger attached to a node's world object, or detached
    attachToStranger,
    strangerPutIn,
    opCount
};

/// One operation: which, on which node (args[0]), and up to three more argument bytes.
struct Step {
    int op = 0;
    std::array<int, 4> args{};
};

/// The steps that `bytes` encode, at most `limit`. Each is one byte that selects the operation
/// and four argument bytes; missing bytes read as zero.
std::vector<Step> decode(std::span<std::uint8_t const> bytes, std::size_t limit);

/// The steps as text, e.g. "create(0,2,1,0) attach(1,0,3,0)".
std::string describe(std::vector<Step> const& steps);

/// How many locations an argument byte chooses from.
inline constexpr int locationChoices = 5;
/// Location `choice`: the identity, a translation, two rigid motions, or a singular transform
/// that makes the initialisation fail.
UXTran3D location(int choice);

/// Kind `choice`, or null for one the factory does not know.
Kind const* kindOf(int choice);

} // namespace sequence_harness
