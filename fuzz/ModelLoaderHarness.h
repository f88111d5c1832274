/// \file
/// loader_harness: any byte string given to the demo's model loader ends in a report or in one
/// clear error.
#pragma once

#include "ModelError.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace loader_harness {

/// What one input gave.
struct LoadReport {
    /// Whether the bytes gave a model, whose report was then made; else they gave an error.
    bool model = false;
    /// What is wrong: a crash-free but unclear ending, or an exception; empty when all is well.
    std::string finding;
};

/// Loads `bytes` as the model file `fileName` (kaWmInit first, once), whose format its content
/// tells, else its extension. A model must build and
/// give a non-empty text report of everything the module answers about it; an error must have
/// the shape errorShapeFault checks. Anything else the loader, the builder or the report throws
/// is a finding, and so is a valid model that the builder refuses.
LoadReport loadAndReport(std::span<std::uint8_t const> bytes,
                         std::string_view fileName = "input.json");

/// What is wrong with the shape of `error`, an error of the file `fileName` whose bytes are
/// `text`; empty when nothing is. An error is one printable line of bounded length that begins
/// with the file's name; then a line within the text (with a column for a syntax error, which
/// has no pointer), or no line for the file as a whole; then the JSON pointer of the value at
/// fault, if any, which a value's error has; then a message that is not empty.
std::string errorShapeFault(kawm::demo::ModelError const& error, std::string_view fileName,
                            std::string_view text);

} // namespace loader_harness
