/// \file
/// bench::AllocationLog: the sizes of the allocations that a piece of work makes.
#pragma once

#include <cstddef>

namespace kawm::demo::bench {

/// While it is on, records the size of every allocation made through operator new in the process,
/// plain or aligned: kawm-demo-bench replaces the global operator new with one that tells the log
/// (AllocationLog.cpp). The sizes lie in memory of malloc, which the log does not record. One
/// thread only.
class AllocationLog {
public:
    /// Forgets what was recorded and records from now on.
    static void start() noexcept;
    static void stop() noexcept;
    /// The number of allocations recorded.
    [[nodiscard]] static std::size_t count() noexcept;
    /// Makes the allocations recorded again, in their order, and writes every byte of each: the
    /// seconds it took. They are freed afterwards, untimed.
    [[nodiscard]] static double replay();
    /// Records an allocation of `size` bytes, when on.
    static void note(std::size_t size) noexcept;
};

} // namespace kawm::demo::bench
