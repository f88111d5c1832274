// The demo's model loader on its example and test models, glTF assets among them, on mutations
// of them and on random bytes: each gives a report or one clear error.
#include "ModelLoaderHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <sstream>
#include <vector>

namespace {

using kawm::demo::ModelError;
using loader_harness::errorShapeFault;

using Bytes = std::vector<std::uint8_t>;

struct Figures {
    std::size_t inputs = 0;
    std::size_t models = 0;
    std::size_t findings = 0;
};

// The name a seed's bytes are loaded under: its extension tells the loader the format where the
// content leaves it open, as a mutation may.
std::string loadedName(std::string const& seed) {
    std::string const extension = std::filesystem::path(seed).extension().string();
    return extension == ".gltf" || extension == ".glb" || extension == ".ifc" ? "input" + extension
                                                                              : "input.json";
}

void load(Bytes const& bytes, std::string const& name, Figures& figures) {
    loader_harness::LoadReport const report =
        loader_harness::loadAndReport(bytes, loadedName(name));
    ++figures.inputs;
    figures.models += report.model ? 1 : 0;
    if (!report.finding.empty()) {
        ++figures.findings;
        ADD_FAILURE() << name << ": " << report.finding;
    }
}

// The model files of the demo, of its tests and of this folder's corpus, and the public glTF
// files where they are at hand; not the glTF validator's reports beside its files.
std::vector<std::pair<std::string, Bytes>> seeds() {
    std::vector<std::pair<std::string, Bytes>> files;
    std::istringstream folders(KAWM_MODEL_CORPORA);
    for (std::string folder; std::getline(folders, folder, '|');) {
        if (!std::filesystem::is_directory(folder)) {
            continue;
        }
        for (auto const& entry : std::filesystem::directory_iterator(folder)) {
            if (!entry.is_regular_file() || entry.path().string().ends_with(".report.json")) {
                continue;
            }
            std::ifstream in(entry.path(), std::ios::binary);
            files.emplace_back(entry.path().filename().string(),
                               Bytes{std::istreambuf_iterator<char>(in), {}});
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

void print(char const* what, Figures const& figures) {
    std::cout << "fuzz-loader: " << what << ": " << figures.inputs << " inputs, " << figures.models
              << " reports, " << figures.inputs - figures.models << " errors, " << figures.findings
              << " findings\n";
}

// The shape check refuses each way an error line can go wrong.
TEST(ModelLoaderHarness, ErrorShapeFaultRefusesEveryMisshapenError) {
    std::string_view const text = "{\n}\n";
    struct Case {
        ModelError error;
        bool fine;
    };
    for (Case const& c : {
             Case{ModelError("f.json", 2, 0, "/objects", "missing"), true},
             Case{ModelError("f.json", 1, 3, "", "syntax"), true},
             Case{ModelError("f.json", 0, 0, "", "cannot open"), true},
             Case{ModelError("f.json", 1, 0, "", "at the root"), true},
             Case{ModelError("g.json", 1, 0, "/a", "another file"), false},
             Case{ModelError("f.json", 4, 0, "/a", "beyond the text"), false},
             Case{ModelError("f.json", 0, 0, "/a", "a value without its line"), false},
             Case{ModelError("f.json", 1, 0, "a", "no pointer"), false},
             Case{ModelError("f.json", 0, 2, "", "a column without a line"), false},
             Case{ModelError("f.json", 1, 2, "/a", "a column with a pointer"), false},
             Case{ModelError("f.json", 1, 0, "/a", ""), false},
         }) {
        EXPECT_EQ(errorShapeFault(c.error, "f.json", text).empty(), c.fine) << c.error.what();
    }
}

TEST(ModelLoaderReplay, EveryCorpusFileGivesAReportOrOneClearError) {
    Figures figures;
    auto const files = seeds();
    ASSERT_FALSE(files.empty());
    for (auto const& [name, bytes] : files) {
        load(bytes, name, figures);
    }
    EXPECT_GT(figures.models, 0U) << "no corpus file gives a model";
    print("corpus", figures);
}

TEST(ModelLoaderReplay, MutatedAndRandomBytesGiveAReportOrOneClearError) {
    // KAWM_FUZZ_SEQUENCES sets how many mutations of each file, and random inputs, are tried.
    char const* const setting = std::getenv("KAWM_FUZZ_SEQUENCES");
    std::size_t const count = setting != nullptr ? std::strtoul(setting, nullptr, 10) : 150;
    Figures figures;
    std::mt19937 random(20261222);
    auto const pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    for (auto const& [name, original] : seeds()) {
        for (std::size_t i = 0; i < count; ++i) {
            Bytes bytes = original;
            for (std::size_t edits = pick(4) + 1; edits > 0 && !bytes.empty(); --edits) {
                std::size_t const at = pick(bytes.size());
                switch (pick(4)) {
                case 0:
                    bytes[at] = static_cast<std::uint8_t>(random());
                    break;
                case 1:
                    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at));
                    break;
                case 2:
                    bytes.resize(at);
                    break;
                default:
                    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                 bytes[pick(bytes.size())]);
                    break;
                }
            }
            load(bytes, name + " mutated", figures);
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        Bytes bytes(pick(200));
        for (std::uint8_t& byte : bytes) {
            byte = static_cast<std::uint8_t>(random());
        }
        load(bytes, "random bytes", figures);
    }
    print("mutated", figures);
}

} // namespace
