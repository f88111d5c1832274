#include "ShapeGenerator.h"

#include <array>
#include <charconv>
#include <ostream>
#include <string>

namespace kawm::demo {
namespace {

using Shape = ShapeGenerator::Shape;

constexpr std::array<char const*, 4> attachmentTypes{"fixed", "hinged", "sliding", "resting"};

// The objects of one shape, written one a line into the list of objects.
class ObjectWriter {
public:
    ObjectWriter(std::ostream& out, std::string_view domain) noexcept
        : out_(out)
        , domain_(domain) {}

    // The key of object `i`: DOMAIN/oNNNNNNN.
    std::string key(std::uint64_t i) const {
        std::array<char, 24> digits{};
        auto const end = std::to_chars(digits.data(), digits.data() + digits.size(), i).ptr;
        std::string const number(digits.data(), end);
        return std::string(domain_) + "/o" +
               std::string(number.size() < 7 ? 7 - number.size() : 0, '0') + number;
    }

    // Object `i` of `kind`, held by `in` and attached to `attachedTo` where they are given.
    void object(std::uint64_t i, char const* kind, std::uint64_t const* in,
                std::uint64_t const* attachedTo) {
        std::string text = R"({"key": ")" + key(i) + R"(", "kind": ")" + kind + '"';
        if (in != nullptr) {
            text += R"(, "in": ")" + key(*in) + '"';
        }
        if (attachedTo != nullptr) {
            text += R"(, "attach": {"to": ")" + key(*attachedTo) + R"(", "type": ")" +
                    attachmentTypes[i % attachmentTypes.size()] + "\"}";
        }
        emit(text + R"(, "location": {"position": [0.5, 0.25, 0]}})");
    }

    // Logical collection `i` of the members that `members` gives, `count` of them.
    template <class Members>
    void collection(std::uint64_t i, std::uint64_t count, Members const& members) {
        std::string text =
            R"({"key": ")" + key(i) + R"(", "kind": "logical-collection", "members": [)";
        for (std::uint64_t m = 0; m < count; ++m) {
            text += (m == 0 ? "\"" : ", \"") + key(members(m)) + '"';
        }
        emit(text + "]}");
    }

    // Whether the stream has taken everything so far.
    bool good() const noexcept { return static_cast<bool>(out_); }

    // An object written as it is given.
    void emit(std::string const& object) {
        out_ << (first_ ? "\n    " : ",\n    ") << object;
        first_ = false;
    }

private:
    std::ostream& out_;
    std::string_view domain_;
    bool first_ = true;
};

void writeObjects(Shape shape, std::uint64_t n, ObjectWriter& w) {
    for (std::uint64_t i = 0; i < n && w.good(); ++i) {
        std::uint64_t const before = i - 1;
        std::uint64_t const first = 0;
        switch (shape) {
        case Shape::chain:
            w.object(i, "part", nullptr, i == 0 ? nullptr : &before);
            break;
        case Shape::nesting:
            w.object(i, i + 1 == n ? "part" : "collection", i == 0 ? nullptr : &before, nullptr);
            break;
        case Shape::fanOut:
            w.object(i, i == 0 ? "scope" : "part", i == 0 ? nullptr : &first,
                     i == 0 ? nullptr : &first);
            break;
        case Shape::scopes: {
            std::uint64_t const scope = i - i % 10;
            w.object(i, i == scope ? "scope" : "part", i == scope ? nullptr : &scope, nullptr);
            break;
        }
        case Shape::collections:
            if (i % 4 == 3) {
                w.collection(i, 3, [i](std::uint64_t m) { return i - 3 + m; });
            } else {
                w.object(i, "part", nullptr, nullptr);
            }
            break;
        case Shape::sharedMembers:
            if (i >= 8) {
                w.collection(i, 8, [](std::uint64_t m) { return m; });
            } else {
                w.object(i, "part", nullptr, nullptr);
            }
            break;
        case Shape::domains:
            break;
        }
    }
}

} // namespace

char const* ShapeGenerator::nameOf(Shape shape) noexcept {
    switch (shape) {
    case Shape::chain:
        return "chain";
    case Shape::nesting:
        return "nesting";
    case Shape::fanOut:
        return "fan-out";
    case Shape::scopes:
        return "scopes";
    case Shape::domains:
        return "domains";
    case Shape::collections:
        return "collections";
    case Shape::sharedMembers:
        break;
    }
    return "shared-members";
}

std::optional<Shape> ShapeGenerator::named(std::string_view name) noexcept {
    for (Shape const shape : shapes) {
        if (name == nameOf(shape)) {
            return shape;
        }
    }
    return std::nullopt;
}

void ShapeGenerator::write(std::ostream& out) const {
    std::string const domain = nameOf(shape_);
    out << "{\n  \"format\": \"kawm-model/1\",\n  \"database\": \"Shape " << domain << "\",\n"
        << "  \"domains\": [\n    {\"key\": \"" << domain << "\"}";
    ObjectWriter domains(out, domain);
    if (shape_ == Shape::domains) {
        for (std::uint64_t i = 0; out && i < objects_; ++i) {
            out << ",\n    {\"key\": \"" << domains.key(i) << "\"}";
        }
    }
    out << "\n  ],\n  \"objects\": [";
    if (shape_ == Shape::domains) {
        for (std::uint64_t i = 0; out && i < objects_; ++i) {
            domains.emit(R"({"key": ")" + domains.key(i) + R"(/part", "kind": "part"})");
        }
    } else {
        ObjectWriter objects(out, domain);
        writeObjects(shape_, objects_, objects);
    }
    out << "\n  ]\n}\n";
}

} // namespace kawm::demo
