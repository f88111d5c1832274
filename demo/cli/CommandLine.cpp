#include "CommandLine.h"

#include "ModelError.h"
#include "ModelFile.h"
#include "OptionValue.h"

#include <CLI/CLI.hpp>

#include <array>
#include <ostream>
#include <string_view>

namespace kawm::demo::cli {
namespace {

constexpr char const* description =
    "Runs the KaWm module inside a small host on a model, the example plant unless --model "
    "names one, and prints what the module answers.";

// A validator that reads its value with `read` and leaves it as decimal digits.
template <class Read>
CLI::Validator number(Read read, std::string what) {
    return CLI::Validator(
        [read, what](std::string& value) {
            std::optional<std::uint64_t> const number = read(value);
            if (!number) {
                return ModelError::quote(value) + " is not " + what;
            }
            value = std::to_string(*number);
            return std::string();
        },
        "");
}

void addOptions(CLI::App& app, Options& o) {
    app.add_option("--model", o.modelFile,
                   "The model file to report on (docs/model-format.md), - for standard input")
        ->option_text("FILE");
    app.add_option("--format", o.format,
                   "The report as text, for a person, or as JSON; or the model drawn: svg, a "
                   "plan and an elevation, dot, its structure for Graphviz, or html, a page to "
                   "explore it in a browser; with --generate, ifc: an IFC file in place of a "
                   "model file")
        ->check(CLI::IsMember({"text", "json", "svg", "dot", "html", "ifc"}))
        ->option_text("text|json|svg|dot|html|ifc");
    app.add_flag("--summary", o.summary,
                 "Counts of the model and the load's figures, not the full report (the default "
                 "past 1000 objects)");
    app.add_flag("--domains", o.domains,
                 "The summary, with the objects of every domain (a summary lists none)");
    app.add_flag("--full", o.full, "The full report, whatever the model's size");
    app.add_option("--object", o.objectKeys,
                   "Report on the object with this database key only; repeatable; a picture "
                   "highlights one, its attachment ancestors and its descendants")
        ->option_text("KEY")
        ->allow_extra_args(false);
    app.add_option("--objects", o.keysFile,
                   "Answer for every key of FILE, one a line (- for standard input), with one "
                   "JSON line each")
        ->option_text("FILE");
    app.add_flag("--quiet", o.quiet, "No progress line on a terminal");
    app.add_flag("--progress", o.progress, "A progress line on standard error, terminal or not");
    app.add_option("--max-model-size", o.maxModelSize,
                   "Refuse a model file larger than this, in bytes or with a unit of 1024 bytes' "
                   "powers: 512MiB, 4GiB (the default and the most read)")
        ->transform(number(option_value::size,
                           "a size: bytes, or a number and a unit (KiB, MiB, GiB, ...), within "
                           "16 EiB"))
        ->option_text("SIZE");
    app.add_option("--generate", o.generate,
                   "Write a generated model of N objects to standard output, and nothing else")
        ->transform(number(option_value::count, "a count: 0 to 18446744073709551615"))
        ->option_text("N");
    app.add_option("--seed", o.seed, "The seed of --generate: the same seed, the same model")
        ->transform(number(option_value::count, "a seed: 0 to 18446744073709551615"))
        ->option_text("S");
    app.set_version_flag("--version", std::string("kawm-demo ") + KAWM_DEMO_VERSION);
    app.footer(exitStatusHelp);
}

// Two options of which either may be given, not both. An option is named by itself, or with
// the one value that contradicts the other ("--format svg", "--model -").
struct Exclusion {
    std::string_view first;
    std::string_view second;
};

constexpr std::array exclusions{
    Exclusion{"--summary", "--full"},
    Exclusion{"--domains", "--full"},
    Exclusion{"--domains", "--object"},
    Exclusion{"--domains", "--objects"},
    Exclusion{"--summary", "--object"},
    Exclusion{"--summary", "--objects"},
    Exclusion{"--full", "--object"},
    Exclusion{"--full", "--objects"},
    Exclusion{"--object", "--objects"},
    Exclusion{"--quiet", "--progress"},
    // a picture shows the model, and neither sums it up nor reports it in full
    Exclusion{"--summary", "--format svg"},
    Exclusion{"--summary", "--format dot"},
    Exclusion{"--summary", "--format html"},
    Exclusion{"--full", "--format svg"},
    Exclusion{"--full", "--format dot"},
    Exclusion{"--full", "--format html"},
    Exclusion{"--domains", "--format svg"},
    Exclusion{"--domains", "--format dot"},
    Exclusion{"--domains", "--format html"},
    // --generate writes a model and nothing else
    Exclusion{"--generate", "--model"},
    Exclusion{"--generate", "--format text"},
    Exclusion{"--generate", "--format json"},
    Exclusion{"--generate", "--format svg"},
    Exclusion{"--generate", "--format dot"},
    Exclusion{"--generate", "--format html"},
    Exclusion{"--generate", "--object"},
    Exclusion{"--generate", "--objects"},
    Exclusion{"--generate", "--summary"},
    Exclusion{"--generate", "--domains"},
    Exclusion{"--generate", "--full"},
    Exclusion{"--generate", "--max-model-size"},
    Exclusion{"--generate", "--progress"},
    // one standard input
    Exclusion{"--model -", "--objects -"},
};

// The first contradiction of the options given, in the words of a message; empty for none.
std::string contradiction(CLI::App const& app, Options const& o) {
    auto const given = [&](std::string_view option) {
        std::size_t const blank = option.find(' ');
        std::string const name(option.substr(0, blank));
        if (app.count(name) == 0) {
            return false;
        }
        if (blank == std::string_view::npos) {
            return true;
        }
        std::string_view const value = option.substr(blank + 1);
        return name == "--format"  ? o.format == value
               : name == "--model" ? o.modelFile == value
                                   : o.keysFile == value;
    };
    for (Exclusion const& pair : exclusions) {
        if (given(pair.first) && given(pair.second)) {
            return std::string(pair.first) + " excludes " + std::string(pair.second);
        }
    }
    if (app.count("--seed") > 0 && !o.generate) {
        return "--seed requires --generate";
    }
    if (o.format == "ifc" && !o.generate) {
        return "--format ifc requires --generate";
    }
    if ((o.format == "svg" || o.format == "dot" || o.format == "html") && o.objectKeys.size() > 1) {
        return "--object: a picture highlights one object";
    }
    return {};
}

} // namespace

std::variant<Options, ExitStatus> parseCommandLine(int argc, char const* const* argv,
                                                   std::ostream& out, std::ostream& err) {
    CLI::App app(description, "kawm-demo");
    Options o;
    o.maxModelSize = defaultMaxModelSize;
    addOptions(app, o);
    app.failure_message([](CLI::App const*, CLI::Error const& error) {
        return std::string("kawm-demo: ") + error.what() + " (see kawm-demo --help)\n";
    });
    try {
        app.parse(argc, argv);
    } catch (CLI::ParseError const& error) {
        if (app.exit(error, out, err) != 0) {
            return ExitStatus::usage;
        }
        out.flush();
        if (!out) {
            err << "kawm-demo: cannot write the "
                << (error.get_name() == "CallForVersion" ? "version" : "help") << '\n';
            return ExitStatus::failure;
        }
        return ExitStatus::success;
    }
    if (std::string const fault = contradiction(app, o); !fault.empty()) {
        err << "kawm-demo: " << fault << " (see kawm-demo --help)\n";
        return ExitStatus::usage;
    }
    o.summary = o.summary || o.domains;
    return o;
}

} // namespace kawm::demo::cli
