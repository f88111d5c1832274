/// \file
/// loadModel: from the bytes of a model file to a built model, or to the one error.
#pragma once

#include "LoadProgress.h"
#include "Model.h"
#include "ModelDescription.h"
#include "ModelError.h"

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

/// The same. The parser reads a copy of `bytes`: it reads a little beyond the end of its text,
/// and the spare room of a string holds bytes that nobody wrote.
std::variant<ModelDescription, ModelError> describeModel(std::string const& bytes,
                                                         std::string_view fileName,
                                                         LoadProgress const& progress = {});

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
std::variant<std::unique_ptr<Model>, ModelError>
loadModel(std::string const& bytes, std::string_view fileName, LoadProgress const& progress = {});

} // namespace kawm::demo
