/// \file
/// hostLock: the one lock around the host libraries in the Python package.
#pragma once

#include <mutex>

namespace kawm::python {

/// The host libraries keep state for the whole process that building or deleting any model
/// writes (the identifier table, the world-object slabs, the location-updates cache) and that
/// queries read, and a load builds its model without the interpreter's lock. So every call into
/// the host or the module holds this lock, for the host's work only:
///
/// - never while calling into Python, so that a collection run by a new Python object cannot
///   delete a model inside a query and wait for the lock its own thread holds;
/// - a thread that holds it never waits for the interpreter's lock: a load takes it after
///   releasing the interpreter's, and a query, holding the interpreter's, waits for it.
std::mutex& hostLock() noexcept;

/// Holds hostLock for its scope.
using HostGuard = std::lock_guard<std::mutex>;

} // namespace kawm::python
