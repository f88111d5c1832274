// AllocationFaults: replaces the global allocation functions of a test executable so that a test
// can count allocations and their bytes, and make the n-th one fail.
//
// Link the object library kawm_allocation_faults into the executable; the replacement then
// serves every allocation of the process. Single-threaded use only.
#pragma once

#include <cstddef>

namespace allocation_faults {

/// From now on, allocations are counted and the one after the next `n` throws std::bad_alloc.
void failAfter(std::size_t n) noexcept;
/// From now on, allocations are counted and none fails.
void count() noexcept;
/// Stops counting and failing.
void disarm() noexcept;
/// The allocations made since the last failAfter or count.
std::size_t allocations() noexcept;
/// The bytes those allocations asked for.
std::size_t bytes() noexcept;
/// Whether the armed failure has happened.
bool failed() noexcept;

/// Where an allocation comes from: a place in the code, or null for one not to count.
using Origin = void const* (*)() noexcept;
/// From now on only allocations for which `origin` names a place are counted and can fail; null
/// counts every allocation again.
void countOnlyFrom(Origin origin) noexcept;
/// The place of the allocation that failed, as the origin named it; null without origin.
void const* failedPlace() noexcept;

} // namespace allocation_faults
