/// \file
/// loadModel: from the bytes of a model file to a built model, or to the one error.
#pragma once

#include "LoadProgress.h"
#include "Model.h"
#include "ModelDescription.h"
#include "ModelError.h"
#include "ModelText.h"

#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace kawm::demo {

/// Reads `bytes` as a model file in the format that its content shows (recogniseFormat) and
/// validates everything it says, building nothing. Answers the description, or the first error
/// found, whose text names `fileName` and where in the file the fault lies. Any byte string gives
/// one or the other: the function throws only what the allocator throws.
std::variant<ModelDescription, ModelError>
describeModel(std::string_view bytes, std::string_view fileName, LoadProgress const& progress = {});

/// The same, reading `text` in place: the parser reads a little beyond the end of a text, so
/// that other bytes are first copied into room of that kind.
std::variant<ModelDescription, ModelError>
describeModel(ModelText const& text, std::string_view fileName, LoadProgress const& progress = {});

/// The model built from `description`, which describeModel gave for `fileName`. A valid
/// description builds; should a host library refuse it all the same, that is the error, with
/// neither line nor pointer. A front end that describes without the host's lock and builds with
/// it calls the two apart.
std::variant<std::unique_ptr<Model>, ModelError> buildModel(ModelDescription description,
                                                            std::string_view fileName,
                                                            LoadProgress const& progress = {});

/// describeModel, then buildModel. `progress` is told of each stage as it goes (LoadProgress.h).
std::variant<std::unique_ptr<Model>, ModelError>
loadModel(std::string_view bytes, std::string_view fileName, LoadProgress const& progress = {});
/// The same for a text that the load takes: it is released once described, before the model
/// is built, so that its memory serves the model.
std::variant<std::unique_ptr<Model>, ModelError>
loadModel(ModelText&& text, std::string_view fileName, LoadProgress const& progress = {});

} // namespace kawm::demo
