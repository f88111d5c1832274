/// \file
/// SplitMix64: the random numbers of the model generators.
#pragma once

#include <cstdint>

namespace kawm::demo {

/// splitmix64: small, fast, and the same on every platform, so that a generator's count and
/// seed give the same bytes everywhere. A value, copied freely.
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) noexcept
        : state_(seed) {}

    std::uint64_t next() noexcept {
        std::uint64_t z = (state_ += increment);
        z = (z ^ (z >> 30U)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27U)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31U);
    }
    /// Uniform in [low, high].
    std::uint64_t between(std::uint64_t low, std::uint64_t high) noexcept {
        return low + next() % (high - low + 1);
    }
    /// Uniform in [low, high), in steps of 1/1000; `low` when the range holds no step.
    double real(double low, double high) noexcept {
        auto const steps = static_cast<std::uint64_t>((high - low) * 1000);
        return steps == 0 ? low : low + static_cast<double>(next() % steps) / 1000;
    }
    /// The generator as it is after `count` more numbers.
    [[nodiscard]] SplitMix64 skipped(std::uint64_t count) const noexcept {
        return SplitMix64(state_ + count * increment);
    }

private:
    static constexpr std::uint64_t increment = 0x9e3779b97f4a7c15ULL;

    std::uint64_t state_;
};

} // namespace kawm::demo
