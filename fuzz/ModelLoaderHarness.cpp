#include "ModelLoaderHarness.h"

#include "JsonReport.h"
#include "KaWmInit.h"
#include "ModelLoader.h"
#include "ModuleReport.h"
#include "TextReport.h"

#include <algorithm>
#include <exception>
#include <sstream>
#include <string_view>
#include <variant>

namespace loader_harness {
namespace {

using kawm::demo::Model;
using kawm::demo::ModelDescription;
using kawm::demo::ModelError;
namespace module_report = kawm::demo::module_report;
namespace text_report = kawm::demo::text_report;

} // namespace

std::string errorShapeFault(ModelError const& error, std::string_view file, std::string_view text) {
    std::string_view const line = error.what();
    if (line.size() > ModelError::maxLineLength) {
        return "a line of " + std::to_string(line.size()) + " bytes";
    }
    if (std::any_of(line.begin(), line.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
        return "a control character";
    }
    std::string expected = ModelError::printable(file, ModelError::maxFileLength);
    if (!line.starts_with(expected + ":")) {
        return "no file name";
    }
    auto const lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    if (error.line() > lines) {
        return "line " + std::to_string(error.line()) + " of " + std::to_string(lines);
    }
    if (error.column() > 0 && (error.line() == 0 || !error.pointer().empty())) {
        return "a column without a line, or with a pointer";
    }
    bool const value = !error.pointer().empty();
    if (value && (error.line() == 0 || !error.pointer().starts_with('/'))) {
        return "a value's error without its line, or a pointer that is none";
    }
    if (error.message().empty()) {
        return "no message";
    }
    if (error.line() > 0) {
        expected += ':' + std::to_string(error.line());
    }
    if (error.column() > 0) {
        expected += ':' + std::to_string(error.column());
    }
    expected += ": ";
    if (value) {
        expected +=
            "at " + ModelError::printable(error.pointer(), ModelError::maxPointerLength) + ": ";
    }
    expected += ModelError::printable(error.message(), ModelError::maxMessageLength);
    return line == expected ? std::string() : "not FILE:LINE: at POINTER: MESSAGE";
}

LoadReport loadAndReport(std::span<std::uint8_t const> bytes, std::string_view fileName) {
    static module_report::Startup const startup = [] {
        kaWmInit();
        return module_report::startup();
    }();
    std::string_view const text(reinterpret_cast<char const*>(bytes.data()), bytes.size());
    LoadReport report;
    try {
        auto described = kawm::demo::describeModel(text, fileName);
        if (auto const* const error = std::get_if<ModelError>(&described)) {
            if (std::string const fault = errorShapeFault(*error, fileName, text); !fault.empty()) {
                report.finding = "an unclear error (" + fault + "): " + error->what();
            }
            return report;
        }
        std::unique_ptr<Model> model;
        try {
            model = std::make_unique<Model>(std::move(std::get<ModelDescription>(described)));
        } catch (std::exception const& error) {
            report.finding = std::string("a valid model the builder refuses: ") + error.what();
            return report;
        }
        report.model = true;
        // The summary first: the full report's re-creation changes the model.
        text_report::Program const program{"kawm-demo", "fuzz"};
        std::ostringstream summary;
        text_report::summary(summary, program, *model, module_report::summary(*model, true),
                             nullptr);
        if (summary.view().empty()) {
            report.finding = "an empty summary";
        }
        std::ostringstream json;
        kawm::demo::JsonWriter writer(json, kawm::demo::JsonWriter::Layout::line);
        kawm::demo::json_report::summary(writer, program, *model,
                                         module_report::summary(*model, false), nullptr);
        writer.endDocument();
        writer.flush();
        if (json.view().empty()) {
            report.finding = "an empty JSON summary";
        }
        std::ostringstream full;
        text_report::full(full, program, startup, *model);
        if (full.view().empty()) {
            report.finding = "an empty report";
        }
    } catch (std::exception const& error) {
        report.finding = std::string("an exception: ") + error.what();
    }
    return report;
}

} // namespace loader_harness
