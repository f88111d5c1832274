#include "Report.h"

#include "HtmlPage.h"
#include "JsonReport.h"
#include "JsonWriter.h"
#include "KeyLines.h"
#include "Model.h"
#include "ModelError.h"
#include "ObjectLines.h"
#include "Output.h"
#include "Picture.h"
#include "TerminalProgress.h"
#include "TextReport.h"

#include <iostream>
#include <optional>
#include <vector>

namespace kawm::demo::cli::report {
namespace {

// The most objects a model may have for the full report to be the default, not the summary.
constexpr std::size_t fullReportObjects = 1000;

constexpr json_report::Program program{"kawm-demo", KAWM_DEMO_VERSION};

// A name from the command line, fit to stand in a message.
std::string printable(std::string const& name) {
    return ModelError::printable(name, ModelError::maxFileLength);
}

// The progress line is blanked before the output is written where both would reach the same
// terminal; elsewhere it shows the output's progress too.
void beforeWriting(Loaded const& loaded) {
    if (TerminalProgress::sharesStandardOutput()) {
        loaded.progress.finish();
    }
}

// The model objects that --object names, all found before anything is written; none, the error
// said, when a key names no object.
std::optional<std::vector<KaObj const*>> named(Options const& o, Loaded const& loaded) {
    std::vector<KaObj const*> objects;
    for (std::string const& key : o.objectKeys) {
        KaObj const* const obj = module_report::findObject(loaded.model, key);
        if (obj == nullptr) {
            loaded.progress.finish();
            std::cerr << "kawm-demo: --object: no model object " << ModelError::quote(key) << " in "
                      << printable(loaded.name) << '\n';
            return std::nullopt;
        }
        objects.push_back(obj);
    }
    return objects;
}

// The picture that --format asks for, about the object that --object names.
ExitStatus draw(Options const& o, Loaded const& loaded) {
    loaded.progress.finish();
    auto const focus = named(o, loaded);
    if (!focus) {
        return ExitStatus::unknownKey;
    }
    KaObj const* const object = focus->empty() ? nullptr : focus->front();
    if (o.format == "html") {
        html_page::write(std::cout, loaded.model, program, object);
    } else {
        picture::draw(std::cout, loaded.model, o.format, object);
    }
    return output::flushed();
}

// The answers for the keys of --object, each in turn: in JSON one document, or for several one
// a line.
ExitStatus objects(Options const& o, Loaded const& loaded) {
    auto const objects = named(o, loaded);
    if (!objects) {
        return ExitStatus::unknownKey;
    }
    beforeWriting(loaded);
    if (o.format == "json") {
        // several documents are JSON Lines, one a line
        JsonWriter out(std::cout, objects->size() > 1 ? JsonWriter::Layout::line
                                                      : JsonWriter::Layout::indented);
        for (KaObj const* const obj : *objects) {
            json_report::object(out, program, loaded.model, *obj, nullptr);
            out.endDocument();
        }
    } else {
        for (std::size_t i = 0; i < objects->size(); ++i) {
            std::cout << (i == 0 ? "" : "\n");
            text_report::object(std::cout, program, loaded.model, *(*objects)[i], nullptr);
        }
    }
    loaded.progress.finish();
    return output::flushed();
}

ExitStatus summary(Options const& o, Loaded const& loaded) {
    module_report::Summary const summary =
        module_report::summary(loaded.model, o.domains, loaded.progress.stages());
    json_report::Load const load{loaded.bytes, loaded.model.objects().size(),
                                 loaded.progress.times()};
    loaded.progress.finish();
    if (o.format == "json") {
        JsonWriter out(std::cout, JsonWriter::Layout::indented);
        json_report::summary(out, program, loaded.model, summary, &load);
        out.endDocument();
        return output::flushed();
    }
    text_report::summary(std::cout, program, loaded.model, summary, &load);
    if (!o.summary) {
        std::cout << "\n   A model of more than " << fullReportObjects
                  << " objects is summed up; --full gives the full report.\n";
    }
    return output::flushed();
}

ExitStatus full(Options const& o, module_report::Startup const& startup, Loaded const& loaded) {
    beforeWriting(loaded);
    if (o.format == "json") {
        JsonWriter out(std::cout, JsonWriter::Layout::indented);
        json_report::full(out, program, startup, loaded.model, loaded.progress.stages());
        out.endDocument();
    } else {
        text_report::full(std::cout, program, startup, loaded.model, loaded.progress.stages());
    }
    loaded.progress.finish();
    return output::flushed();
}

} // namespace

ExitStatus keys(std::istream& keys, std::string const& keysName, Loaded const& loaded) {
    beforeWriting(loaded);
    KeyLines lines(keys);
    auto const [answered, unknown] =
        object_lines::answer(lines, loaded.model, program, std::cout, loaded.progress.stages());
    loaded.progress.finish();
    if (ExitStatus const status = output::flushed(); status != ExitStatus::success) {
        return status;
    }
    std::string const name = keysName == "-" ? standardInputName : printable(keysName);
    if (lines.tooLong()) {
        std::cerr << "kawm-demo: --objects: line " << lines.line() << " of " << name
                  << " is longer than any key (" << KeyLines::maxLength << " bytes)\n";
        return ExitStatus::usage;
    }
    if (keys.bad()) {
        std::cerr << "kawm-demo: --objects: cannot read " << name << '\n';
        return ExitStatus::usage;
    }
    if (unknown > 0) {
        std::cerr << "kawm-demo: --objects: " << unknown << " of " << answered
                  << " keys name no model object in " << printable(loaded.name) << '\n';
        return ExitStatus::unknownKey;
    }
    return ExitStatus::success;
}

ExitStatus model(Options const& o, module_report::Startup const& startup, Loaded const& loaded) {
    if (picture::isFormat(o.format) || o.format == "html") {
        return draw(o, loaded);
    }
    if (!o.objectKeys.empty()) {
        return objects(o, loaded);
    }
    if (o.summary || (!o.full && loaded.model.objects().size() > fullReportObjects)) {
        return summary(o, loaded);
    }
    return full(o, startup, loaded);
}

} // namespace kawm::demo::cli::report
