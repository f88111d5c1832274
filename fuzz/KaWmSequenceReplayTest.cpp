// Operation sequences against the reference model: the corpus in the tree, then seeded random
// sequences; each must end without finding.
#include "SequenceDecoder.h"
#include "SequenceHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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

// The codes are fixed: a byte names the operation of its value modulo 32 whatever operations are
// added, and a code past them names none.
TEST(SequenceDecoder, AnOperationByteNamesTheSameOperationForGood) {
    using namespace sequence_harness;
    struct Case {
        std::uint8_t byte;
        int op;
    };
    Case const cases[] = {{0, create},      {5, attach},     {14, strangerPutIn},
                          {32 + 5, attach}, {224 + 9, join}, {255, 31},
                          {15, 15}};
    for (Case const& c : cases) {
        std::vector<Step> const steps = decode(std::vector<std::uint8_t>{c.byte, 1, 2, 3, 4}, 1);
        ASSERT_EQ(steps.size(), 1U);
        EXPECT_EQ(steps[0].op, c.op) << int{c.byte};
        EXPECT_EQ(steps[0].known(), c.op < opCount) << int{c.byte};
        EXPECT_EQ(steps[0].args[1], 2);
    }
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
        // A code that names no operation yet would name the next operation added.
        for (sequence_harness::Step const& step :
             sequence_harness::decode(bytes, sequence_harness::maxOperations)) {
            EXPECT_TRUE(step.known()) << file.filename().string() << ": operation code " << step.op
                                      << " names no operation; give the step a code "
                                      << "below " << sequence_harness::opCount;
        }
        replay(bytes, file.filename().string(), figures);
    }
    print("corpus", figures);
}

// Random bytes, or a crowded sequence: n1 to n3 made logical collections and n0 a part, then
// steps on those four nodes only, joins and re-creations the most frequent, each step making a
// part, a collection, a scope or a logical collection at an invertible location, so that the
// steps meet the same objects again: logical collections shared, attachments and holdings
// entangled, objects in them re-created.
std::vector<std::uint8_t> randomSequence(std::mt19937& random, bool crowded) {
    std::size_t const length = std::uniform_int_distribution<std::size_t>(8, 480)(random);
    std::vector<std::uint8_t> bytes;
    if (!crowded) {
        for (std::size_t i = 0; i < length; ++i) {
            bytes.push_back(static_cast<std::uint8_t>(random()));
        }
        return bytes;
    }
    bytes = {0, 1, 3, 0, 0, 0, 2, 3, 0, 0, 0, 3, 3, 0, 0, 0, 0, 0, 0, 0};
    // Op bytes: join 9 and recreate 1 four and three times as often as the others.
    constexpr std::array<std::uint8_t, 20> ops = {9, 9, 9, 9, 1, 1,  1,  0,  2,  3,
                                                  4, 5, 6, 7, 8, 10, 11, 12, 13, 14};
    for (std::size_t i = 0; i < length; ++i) {
        bytes.push_back(i % 5 == 0 ? ops[random() % ops.size()]
                                   : static_cast<std::uint8_t>(random() % (i % 5 == 4 ? 2 : 4)));
    }
    return bytes;
}

TEST(SequenceReplay, SeededRandomSequencesAgreeWithTheReferenceModel) {
    // KAWM_FUZZ_SEQUENCES sets how many; the default runs in a few seconds.
    char const* const setting = std::getenv("KAWM_FUZZ_SEQUENCES");
    std::size_t const count = setting != nullptr ? std::strtoul(setting, nullptr, 10) : 150;
    Figures figures;
    for (std::size_t seed = 1; seed <= count; ++seed) {
        std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
        replay(randomSequence(random, seed % 2 == 0), "seed " + std::to_string(seed), figures);
    }
    print("seeded", figures);
}

} // namespace
