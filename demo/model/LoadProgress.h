/// \file
/// LoadProgress: how far loading a model has got, for progress lines and load figures.
#pragma once

#include <cstdint>
#include <functional>

namespace kawm::demo {

/// The stages of loading a model, in order.
enum class LoadStage {
    parsing,    ///< the text, in bytes
    validating, ///< the description, in objects read
    building,   ///< the model, in objects made
};

/// Told as loading goes on that `done` of the `total` units of `stage` are through: once with
/// `done` 0 as the stage begins, once with `done` equal to `total` as it ends, and every 65 536
/// units between. The parser reads the text in one step, so parsing has no steps between. An
/// empty function is told nothing.
using LoadProgress = std::function<void(LoadStage stage, std::uint64_t done, std::uint64_t total)>;

/// How many units pass between two reports of progress.
inline constexpr std::uint64_t loadProgressStep = std::uint64_t{1} << 16U;

} // namespace kawm::demo
