/// \file
/// IfcGenerator: IFC files of any size, shaped as a building's.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace kawm::demo {

/// Writes IFC4X3_ADD2 files (STEP physical files) that map to a given number of model objects
/// (docs/model-ifc.md): a site, buildings of eight storeys, and in each storey 100 to 1000
/// objects: walls with windows and doors placed against them, columns placed absolutely, element
/// assemblies whose beams and plates are placed against the assembly, pipe segments turned
/// about tilted axes, furniture placed in two dimensions, slabs that share the storey's
/// placement, and a distribution system grouping the storey's pipes. Lengths are in
/// millimetres; names repeat now and then, so that keys fall back to GlobalIds.
///
/// The same count and seed give the same bytes. The text is written as it is made, in memory
/// bounded by a storey's size.
class IfcGenerator {
public:
    IfcGenerator(std::uint64_t objects, std::uint64_t seed) noexcept
        : objects_(objects)
        , seed_(seed) {}

    /// Writes the file to `out`; the stream's state tells whether all of it was written.
    void write(std::ostream& out) const;

private:
    std::uint64_t objects_;
    std::uint64_t seed_;
};

} // namespace kawm::demo
