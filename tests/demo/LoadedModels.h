/// \file
/// The models that the report's tests load: the example and generated ones.
#pragma once

#include "Model.h"
#include "ShapeGenerator.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kawm_test {

/// The model built from `text`, a model file; the test fails where it is none.
std::unique_ptr<kawm::demo::Model> loaded(std::string const& text,
                                          std::string_view name = "model.json");
/// The example plant, from the file that ships as the example.
std::unique_ptr<kawm::demo::Model> loadedExample();
/// A generated model of `objects` objects.
std::unique_ptr<kawm::demo::Model> loadedGenerated(std::uint64_t objects, std::uint64_t seed = 1);
/// A model of `objects` objects in one shape.
std::unique_ptr<kawm::demo::Model> loadedShape(kawm::demo::ShapeGenerator::Shape shape,
                                               std::uint64_t objects);

} // namespace kawm_test
