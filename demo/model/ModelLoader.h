// loadModel: from the bytes of a model file to a built model, or to the one error.
#pragma once

#include "Model.h"
#include "ModelError.h"

#include <memory>
#include <string_view>
#include <variant>

/// Reads `bytes` as a model file (docs/model-format.md), validates everything it says and only
/// then builds the model. Answers the model, or the first error found, whose text names
/// `fileName` and where in the file the fault lies. Any byte string gives one or the other:
/// the function throws only what the allocator throws, and the model, once built, is complete.
std::variant<std::unique_ptr<Model>, ModelError> loadModel(std::string_view bytes,
                                                           std::string_view fileName);
