/// \file
/// ModelGenerator: model files of any size, shaped as a plant's.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace kawm::demo {

/// Writes valid model files (docs/model-format.md) of a given number of objects, shaped as a
/// plant is: a site domain, areas, and in each area units, the domains that hold the objects,
/// 100 to 1000 each. A unit is a scope holding equipment: scopes with attached parts in chains
/// and trees of every attachment type, racks (collections) of trays, piping (components) with
/// sub-components; a logical collection groups the unit's motors and an instance manager lists
/// its equipment. Objects are turned and offset against their frames.
///
/// The same count and seed give the same bytes. The text is written as it is made, object by
/// object, in time linear in the count and in memory that does not grow with it (the units are
/// planned anew for each list that names them), and no more is made once the stream has failed.
class ModelGenerator {
public:
    ModelGenerator(std::uint64_t objects, std::uint64_t seed) noexcept
        : objects_(objects)
        , seed_(seed) {}

    /// Writes the model to `out`; the stream's state tells whether all of it was written.
    void write(std::ostream& out) const;

private:
    std::uint64_t objects_;
    std::uint64_t seed_;
};

} // namespace kawm::demo
