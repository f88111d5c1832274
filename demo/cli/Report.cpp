#include "Report.h"

#include "KeyLines.h"
#include "Model.h"
#include "ModelError.h"
#include "ObjectLines.h"
#include "Output.h"
#include "Picture.h"
#include "TerminalProgress.h"
#include "TextReport.h"

#include <iostream>

namespace kawm::demo::cli::report {
namespace {

// The most objects a model may have for the full report to be the default, not the summary.
constexpr std::size_t fullReportObjects = 1000;

// A name from the command line, fit to stand in a message.
std::string printable(std::string const& name) {
    return ModelError::printable(name, ModelError::maxFileLength);
}

// The members that begin every report.
Json header() {
    return Json{
        {"format", "kawm-report/1"}, {"program", "kawm-demo"}, {"version", KAWM_DEMO_VERSION}};
}

// The header's members, then `report`'s.
Json withHeader(Json report) {
    return module_report::joined(header(), std::move(report));
}

ExitStatus noObject(std::string const& key, Loaded const& loaded) {
    loaded.progress.finish();
    std::cerr << "kawm-demo: --object: no model object " << ModelError::quote(key) << " in "
              << printable(loaded.name) << '\n';
    return ExitStatus::unknownKey;
}

// The picture that --format asks for, about the object that --object names.
ExitStatus draw(Options const& o, Loaded const& loaded) {
    loaded.progress.finish();
    KaObj const* focus = nullptr;
    if (!o.objectKeys.empty()) {
        focus = module_report::findObject(loaded.model, o.objectKeys.front());
        if (focus == nullptr) {
            return noObject(o.objectKeys.front(), loaded);
        }
    }
    return output::print(picture::draw(loaded.model, o.format, focus));
}

// The answers for the keys of --object, each in turn.
ExitStatus objects(Options const& o, Loaded const& loaded) {
    bool const json = o.format == "json";
    std::string out;
    for (std::string const& key : o.objectKeys) {
        Json const document = object_lines::document(loaded.model, header(), key);
        if (document.is_null()) {
            return noObject(key, loaded);
        }
        out += json ? document.dump(2) + '\n'
                    : (out.empty() ? "" : "\n") + text_report::object(document);
    }
    loaded.progress.finish();
    return output::print(out);
}

ExitStatus summary(Options const& o, Loaded const& loaded) {
    bool const json = o.format == "json";
    Json summary = withHeader(module_report::summary(loaded.model, loaded.progress.stages()));
    summary["load"] =
        module_report::load(loaded.bytes, loaded.model.objects().size(), loaded.progress.times());
    std::string out = json ? summary.dump(2) + '\n' : text_report::summary(summary);
    if (!json && !o.summary) {
        out += "\n   A model of more than " + std::to_string(fullReportObjects) +
               " objects is summed up; --full gives the full report.\n";
    }
    loaded.progress.finish();
    return output::print(out);
}

ExitStatus full(Options const& o, Json startup, Loaded const& loaded) {
    Json const full =
        withHeader(module_report::full(std::move(startup), loaded.model, loaded.progress.stages()));
    std::string const out = o.format == "json" ? full.dump(2) + '\n' : text_report::full(full);
    loaded.progress.finish();
    return output::print(out);
}

} // namespace

ExitStatus keys(std::istream& keys, std::string const& keysName, Loaded const& loaded) {
    if (TerminalProgress::sharesStandardOutput()) {
        loaded.progress.finish();
    }
    KeyLines lines(keys);
    auto const [answered, unknown] =
        object_lines::answer(lines, loaded.model, header(), std::cout, loaded.progress.stages());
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
        return ExitStatus::failure;
    }
    if (unknown > 0) {
        std::cerr << "kawm-demo: --objects: " << unknown << " of " << answered
                  << " keys name no model object in " << printable(loaded.name) << '\n';
        return ExitStatus::unknownKey;
    }
    return ExitStatus::success;
}

ExitStatus model(Options const& o, Json startup, Loaded const& loaded) {
    if (picture::isFormat(o.format)) {
        return draw(o, loaded);
    }
    if (!o.objectKeys.empty()) {
        return objects(o, loaded);
    }
    if (o.summary || (!o.full && loaded.model.objects().size() > fullReportObjects)) {
        return summary(o, loaded);
    }
    return full(o, std::move(startup), loaded);
}

} // namespace kawm::demo::cli::report
