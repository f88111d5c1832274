#include "IfcRecords.h"

#include <algorithm>

namespace kawm::demo::ifc {

std::optional<std::size_t> IfcRecords::given(StepValues const& values, std::size_t n) noexcept {
    std::size_t const at = values.item(0, n);
    if (at >= values.root().end || values[at].kind == StepValue::Kind::unset) {
        return std::nullopt;
    }
    return at;
}

IfcRecords::Record const* IfcRecords::follow(Record const& from, char const* name,
                                             StepValue const& ref,
                                             std::initializer_list<IfcRole> roles,
                                             bool unkeptAllowed) const {
    Record const* const target = file_.find(ref.reference);
    if (target == nullptr) {
        if (!file_.exists(ref.reference)) {
            fail(from, std::string(name) + " refers to " + label(ref.reference) +
                           ", which the file does not hold");
        }
        if (unkeptAllowed) {
            return nullptr;
        }
        fail(from, std::string(name) + " refers to " + label(ref.reference) + " (" +
                       file_.typeNameOf(ref.reference) + "), which cannot stand there");
    }
    if (std::find(roles.begin(), roles.end(), roleOf(*target)) == roles.end()) {
        fail(from, std::string(name) + " refers to " + label(ref.reference) + " (" +
                       std::string(typeOf(*target)) + "), which cannot stand there");
    }
    return target;
}

IfcRecords::Record const* IfcRecords::followValue(Record const& from, char const* name,
                                                  StepValue const& value,
                                                  std::initializer_list<IfcRole> roles,
                                                  bool unkeptAllowed) const {
    if (value.kind != StepValue::Kind::reference) {
        fail(from, std::string(name) + " is no reference to a record");
    }
    return follow(from, name, value, roles, unkeptAllowed);
}

std::array<double, 3> IfcRecords::numbers(Record const& from, char const* name,
                                          StepValues const& values, std::size_t list,
                                          std::size_t min, std::size_t& count) const {
    if (values[list].kind != StepValue::Kind::list) {
        fail(from, std::string(name) + " is no list of numbers");
    }
    std::array<double, 3> out{0, 0, 0};
    count = 0;
    for (std::size_t at = StepValues::first(list); at < values[list].end; at = values.next(at)) {
        if (count == 3 || !values[at].isNumber()) {
            fail(from,
                 std::string(name) + " is no list of " + std::to_string(min) + " to 3 numbers");
        }
        out[count++] = values[at].number();
    }
    if (count < min) {
        fail(from, std::string(name) + " is no list of " + std::to_string(min) + " to 3 numbers");
    }
    return out;
}

std::string IfcRecords::string(StepValues const& values, std::size_t n) const {
    auto const at = given(values, n);
    if (!at || values[*at].kind != StepValue::Kind::string) {
        return {};
    }
    return file_.decodeString(values[*at]);
}

void IfcRecords::fail(Record const& at, std::string message) const {
    file_.fail(at.offset, label(at.id) + " " + std::string(typeOf(at)) + ": " + message);
}

} // namespace kawm::demo::ifc
