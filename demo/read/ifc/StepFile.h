/// \file
/// StepFile: the records of a STEP physical file (ISO 10303-21), indexed by instance name, their
/// parameters read on demand.
#pragma once

#include "ModelError.h"
#include "StepValues.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kawm::demo::ifc {

/// A STEP physical file: its header's schema and the records of its data sections.
///
/// Construction reads the whole text once, checking the exchange structure (the header, the
/// sections, the end) and the framing of every record (`#N = ...;`), and keeps only the records
/// whose entity type `kind` answers a kind other than 0 for, as the instance name, the kind and
/// where their parameters begin. Of every other record it keeps just that its instance name is
/// taken. A kept record's parameters are read when asked for, into a buffer that is reused.
///
/// The file keeps a view of the text, which must outlive it. Errors are ModelErrors with the
/// file's name and the line of the fault; the line is worked out only for an error.
class StepFile {
public:
    /// The kind of records of entity type `name` (as the text spells it) to keep; 0 for records
    /// to pass over.
    using KindOf = std::uint16_t (*)(std::string_view name) noexcept;

    struct Record {
        std::uint64_t id = 0;
        std::uint32_t offset = 0; ///< of the parameters' opening parenthesis
        std::uint16_t kind = 0;
    };

    /// The largest text read: offsets are 32 bits.
    static constexpr std::size_t maxSize = 0xffffffffU;

    /// Reads `text`; throws ModelError where it is not a STEP physical file.
    StepFile(std::string_view text, std::string fileName, KindOf kindOf);

    [[nodiscard]] std::string_view text() const noexcept { return text_; }
    /// The first schema name of FILE_SCHEMA, as written ("IFC4X3_ADD2").
    [[nodiscard]] std::string_view schema() const noexcept { return schema_; }
    /// Where FILE_SCHEMA's parameters begin.
    [[nodiscard]] std::uint32_t schemaOffset() const noexcept { return schemaOffset_; }

    /// The kept records, in the order of the text.
    [[nodiscard]] std::span<Record const> records() const noexcept { return records_; }
    /// How many records the data sections hold, kept or not.
    [[nodiscard]] std::uint64_t recordCount() const noexcept { return recordCount_; }
    /// The kept record named `id`, or null.
    [[nodiscard]] Record const* find(std::uint64_t id) const noexcept;
    /// Whether any record, kept or not, is named `id`.
    [[nodiscard]] bool exists(std::uint64_t id) const noexcept;

    /// The parameters of `record`, read now; valid until the next call. Throws ModelError on a
    /// fault of their syntax or a number out of range.
    [[nodiscard]] StepValues parameters(Record const& record) const;

    /// The characters of a string parameter, its escapes decoded, as UTF-8.
    [[nodiscard]] std::string decodeString(StepValue const& value) const;

    /// The line of the text on which `offset` lies, from 1.
    [[nodiscard]] std::size_t lineAt(std::size_t offset) const noexcept;
    /// An error at `offset`.
    [[nodiscard]] ModelError errorAt(std::size_t offset, std::string message) const;
    [[noreturn]] void fail(std::size_t offset, std::string message) const;

    /// The entity type of the record named `id` as the text spells it, kept or not; empty when
    /// there is none. Reads the text: for messages only.
    [[nodiscard]] std::string typeNameOf(std::uint64_t id) const;

private:
    class Scanner;
    class ParameterReader;

    void markExisting(std::uint64_t id, std::size_t offset);
    void indexRecords();

    std::string_view text_;
    std::string fileName_;
    std::string_view schema_;
    std::uint32_t schemaOffset_ = 0;
    std::vector<Record> records_;
    std::uint64_t recordCount_ = 0;

    // Instance names taken: a bit for each name up to denseLimit_, the rest listed.
    std::uint64_t denseLimit_ = 0;
    std::vector<std::uint64_t> taken_;
    std::vector<std::uint64_t> sparseTaken_;

    // The kept records by name: where names are dense, the index in records_ plus one by name;
    // else records_ sorted by name, searched.
    std::vector<std::uint32_t> byId_;
    std::vector<std::uint32_t> sorted_;

    mutable std::vector<StepValue> values_;
};

} // namespace kawm::demo::ifc
