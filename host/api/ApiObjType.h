/// \file
/// ApiObjType: the descriptor of an object's type that the host's interfaces pass around.
#pragma once

#include "RWClassicCString.h"

#include <utility>

/// A type code and its name. The default descriptor, code 0 and no name, describes no type.
class ApiObjType {
public:
    ApiObjType() = default;
    /// The descriptor of the type `code`, named `name`.
    ApiObjType(int code, RWClassicCString name)
        : code_(code)
        , name_(std::move(name)) {}

    /// The type's code: a world object's kind code (VoObjKind), for instance.
    int code() const noexcept { return code_; }
    /// The type's name ("part", "scope", ...); empty for no type.
    RWClassicCString const& name() const noexcept { return name_; }

    friend bool operator==(ApiObjType const&, ApiObjType const&) = default;

private:
    int code_ = 0;
    RWClassicCString name_;
};
