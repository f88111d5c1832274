/// \file
/// IFC files for the tests: reading them, and holding what the reader made of them to what
/// the model file's own rules and the file's placements say.
#pragma once

#include "Model.h"
#include "ModelDescription.h"

#include <string>
#include <string_view>

namespace kawm_test {

/// The bytes of the file at `path`; empty where it cannot be read.
std::string readFile(std::string const& path);

/// `description` written as a model file of the project's own format (docs/model-format.md).
std::string modelFileOf(kawm::demo::ModelDescription const& description);

/// What is wrong with `description` by the model file's rules: the error of reading
/// modelFileOf(description) back; empty when it reads.
std::string ruleFault(kawm::demo::ModelDescription const& description);

/// What is wrong with the absolute placements that the module answers for `model`, built from
/// the IFC file `text`: for each product with an ObjectPlacement, the first whose placement
/// differs from the one its ObjectPlacement composes to (by more than 1e-9 of the larger of 1
/// and the coordinates' size); empty when none does.
std::string placementFault(kawm::demo::Model const& model, std::string_view text);

} // namespace kawm_test
