/// \file
/// ApiGraColor: a colour of the host's graphics interfaces.
#pragma once

#include <cstdint>

/// An opaque RGB colour; the default is black.
class ApiGraColor {
public:
    constexpr ApiGraColor() noexcept = default;
    /// The colour of the components `red`, `green` and `blue`, each 0 to 255.
    constexpr ApiGraColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) noexcept
        : red_(red)
        , green_(green)
        , blue_(blue) {}

    /// \name Components
    /// @{

    /// The red component.
    constexpr std::uint8_t red() const noexcept { return red_; }
    /// The green component.
    constexpr std::uint8_t green() const noexcept { return green_; }
    /// The blue component.
    constexpr std::uint8_t blue() const noexcept { return blue_; }
    /// @}

    friend constexpr bool operator==(ApiGraColor, ApiGraColor) noexcept = default;

private:
    std::uint8_t red_ = 0;
    std::uint8_t green_ = 0;
    std::uint8_t blue_ = 0;
};
