// ModuleCode: tells the module's own code from the host's and the tests', by where it lies in
// memory, so that fault injection can count the calls and allocations the module makes and name
// the place in the module's code each one comes from. Allocates nothing once started.
#pragma once

namespace module_code {

/// Whether `pc`, an address of code, lies in the module's library.
[[nodiscard]] bool contains(void const* pc) noexcept;

/// The innermost frame of the calling stack that lies in the module's library: the place in the
/// module's code from which the current call descends; null when no frame lies there.
[[nodiscard]] void const* innermostPlace() noexcept;

} // namespace module_code
