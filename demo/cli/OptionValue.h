/// \file
/// option_value: the numbers that kawm-demo's options take, read strictly.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

/// Reads the numbers of the command line. A value is all digits, without sign, blanks or
/// fraction, and its value fits 64 bits: "-5" and "18446744073709551616" are no counts, where a
/// lenient reading would wrap them round to huge ones.
namespace kawm::demo::cli::option_value {

/// A count or a seed: decimal digits, 0 to 2^64 - 1.
[[nodiscard]] std::optional<std::uint64_t> count(std::string_view text) noexcept;

/// A size in bytes: a count, then optionally a unit, in any case and after blanks or not: b, and
/// k, m, g, t, p, e each alone or followed by b, i or ib, all powers of 1024 ("64KB" and "64KiB"
/// are 65536 bytes). None where the product exceeds 2^64 - 1 ("16EiB").
[[nodiscard]] std::optional<std::uint64_t> size(std::string_view text) noexcept;

} // namespace kawm::demo::cli::option_value
