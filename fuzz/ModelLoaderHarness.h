// ModelLoaderHarness: any byte string given to the demo's model loader ends in a report or in one
// clear error.
#pragma once

#include <cstdint>
#include <span>
#include <string>

struct LoadReport {
    /// Whether the bytes gave a model, whose report was then made; else they gave an error.
    bool model = false;
    /// What is wrong: a crash-free but unclear ending, or an exception; empty when all is well.
    std::string finding;
};

/// Loads `bytes` as the model file "input.json" (kaWmInit first, once). A model must give a
/// non-empty text report of everything the module answers about it; an error must name the file
/// and say what is wrong. Anything else the loader or the report throws is a finding.
LoadReport loadAndReport(std::span<std::uint8_t const> bytes);
