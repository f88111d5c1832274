#include "ModelLoader.h"

#include "GltfReader.h"
#include "IfcReader.h"
#include "JsonDocument.h"
#include "ModelFormat.h"

#include <new>
#include <string>
#include <utility>

namespace kawm::demo {
namespace {

std::variant<ModelDescription, ModelError> describe(std::string_view bytes, bool padded,
                                                    std::string_view fileName,
                                                    LoadProgress const& progress) {
    try {
        ModelFormat const format = recogniseFormat(bytes, fileName);
        if (format == ModelFormat::gltf) {
            return readGltf(bytes, std::string(fileName), progress);
        }
        if (format == ModelFormat::glb) {
            return readGlb(bytes, std::string(fileName), progress);
        }
        if (format == ModelFormat::ifc) {
            return ifc::readIfc(bytes, fileName, progress);
        }
        if (progress) {
            progress(LoadStage::parsing, 0, bytes.size());
        }
        JsonDocument const document(bytes, padded, std::string(fileName));
        if (progress) {
            progress(LoadStage::parsing, bytes.size(), bytes.size());
        }
        return ModelDescription::fromJson(document, progress);
    } catch (ModelError const& error) {
        return error;
    }
}

std::variant<std::unique_ptr<Model>, ModelError>
build(std::variant<ModelDescription, ModelError> described, std::string_view fileName,
      LoadProgress const& progress) {
    if (auto* const error = std::get_if<ModelError>(&described)) {
        return std::move(*error);
    }
    try {
        return std::make_unique<Model>(std::move(std::get<ModelDescription>(described)), progress);
    } catch (std::bad_alloc const&) {
        throw;
    } catch (std::exception const& error) {
        // A valid description builds; this is a fault of the demo, reported as such.
        return ModelError(std::string(fileName), 0, 0, {},
                          std::string("the model could not be built: ") + error.what());
    }
}

} // namespace

std::variant<ModelDescription, ModelError>
describeModel(std::string_view bytes, std::string_view fileName, LoadProgress const& progress) {
    return describe(bytes, false, fileName, progress);
}

std::variant<ModelDescription, ModelError>
describeModel(ModelText const& text, std::string_view fileName, LoadProgress const& progress) {
    return describe(text.view(), true, fileName, progress);
}

std::variant<std::unique_ptr<Model>, ModelError>
buildModel(ModelDescription description, std::string_view fileName, LoadProgress const& progress) {
    return build(std::move(description), fileName, progress);
}

std::variant<std::unique_ptr<Model>, ModelError>
loadModel(std::string_view bytes, std::string_view fileName, LoadProgress const& progress) {
    return build(describeModel(bytes, fileName, progress), fileName, progress);
}

std::variant<std::unique_ptr<Model>, ModelError>
loadModel(ModelText&& text, std::string_view fileName, LoadProgress const& progress) {
    auto described = describeModel(text, fileName, progress);
    text.release();
    return build(std::move(described), fileName, progress);
}

} // namespace kawm::demo
