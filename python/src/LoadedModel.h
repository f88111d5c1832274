/// \file
/// LoadedModel: a built model, shared by every Python object that refers into it.
#pragma once

#include "Model.h"
#include "ModelText.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace kawm::python {

/// A model read, validated and built by the loader that kawm-demo uses, for the Python
/// package. Every Python object that refers into the model (objects, domains, instance
/// managers, key handles) holds a shared pointer to it, so that the model, its database and its
/// world objects live until the last of them is gone, whatever the order in which they go.
///
/// The functions that make one are called without the interpreter's lock: they read and
/// validate without any lock and build under hostLock. They throw demo::ModelError, whose text
/// is the line kawm-demo prints for the same file.
class LoadedModel {
public:
    /// The model file at `path`, in any format the loader reads, of at most `maxBytes` bytes;
    /// errors name the file as `path` gives it.
    [[nodiscard]] static std::shared_ptr<LoadedModel> load(std::filesystem::path const& path,
                                                           std::uint64_t maxBytes);
    /// The model file whose bytes are `text`; errors name it `name`.
    [[nodiscard]] static std::shared_ptr<LoadedModel> fromText(std::string const& text,
                                                               std::string name);
    /// The model that `kawm-demo --generate objects --seed seed` writes.
    [[nodiscard]] static std::shared_ptr<LoadedModel> generate(std::uint64_t objects,
                                                               std::uint64_t seed);

    LoadedModel(LoadedModel const&) = delete;
    LoadedModel& operator=(LoadedModel const&) = delete;
    /// Deletes the model under hostLock.
    ~LoadedModel();

    /// The model. Asking the host or the module anything about it takes hostLock.
    [[nodiscard]] demo::Model& model() const noexcept { return *model_; }
    /// The name the model was loaded under: the path as given, or the name of its text.
    [[nodiscard]] std::string const& name() const noexcept { return name_; }

private:
    LoadedModel(std::unique_ptr<demo::Model> model, std::string name) noexcept;

    /// Describes `text` and builds the description.
    static std::shared_ptr<LoadedModel> build(demo::ModelText const& text, std::string name);

    std::unique_ptr<demo::Model> model_;
    std::string name_;
};

} // namespace kawm::python
