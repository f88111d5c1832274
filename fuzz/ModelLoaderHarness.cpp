#include "ModelLoaderHarness.h"

#include "KaWmInit.h"
#include "ModelLoader.h"
#include "ModuleReport.h"
#include "TextReport.h"

#include <exception>
#include <string_view>
#include <variant>

namespace {

constexpr std::string_view fileName = "input.json";

} // namespace

LoadReport loadAndReport(std::span<std::uint8_t const> bytes) {
    static ModuleReport::Json const startup = [] {
        kaWmInit();
        return ModuleReport::startup();
    }();
    LoadReport report;
    try {
        auto loaded = loadModel(
            std::string_view(reinterpret_cast<char const*>(bytes.data()), bytes.size()), fileName);
        if (auto const* const error = std::get_if<ModelError>(&loaded)) {
            std::string_view const text = error->what();
            if (!text.starts_with(std::string(fileName) + ":") || error->message().empty()) {
                report.finding = "an unclear error: " + std::string(text);
            }
            return report;
        }
        report.model = true;
        Model& model = *std::get<std::unique_ptr<Model>>(loaded);
        // The summary first: the full report's re-creation changes the model.
        ModuleReport::Json summary{
            {"program", "kawm-demo"}, {"version", "fuzz"}, {"load", nullptr}};
        summary.update(ModuleReport::summary(model));
        if (TextReport::summary(summary).empty()) {
            report.finding = "an empty summary";
        }
        ModuleReport::Json full{{"program", "kawm-demo"}, {"version", "fuzz"}};
        full.update(ModuleReport::full(startup, model));
        if (TextReport::full(full).empty()) {
            report.finding = "an empty report";
        }
    } catch (std::exception const& error) {
        report.finding = std::string("an exception: ") + error.what();
    }
    return report;
}
