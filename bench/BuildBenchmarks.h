// The build benchmarks: deep structures of world objects made and linked one object at a time.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace bench {

/// The depths every run builds.
inline constexpr std::array<std::int64_t, 3> buildSizes{1'000, 10'000, 100'000};

/// The builds of n objects in one repetition: a hundred thousand objects made in all.
constexpr benchmark::IterationCount buildIterations(std::int64_t n) {
    return std::max<std::int64_t>(1, 100'000 / n);
}

/// Registers the builds at buildSizes.
void registerBuildBenchmarks();

} // namespace bench
