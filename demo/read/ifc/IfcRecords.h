/// \file
/// IfcRecords: the kept records of an IFC file, their attributes and the references between them,
/// each checked as it is followed.
#pragma once

#include "IfcEntity.h"
#include "StepFile.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>

namespace kawm::demo::ifc {

/// Typed access to a StepFile of IFC records. A reference that names no record is an error
/// ("dangling"), and so is one that names a record of a role the attribute does not allow;
/// a reference to a record the reader does not keep is one or the other as the caller says.
/// Errors are ModelErrors at the line of the record whose attribute is at fault.
class IfcRecords {
public:
    using Record = StepFile::Record;

    explicit IfcRecords(StepFile const& file) noexcept
        : file_(file) {}

    [[nodiscard]] StepFile const& file() const noexcept { return file_; }

    /// The index of `record` in file().records().
    [[nodiscard]] std::size_t indexOf(Record const& record) const noexcept {
        return static_cast<std::size_t>(&record - file_.records().data());
    }
    [[nodiscard]] static IfcRole roleOf(Record const& record) noexcept {
        return IfcEntity::roleOf(record.kind);
    }
    [[nodiscard]] static std::string_view typeOf(Record const& record) noexcept {
        return IfcEntity::of(record.kind).name;
    }
    /// "#12".
    [[nodiscard]] static std::string label(std::uint64_t id) { return '#' + std::to_string(id); }

    /// The parameters of `record`: valid until the next call of attributes.
    [[nodiscard]] StepValues attributes(Record const& record) const {
        return file_.parameters(record);
    }

    /// The index of attribute `n` (from 0) of the record whose parameters are `values`, or none
    /// when it is $ or the record has fewer.
    [[nodiscard]] static std::optional<std::size_t> given(StepValues const& values,
                                                          std::size_t n) noexcept;

    /// The record that attribute `name` of `from`, the reference `ref`, names, which must have
    /// one of `roles`. A reference to a record that is not kept answers null where
    /// `unkeptAllowed`, else is an error too.
    Record const* follow(Record const& from, char const* name, StepValue const& ref,
                         std::initializer_list<IfcRole> roles, bool unkeptAllowed) const;
    /// The same for a value that need not be a reference: any other value is an error.
    Record const* followValue(Record const& from, char const* name, StepValue const& value,
                              std::initializer_list<IfcRole> roles, bool unkeptAllowed) const;

    /// The numbers of the list at `list`: `min` to 3 of them. Throws otherwise.
    std::array<double, 3> numbers(Record const& from, char const* name, StepValues const& values,
                                  std::size_t list, std::size_t min, std::size_t& count) const;

    /// The string at attribute `n`, decoded; empty where it is $ or no string.
    [[nodiscard]] std::string string(StepValues const& values, std::size_t n) const;

    [[noreturn]] void fail(Record const& at, std::string message) const;

private:
    StepFile const& file_;
};

} // namespace kawm::demo::ifc
