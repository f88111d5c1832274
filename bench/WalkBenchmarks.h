// The walk benchmarks, registered when the program starts, at the sizes it is asked for.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace bench {

/// The sizes every run walks.
inline constexpr std::array<std::int64_t, 4> walkSizes{1'000, 10'000, 100'000, 1'000'000};
/// The size of the walks at scale, beyond the last cache level.
inline constexpr std::int64_t scaleSize = 10'000'000;
inline constexpr int scaleRepetitions = 3;

/// The iterations of every walk over n nodes in one repetition: a hundred thousand nodes walked
/// in all, two walks at least (one at scale).
constexpr benchmark::IterationCount walkIterations(std::int64_t n) {
    return n >= scaleSize ? 1 : std::max<std::int64_t>(2, 100'000 / n);
}

/// Registers each walk beside its baseline and its floor at walkSizes, and at scaleSize too
/// when `atScale`.
void registerWalkBenchmarks(bool atScale);
/// Registers each walk beside its baseline and its floor at scaleSize alone.
void registerScaleWalkBenchmarks();

} // namespace bench
