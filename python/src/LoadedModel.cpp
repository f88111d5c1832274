#include "LoadedModel.h"

#include "HostLock.h"
#include "ModelFile.h"
#include "ModelGenerator.h"
#include "ModelLoader.h"
#include "VoObjLocationUpdatesCache.h"

#include <sstream>
#include <utility>
#include <variant>

namespace kawm::python {

std::mutex& hostLock() noexcept {
    static std::mutex lock;
    return lock;
}

LoadedModel::LoadedModel(std::unique_ptr<demo::Model> model, std::string name) noexcept
    : model_(std::move(model))
    , name_(std::move(name)) {}

LoadedModel::~LoadedModel() {
    HostGuard const guard(hostLock());
    model_.reset();
}

std::shared_ptr<LoadedModel> LoadedModel::build(demo::ModelText const& text, std::string name) {
    auto described = demo::describeModel(text, name);
    if (auto* const error = std::get_if<demo::ModelError>(&described)) {
        throw std::move(*error);
    }
    HostGuard const guard(hostLock());
    auto built = demo::buildModel(std::move(std::get<demo::ModelDescription>(described)), name);
    if (auto* const error = std::get_if<demo::ModelError>(&built)) {
        throw std::move(*error);
    }
    // The moves of building concern no one, as in kawm-demo.
    VoObjLocationUpdatesCache::drain();
    return std::shared_ptr<LoadedModel>(
        new LoadedModel(std::move(std::get<std::unique_ptr<demo::Model>>(built)), std::move(name)));
}

std::shared_ptr<LoadedModel> LoadedModel::load(std::filesystem::path const& path,
                                               std::uint64_t maxBytes) {
    auto read = demo::readModelFile(path.string(), maxBytes);
    if (auto* const error = std::get_if<demo::ModelError>(&read)) {
        throw std::move(*error);
    }
    return build(std::get<demo::ModelText>(read), path.string());
}

std::shared_ptr<LoadedModel> LoadedModel::fromText(std::string const& text, std::string name) {
    return build(demo::ModelText(text), std::move(name));
}

std::shared_ptr<LoadedModel> LoadedModel::generate(std::uint64_t objects, std::uint64_t seed) {
    std::ostringstream text;
    demo::ModelGenerator(objects, seed).write(text);
    return build(demo::ModelText(text.view()), "<generated: " + std::to_string(objects) +
                                                   " objects, seed " + std::to_string(seed) + ">");
}

} // namespace kawm::python
