// FaultSweep: runs one exported operation of the module on a fresh FaultModel with a fault at
// the k-th host call or allocation, for k = 0, 1, ... until a run completes without one, and
// checks after every fault what the module promises.
#pragma once

#include "ApiId.h"
#include "ApiKey.h"
#include "ApiObjType.h"
#include "FaultModel.h"
#include "RWClassicCString.h"
#include "RWClassicTValOrderedVector.h"
#include "UXTran3D.h"

#include <cstddef>
#include <exception>
#include <functional>
#include <iosfwd>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace kawm_test {

/// What an operation answered. Filled by plain assignments and moves, which allocate nothing,
/// so that only the operation itself allocates while a fault is armed.
struct Outcome {
    bool answer = false;
    bool flag = false;
    void const* object = nullptr; ///< a world object
    DbNode const* node = nullptr; ///< a node or model object
    RWClassicTValOrderedVector<KaObj*> objects;
    UXTran3D transform = UXTran3D::translation(7, 7, 7);
    ApiKey key;
    ApiId id;
    ApiObjType type;
    ApiGraColor color{1, 2, 3};
    RWClassicCString text;
    FaultyKeyHandle handle;
    std::unique_ptr<VoDbObjConvertor> owned;
};

/// What the caller received from a faulty run.
struct Fault {
    /// The host operation that threw; null for a failed allocation.
    char const* site = nullptr;
};

/// The state an operation must leave after a fault: a check that answers a description of what
/// is wrong, or an empty string.
using StateCheck = std::function<std::string(FaultModel&, std::string const& before, Fault const&)>;

struct Operation {
    /// The exported operation, as the test's name shows it.
    char const* name;
    std::function<void(FaultModel&, Outcome&)> run;
    /// By default the model is exactly as it was before the call.
    StateCheck check = {};
    /// Made before the fault is armed.
    std::function<void(FaultModel&)> prepare = {};
};

/// Shows the operation by its name in the test output.
inline void PrintTo(Operation const& operation, std::ostream* out) {
    *out << operation.name;
}

/// The table: every exported operation of the module that calls into the host.
std::vector<Operation> const& faultOperations();

/// Arms and recognises one kind of fault.
class Injector {
public:
    virtual ~Injector() = default;
    /// What is counted, e.g. "calls".
    virtual char const* unit() const = 0;
    virtual void arm(std::size_t k) = 0;
    /// Answers whether the armed fault happened.
    virtual bool disarm() = 0;
    /// How many were counted since the last arm.
    virtual std::size_t counted() const = 0;
    /// The place in the module's code from which the fault came.
    virtual void const* place() const = 0;
    /// The fault that `error` carries when it is the injected one, unchanged; else a
    /// description of what arrived instead, in `problem`.
    virtual Fault recognise(std::exception_ptr const& error, std::size_t k,
                            std::string& problem) const = 0;
};

struct SweepFigures {
    /// The places in the module's code at which a fault arrived.
    std::size_t places = 0;
    /// The calls or allocations that the operation makes from the module's code.
    std::size_t counted = 0;
    /// The faults made to happen, one per run.
    std::size_t fired = 0;
    std::size_t failures = 0;
};

/// Sweeps `operation` with `injector`, reports every broken promise as a test failure and
/// prints "fault: <operation>: <places> places, <counted> <unit>, <fired> faults fired,
/// <failures> failures".
SweepFigures sweep(Operation const& operation, Injector& injector);

} // namespace kawm_test
