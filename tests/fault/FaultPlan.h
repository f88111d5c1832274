// FaultPlan: the countdown through which the test doubles make the k-th host call throw.
#pragma once

#include <cstddef>

namespace kawm_test {

/// The exception a double throws when the plan's countdown reaches it. It remembers the object
/// it was first constructed as, so a catcher can tell whether it received the very exception
/// that was thrown or a copy made on the way.
class InjectedFault {
public:
    InjectedFault(char const* site, std::size_t call) noexcept
        : site_(site)
        , call_(call)
        , origin_(this) {}

    /// The host operation that threw, e.g. "VoObj::objKind".
    char const* site() const noexcept { return site_; }
    /// The number of the call that threw, counted from 0.
    std::size_t call() const noexcept { return call_; }
    /// True when this is the exception object that was thrown, not a copy of it.
    bool isOriginal() const noexcept { return origin_ == this; }

private:
    char const* site_;
    std::size_t call_;
    InjectedFault const* origin_;
};

/// One process-wide countdown. While armed, every host call that the module makes is numbered
/// from 0, and the call numbered k throws an InjectedFault; disarmed, the host behaves as it
/// does. A call is the module's when it comes from the module's code, directly or through the
/// host: calls the tests make themselves are not numbered. Single-threaded use only.
class FaultPlan {
public:
    static FaultPlan& the() noexcept;

    /// Numbers the calls from now on; call `k` throws.
    void arm(std::size_t k) noexcept;
    /// Stops numbering; answers whether the armed call was reached.
    bool disarm() noexcept;
    /// The calls numbered since the last arm.
    std::size_t calls() const noexcept { return calls_; }
    /// The place in the module's code from which the call that threw came.
    void const* firedPlace() const noexcept { return place_; }

    /// Made by every virtual operation of a double before it does anything else: the call is
    /// the module's when a frame of the module's code is on the stack.
    void tick(char const* site);
    /// Made by every host function that the tests interpose, with its return address: the call
    /// is the module's when the module made it itself.
    void tickFrom(char const* site, void const* caller);

private:
    void count(char const* site, void const* place);

    bool armed_ = false;
    bool fired_ = false;
    std::size_t target_ = 0;
    std::size_t calls_ = 0;
    void const* place_ = nullptr;
};

} // namespace kawm_test
