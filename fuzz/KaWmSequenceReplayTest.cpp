// Operation sequences against the reference model: the corpus in the tree, then seeded random
// sequences; each must end without finding.
#include "SequenceHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <vector>

namespace {

struct Figures {
    std::size_t sequences = 0;
    std::size_t operations = 0;
    std::size_t findings = 0;
};

void replay(std::vector<std::uint8_t> const& bytes, std::string const& name, Figures& figures) {
    sequence_harness::SequenceReport const report = sequence_harness::runSequence(bytes);
    ++figures.sequences;
    figures.operations += report.operations;
    figures.findings += report.findings.size();
    for (std::string const& finding : report.findings) {
        ADD_FAILURE() << name << ": " << finding;
    }
}

void print(char const* what, Figures const& figures) {
    std::cout << "fuzz: " << what << ": " << figures.sequences << " sequences, "
              << figures.operations << " operations, " << figures.findings << " findings\n";
}

TEST(SequenceReplay, CorpusAgreesWithTheReferenceModel) {
    Figures figures;
    std::vector<std::filesystem::path> files;
    for (auto const& entry : std::filesystem::directory_iterator(KAWM_SEQUENCE_CORPUS)) {
        files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << "no corpus in " << KAWM_SEQUENCE_CORPUS;
    for (auto const& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::vector<std::uint8_t> const bytes{std::istreambuf_iterator<char>(in), {}};
        replay(bytes, file.filename().string(), figures);
    }
    print("corpus", figures);
}

TEST(SequenceReplay, SeededRandomSequencesAgreeWithTheReferenceModel) {
    // KAWM_FUZZ_SEQUENCES sets how many; the default runs in a few seconds.
    char const* const setting = std::getenv("KAWM_FUZZ_SEQUENCES");
    std::size_t const count = setting != nullptr ? std::strtoul(setting, nullptr, 10) : 150;
    Figures figures;
    for (std::size_t seed = 1; seed <= count; ++seed) {
        std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
        std::vector<std::uint8_t> bytes(std::uniform_int_distribution<std::size_t>(8, 480)(random));
        for (std::uint8_t& byte : bytes) {
            byte = static_cast<std::uint8_t>(random());
        }
        replay(bytes, "seed " + std::to_string(seed), figures);
    }
    print("seeded", figures);
}

} // namespace
