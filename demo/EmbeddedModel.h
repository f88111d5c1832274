/// \file
/// embeddedModelText: the example model, built into the program.
#pragma once

#include <string_view>

namespace kawm::demo {

/// The text of demo/models/plant.json as it was when the program was built: the model that
/// kawm-demo reports on when it is given none.
std::string_view embeddedModelText() noexcept;

/// The name that stands for the file in messages about the embedded model.
inline constexpr std::string_view embeddedModelName = "plant.json (embedded)";

} // namespace kawm::demo
