// kawm-demo's command line read and checked: the values of its options, the options that
// exclude each other, --help and --version.
#include "CommandLine.h"
#include "OptionValue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

using kawm::demo::cli::ExitStatus;
using kawm::demo::cli::Options;
namespace option_value = kawm::demo::cli::option_value;

constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();

struct ValueCase {
    std::string text;
    std::optional<std::uint64_t> count;
    std::optional<std::uint64_t> size;
};

void PrintTo(ValueCase const& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

class OptionValue : public testing::TestWithParam<ValueCase> {};

TEST_P(OptionValue, IsReadStrictlyWithinSixtyFourBits) {
    EXPECT_EQ(option_value::count(GetParam().text), GetParam().count);
    EXPECT_EQ(option_value::size(GetParam().text), GetParam().size);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OptionValue,
    testing::Values(ValueCase{"0", 0, 0}, ValueCase{"1000", 1000, 1000}, ValueCase{"007", 7, 7},
                    ValueCase{"18446744073709551615", most, most},
                    // what would wrap round, or be read in part
                    ValueCase{"18446744073709551616", {}, {}}, ValueCase{"-5", {}, {}},
                    ValueCase{"-0", {}, {}}, ValueCase{"+5", {}, {}}, ValueCase{"", {}, {}},
                    ValueCase{" 5", {}, {}}, ValueCase{"5 ", {}, 5}, ValueCase{"1x", {}, {}},
                    ValueCase{"0x10", {}, {}}, ValueCase{"1e3", {}, {}}, ValueCase{"1.5", {}, {}},
                    ValueCase{"lots", {}, {}},
                    // units, powers of 1024 in any spelling and case
                    ValueCase{"1b", {}, 1}, ValueCase{"64KB", {}, 65536},
                    ValueCase{"64kib", {}, 65536}, ValueCase{"64 Ki", {}, 65536},
                    ValueCase{"3k", {}, 3072}, ValueCase{"512MiB", {}, 512ULL << 20U},
                    ValueCase{"4GiB", {}, 4ULL << 30U}, ValueCase{"2TB", {}, 2ULL << 40U},
                    ValueCase{"15EiB", {}, 15ULL << 60U}, ValueCase{"16EiB", {}, {}},
                    ValueCase{"16777216TiB", {}, {}}, ValueCase{"GiB", {}, {}},
                    ValueCase{"1.5GiB", {}, {}}, ValueCase{"4GiBs", {}, {}},
                    ValueCase{"4XiB", {}, {}}, ValueCase{"4Gb!", {}, {}}));

// A stream buffer that takes nothing: every write fails, as on a full disk.
class FullBuffer : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
};

struct Parsed {
    std::optional<Options> options;
    std::optional<ExitStatus> status;
    std::string out;
    std::string err;
};

Parsed parse(std::vector<std::string> words, bool outFails = false) {
    words.insert(words.begin(), "kawm-demo");
    std::vector<char const*> argv;
    for (std::string const& word : words) {
        argv.push_back(word.c_str());
    }
    std::ostringstream out;
    FullBuffer full;
    std::ostream failing(&full);
    std::ostringstream err;
    auto const parsed = kawm::demo::cli::parseCommandLine(
        static_cast<int>(argv.size()), argv.data(), outFails ? failing : out, err);
    Parsed result;
    if (auto const* const options = std::get_if<Options>(&parsed)) {
        result.options = *options;
    } else {
        result.status = std::get<ExitStatus>(parsed);
    }
    result.out = out.str();
    result.err = err.str();
    return result;
}

TEST(CommandLine, TakesTheValuesOfItsOptions) {
    Parsed const all = parse({"--model", "-", "--format", "json", "--object", "a", "--object", "b",
                              "--max-model-size", "2KiB", "--progress"});
    ASSERT_TRUE(all.options) << all.err;
    EXPECT_EQ(all.options->modelFile, "-");
    EXPECT_EQ(all.options->format, "json");
    EXPECT_EQ(all.options->objectKeys, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(all.options->maxModelSize, 2048U);
    EXPECT_TRUE(all.options->progress);
    EXPECT_FALSE(all.options->generate);

    Parsed const domains = parse({"--domains", "--format", "json"});
    ASSERT_TRUE(domains.options) << domains.err;
    EXPECT_TRUE(domains.options->summary);
    EXPECT_TRUE(domains.options->domains);

    Parsed const none = parse({});
    ASSERT_TRUE(none.options);
    EXPECT_FALSE(none.options->summary);
    EXPECT_FALSE(none.options->domains);
    EXPECT_FALSE(none.options->modelFile);
    EXPECT_FALSE(none.options->keysFile);
    EXPECT_EQ(none.options->maxModelSize, 0xffff'ffffU);

    Parsed const generate = parse({"--generate", "18446744073709551615", "--seed", "0"});
    ASSERT_TRUE(generate.options) << generate.err;
    EXPECT_EQ(generate.options->generate, most);
    EXPECT_EQ(generate.options->seed, 0U);
}

struct RefusedCase {
    std::vector<std::string> words;
    std::string err; // after "kawm-demo: ", before " (see kawm-demo --help)\n"
};

void PrintTo(RefusedCase const& c, std::ostream* out) {
    for (std::string const& word : c.words) {
        *out << word << ' ';
    }
}

class Refused : public testing::TestWithParam<RefusedCase> {};

TEST_P(Refused, IsAUsageErrorInOneLineNamingTheOptions) {
    Parsed const parsed = parse(GetParam().words);
    EXPECT_EQ(parsed.status, ExitStatus::usage);
    EXPECT_EQ(parsed.out, "");
    EXPECT_EQ(parsed.err, "kawm-demo: " + GetParam().err + " (see kawm-demo --help)\n");
}

std::string const notACount = " is not a count: 0 to 18446744073709551615";
std::string const notASize =
    " is not a size: bytes, or a number and a unit (KiB, MiB, GiB, ...), within 16 EiB";

INSTANTIATE_TEST_SUITE_P(
    Values, Refused,
    testing::Values(
        RefusedCase{{"--generate", "-5"}, "--generate: \"-5\"" + notACount},
        RefusedCase{{"--generate", ""}, "--generate: \"\"" + notACount},
        RefusedCase{{"--generate", "ten"}, "--generate: \"ten\"" + notACount},
        RefusedCase{{"--generate", "18446744073709551616"},
                    "--generate: \"18446744073709551616\"" + notACount},
        RefusedCase{{"--generate", "5", "--seed", "-1"},
                    "--seed: \"-1\" is not a seed: 0 to 18446744073709551615"},
        RefusedCase{{"--generate", "5", "--seed", "99999999999999999999"},
                    "--seed: \"99999999999999999999\" is not a seed: 0 to "
                    "18446744073709551615"},
        RefusedCase{{"--max-model-size", "-1"}, "--max-model-size: \"-1\"" + notASize},
        RefusedCase{{"--max-model-size", "16EiB"}, "--max-model-size: \"16EiB\"" + notASize},
        RefusedCase{{"--max-model-size", "lots"}, "--max-model-size: \"lots\"" + notASize},
        RefusedCase{{"--format", "xml"}, "--format: xml not in {text,json,svg,dot,html,ifc}"},
        RefusedCase{{"plant.json"}, "The following argument was not expected: plant.json"}));

INSTANTIATE_TEST_SUITE_P(
    Contradictions, Refused,
    testing::Values(
        RefusedCase{{"--summary", "--full"}, "--summary excludes --full"},
        RefusedCase{{"--domains", "--full"}, "--domains excludes --full"},
        RefusedCase{{"--domains", "--object", "a"}, "--domains excludes --object"},
        RefusedCase{{"--objects", "-", "--domains"}, "--domains excludes --objects"},
        RefusedCase{{"--domains", "--format", "svg"}, "--domains excludes --format svg"},
        RefusedCase{{"--generate", "1", "--domains"}, "--generate excludes --domains"},
        RefusedCase{{"--objects", "-", "--summary"}, "--summary excludes --objects"},
        RefusedCase{{"--object", "a", "--full"}, "--full excludes --object"},
        RefusedCase{{"--object", "a", "--objects", "k"}, "--object excludes --objects"},
        RefusedCase{{"--quiet", "--progress"}, "--quiet excludes --progress"},
        RefusedCase{{"--format", "svg", "--summary"}, "--summary excludes --format svg"},
        RefusedCase{{"--full", "--format", "dot"}, "--full excludes --format dot"},
        RefusedCase{{"--format", "html", "--full"}, "--full excludes --format html"},
        RefusedCase{{"--generate", "5", "--model", "m.json"}, "--generate excludes --model"},
        RefusedCase{{"--format", "json", "--generate", "5"}, "--generate excludes --format json"},
        RefusedCase{{"--format", "ifc"}, "--format ifc requires --generate"},
        RefusedCase{{"--generate", "5", "--objects", "-"}, "--generate excludes --objects"},
        RefusedCase{{"--generate", "5", "--object", "a"}, "--generate excludes --object"},
        RefusedCase{{"--generate", "5", "--summary"}, "--generate excludes --summary"},
        RefusedCase{{"--generate", "5", "--max-model-size", "1"},
                    "--generate excludes --max-model-size"},
        RefusedCase{{"--model", "-", "--objects", "-"}, "--model - excludes --objects -"},
        RefusedCase{{"--seed", "7"}, "--seed requires --generate"},
        RefusedCase{{"--format", "svg", "--object", "a", "--object", "b"},
                    "--object: a picture highlights one object"}));

// What only looks like a contradiction is none.
TEST(CommandLine, TakesOptionsThatOnlyLookContradictory) {
    for (std::vector<std::string> const& words : {
             std::vector<std::string>{"--model", "-", "--objects", "keys.txt"},
             std::vector<std::string>{"--model", "m.json", "--objects", "-"},
             std::vector<std::string>{"--summary", "--format", "json"},
             std::vector<std::string>{"--format", "svg", "--object", "a"},
             std::vector<std::string>{"--format", "json", "--object", "a", "--object", "b"},
             std::vector<std::string>{"--generate", "5", "--quiet"},
         }) {
        Parsed const parsed = parse(words);
        EXPECT_TRUE(parsed.options) << words.front() << ": " << parsed.err;
    }
}

TEST(CommandLine, HelpAndVersionSucceedOnlyWhenWritten) {
    Parsed const help = parse({"--help"});
    EXPECT_EQ(help.status, ExitStatus::success);
    EXPECT_THAT(help.out, testing::HasSubstr("--model FILE"));
    EXPECT_THAT(help.out, testing::HasSubstr("\nExit status:\n  0  success\n  1  "));
    EXPECT_THAT(help.out, testing::HasSubstr("\n  4  some key of --object or --objects names no "
                                             "model object\n"));
    EXPECT_EQ(help.err, "");
    Parsed const version = parse({"--version"});
    EXPECT_EQ(version.status, ExitStatus::success);
    EXPECT_EQ(version.out, std::string("kawm-demo ") + KAWM_DEMO_VERSION + "\n");

    Parsed const helpLost = parse({"--help"}, true);
    EXPECT_EQ(helpLost.status, ExitStatus::failure);
    EXPECT_EQ(helpLost.err, "kawm-demo: cannot write the help\n");
    Parsed const versionLost = parse({"--version"}, true);
    EXPECT_EQ(versionLost.status, ExitStatus::failure);
    EXPECT_EQ(versionLost.err, "kawm-demo: cannot write the version\n");
}

} // namespace
