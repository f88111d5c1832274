// The walk benchmarks, registered when the program starts, at the sizes it is asked for.
#pragma once

#include <array>
#include <cstdint>

namespace bench {

/// The sizes every run walks.
inline constexpr std::array<std::int64_t, 4> walkSizes{1'000, 10'000, 100'000, 1'000'000};
/// The size of the walks at scale, beyond the last cache level, with one iteration a repetition.
inline constexpr std::int64_t scaleSize = 10'000'000;
inline constexpr int scaleRepetitions = 3;

/// Registers each walk beside its baseline and its floor at walkSizes, and at scaleSize too
/// when `atScale`.
void registerWalkBenchmarks(bool atScale);

} // namespace bench
