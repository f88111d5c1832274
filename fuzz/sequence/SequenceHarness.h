// SequenceHarness: decodes bytes into a sequence of host and module operations on a small model
// and checks the module after each step against a simple reference model.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sequence_harness {

/// What one sequence did.
struct SequenceReport {
    /// The operations decoded and run.
    std::size_t operations = 0;
    /// Each broken promise, with the step and the operations that led to it; empty when the
    /// module agreed with the reference model throughout.
    std::vector<std::string> findings;
};

/// The longest sequence one input gives: longer inputs are cut there.
inline constexpr std::size_t maxOperations = 96;

/// Builds a fresh model, runs the operations that `bytes` encode and destroys the model again.
/// Each operation is one byte that selects it and up to four bytes of arguments; missing
/// argument bytes read as zero. After each step the module's answers to every query are
/// compared with the reference model's: which world object each aspect holds and whether it
/// names its model object, the translations in both directions, every placement query,
/// attachment parent, children (also by type), descendants, logical collections and their
/// members in order, scope, entities, roots, the status queries, component classification, the
/// scope lookups of domains and an instance manager, the scope filter, the converter, the
/// external references and their key handles, with their domains, also to a world object of
/// another library's reference. Every world object must be deleted exactly when the reference
/// model deletes it, and once.
SequenceReport runSequence(std::span<std::uint8_t const> bytes);

} // namespace sequence_harness
