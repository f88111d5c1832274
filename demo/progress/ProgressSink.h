/// \file
/// ProgressSink: what long work tells about its advance, one stage at a time.
#pragma once

#include <cstdint>
#include <string_view>

namespace kawm::demo {

/// Receives the stages of long work (reading, loading, reporting) as they begin, advance and end.
/// This base ignores everything, so that work asked for no progress passes a plain ProgressSink;
/// subclasses draw a progress line or record the stages' times. Stages do not nest: a stage
/// begun while another runs ends that one first.
class ProgressSink {
public:
    /// What a stage counts.
    enum class Unit { bytes, objects };

    ProgressSink() = default;
    ProgressSink(ProgressSink const&) = delete;
    ProgressSink& operator=(ProgressSink const&) = delete;
    virtual ~ProgressSink() = default;

    /// A sink that ignores everything, shared by whoever asks for no progress.
    static ProgressSink& none() noexcept;

    /// Stage `name` begins; it has `total` units to do, 0 when that is not known beforehand.
    virtual void begin(std::string_view name, Unit unit, std::uint64_t total);
    /// `done` units of the running stage are done, counted from its beginning.
    virtual void advance(std::uint64_t done);
    /// The running stage has ended; nothing when none runs.
    virtual void end();
};

} // namespace kawm::demo
