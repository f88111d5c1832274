#include "OptionValue.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace kawm::demo::cli::option_value {

std::optional<std::uint64_t> count(std::string_view text) noexcept {
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::uint64_t> size(std::string_view text) noexcept {
    std::size_t const digits = std::min(text.find_first_not_of("0123456789"), text.size());
    std::optional<std::uint64_t> const number = count(text.substr(0, digits));
    std::string_view unit = text.substr(digits);
    unit.remove_prefix(std::min(unit.find_first_not_of(" \t"), unit.size()));
    if (!number) {
        return std::nullopt;
    }
    std::array<char, 3> lower{};
    if (unit.size() > lower.size()) {
        return std::nullopt;
    }
    std::transform(unit.begin(), unit.end(), lower.begin(), [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    std::string_view const name(lower.data(), unit.size());
    std::uint64_t factor = 1;
    if (!name.empty() && name != "b") {
        constexpr std::string_view prefixes = "kmgtpe";
        std::size_t const power = prefixes.find(name.front());
        std::string_view const rest = name.substr(1);
        if (power == std::string_view::npos ||
            !(rest.empty() || rest == "b" || rest == "i" || rest == "ib")) {
            return std::nullopt;
        }
        factor = std::uint64_t{1} << (10 * (power + 1));
    }
    if (*number > UINT64_MAX / factor) {
        return std::nullopt;
    }
    return *number * factor;
}

} // namespace kawm::demo::cli::option_value
