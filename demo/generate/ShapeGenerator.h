/// \file
/// ShapeGenerator: model files of one structural shape, at any size.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string_view>

namespace kawm::demo {

/// Writes valid model files (docs/model-format.md) of a given number of objects that all take
/// one structural shape, each the extreme of a link the module walks, so that a benchmark or a
/// test shows what a walk costs when that link is as long or as wide as the model:
///   - `chain`: one attachment chain, every object attached to the one before;
///   - `nesting`: holding collections nested, every object held by the one before;
///   - `fanOut`: one scope to which every other object is attached and which holds them all;
///   - `scopes`: a tenth of the objects scopes, each holding nine parts, all in one domain;
///   - `domains`: as many domains as objects, one object in each;
///   - `collections`: every fourth object a logical collection of the three before it;
///   - `sharedMembers`: eight parts, and every other object a logical collection of all eight.
/// Objects are offset against their frames. The text is written as it is made, in time linear
/// in the count and in constant memory.
class ShapeGenerator {
public:
    enum class Shape : std::uint8_t {
        chain,
        nesting,
        fanOut,
        scopes,
        domains,
        collections,
        sharedMembers
    };
    static constexpr std::array shapes{Shape::chain,        Shape::nesting, Shape::fanOut,
                                       Shape::scopes,       Shape::domains, Shape::collections,
                                       Shape::sharedMembers};

    ShapeGenerator(Shape shape, std::uint64_t objects) noexcept
        : shape_(shape)
        , objects_(objects) {}

    /// "chain", "nesting", "fan-out", "scopes", "domains", "collections", "shared-members".
    [[nodiscard]] static char const* nameOf(Shape shape) noexcept;
    /// The shape of that name, or none.
    [[nodiscard]] static std::optional<Shape> named(std::string_view name) noexcept;

    /// Writes the model to `out`; the stream's state tells whether all of it was written.
    void write(std::ostream& out) const;

private:
    Shape shape_;
    std::uint64_t objects_;
};

} // namespace kawm::demo
