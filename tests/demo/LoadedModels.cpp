#include "LoadedModels.h"

#include "ModelGenerator.h"
#include "ModelLoader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <variant>

namespace kawm_test {

std::unique_ptr<kawm::demo::Model> loaded(std::string const& text, std::string_view name) {
    auto model = kawm::demo::loadModel(text, name);
    if (auto const* const error = std::get_if<kawm::demo::ModelError>(&model)) {
        ADD_FAILURE() << error->what();
        return nullptr;
    }
    return std::move(std::get<std::unique_ptr<kawm::demo::Model>>(model));
}

std::unique_ptr<kawm::demo::Model> loadedExample() {
    std::ifstream in(KAWM_DEMO_EXAMPLE, std::ios::binary);
    return loaded(std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()},
                  "plant.json");
}

std::unique_ptr<kawm::demo::Model> loadedGenerated(std::uint64_t objects, std::uint64_t seed) {
    std::ostringstream text;
    kawm::demo::ModelGenerator(objects, seed).write(text);
    return loaded(text.str(), "generated.json");
}

std::unique_ptr<kawm::demo::Model> loadedShape(kawm::demo::ShapeGenerator::Shape shape,
                                               std::uint64_t objects) {
    std::ostringstream text;
    kawm::demo::ShapeGenerator(shape, objects).write(text);
    return loaded(text.str(), kawm::demo::ShapeGenerator::nameOf(shape));
}

} // namespace kawm_test
