/// \file
/// StepValue: one parameter of a record of a STEP physical file, as StepFile reads it.
#pragma once

#include <cstdint>
#include <string_view>

namespace kawm::demo::ifc {

/// One parameter of a record, as StepFile::parameters reads it. Strings, enumerations and type
/// names are spans of the file's text; a list or a typed parameter is followed, in the same
/// vector, by the parameters it holds, and `end` is the index one past them.
struct StepValue {
    enum class Kind : std::uint8_t {
        unset,       ///< $
        derived,     ///< *
        integer,     ///< 12
        real,        ///< 1.5E3
        string,      ///< 'text', raw: StepFile::decodeString gives its characters
        enumeration, ///< .NAME., also .T. and .F.; `text` is NAME
        binary,      ///< "0F3"
        reference,   ///< #12
        list,        ///< ( ... ); its items follow it up to `end`
        typed,       ///< NAME( value ); `text` is NAME, its one value follows it
    };

    Kind kind = Kind::unset;
    std::uint32_t offset = 0; ///< where in the text it begins
    std::uint32_t end = 0;    ///< list, typed: the index one past what it holds
    std::string_view text;    ///< string (between the quotes), enumeration, binary, typed
    union {
        std::int64_t integer;
        double real;
        std::uint64_t reference;
    };

    StepValue() noexcept
        : integer(0) {}

    [[nodiscard]] bool isNumber() const noexcept {
        return kind == Kind::integer || kind == Kind::real;
    }
    [[nodiscard]] double number() const noexcept {
        return kind == Kind::integer ? static_cast<double>(integer) : real;
    }
};

} // namespace kawm::demo::ifc
