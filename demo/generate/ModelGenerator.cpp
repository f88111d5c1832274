#include "ModelGenerator.h"

#include "SplitMix64.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

namespace kawm::demo {
namespace {

constexpr std::uint64_t minUnit = 100;
constexpr std::uint64_t maxUnit = 1000;
constexpr std::uint64_t unitsPerArea = 8;

// The objects of an equipment group, by role; the pattern repeats through a unit, and each
// role holds or is attached to roles before it only, so that any prefix of it is valid.
constexpr std::size_t groupSize = 13;

struct RoleShape {
    std::string_view suffix;
    std::string_view kind;
    int in;       // the role whose object holds it; -1 the unit scope, -2 none
    int attachTo; // the role it is attached to; -1 none
    std::string_view type;
};
constexpr std::array<RoleShape, groupSize> roles{{
    {"", "scope", -1, -1, ""},
    {"-casing", "part", 0, 0, "fixed"},
    {"-motor", "part", 0, 1, "hinged"},
    {"-fan", "part", 0, 2, "sliding"},
    {"-guard", "part", 0, 1, "resting"},
    {"-sensor", "part", -2, 3, "fixed"},
    {"-rack", "collection", -1, -1, ""},
    {"-tray-1", "part", 6, -1, ""},
    {"-tray-2", "part", 6, 7, "resting"},
    {"-piping", "component", -1, -1, ""},
    {"-spool", "component-part", 9, 9, "fixed"},
    {"-branch", "component", 9, -1, ""},
    {"-flange", "component-part", 11, 10, "hinged"},
}};

std::string number(std::uint64_t value, int width) {
    std::array<char, 24> digits{};
    auto const end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    std::string text(digits.data(), end);
    return std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(text.size()))),
                       '0') +
           text;
}

std::string real(double value) {
    std::array<char, 32> text{};
    int const length = std::snprintf(text.data(), text.size(), "%.3f", value);
    return std::string(text.data(), static_cast<std::size_t>(length));
}

// The domains that hold objects, with how many each holds.
struct Unit {
    std::string key; // site/aNNNN/uNN
    std::uint64_t objects;
};

// The units of a model, one after the other, drawn from their own generator: the plan is walked
// once for each list that names them, in memory that does not grow with the model.
class UnitPlan {
public:
    UnitPlan(std::uint64_t objects, std::uint64_t seed) noexcept
        : left_(objects)
        , random_(seed) {}

    // The next unit into `unit`; false after the last.
    bool next(Unit& unit) {
        if (left_ == 0) {
            return false;
        }
        std::uint64_t size = left_;
        if (left_ > maxUnit) {
            size = random_.between(minUnit, maxUnit);
            ++draws_;
            size = left_ - size < minUnit ? left_ - minUnit : size;
        }
        unit.key =
            "site/a" + number(index_ / unitsPerArea, 4) + "/u" + number(index_ % unitsPerArea, 2);
        unit.objects = size;
        left_ -= size;
        ++index_;
        return true;
    }

    // The index of the unit that next gave.
    std::uint64_t index() const noexcept { return index_ - 1; }
    // The numbers drawn so far.
    std::uint64_t draws() const noexcept { return draws_; }

private:
    std::uint64_t left_;
    SplitMix64 random_;
    std::uint64_t index_ = 0;
    std::uint64_t draws_ = 0;
};

// The objects of one unit: its scope first, equipment groups after it, and its logical
// collection last when there is room for it.
class UnitWriter {
public:
    UnitWriter(Unit const& unit, SplitMix64& random, std::ostream& out)
        : unit_(unit)
        , random_(random)
        , out_(out) {}

    /// The number of objects of the groups: all but the scope and the logical collection.
    std::uint64_t groupObjects() const noexcept {
        return unit_.objects < 3 ? unit_.objects - 1 : unit_.objects - 2;
    }
    std::string objectKey(std::uint64_t group, std::size_t role) const {
        return unit_.key + "/g" + number(group, 3) + std::string(roles[role].suffix);
    }

    void write(bool& first) {
        std::string text;
        text += R"({"key": ")" + unit_.key + R"(/scope", "kind": "scope", )";
        text += location(200, true) + "}";
        emit(text, first);
        for (std::uint64_t i = 0; i < groupObjects(); ++i) {
            emit(groupObject(i / groupSize, i % groupSize), first);
        }
        if (unit_.objects >= 3) {
            std::string members;
            for (std::uint64_t g = 0; g * groupSize + 2 < groupObjects(); ++g) {
                members += (members.empty() ? "\"" : ", \"") + objectKey(g, 2) + "\"";
            }
            emit(R"({"key": ")" + unit_.key + R"(/motors", "kind": "logical-collection", )" +
                     R"("name": "Motors of )" + unit_.key + R"(", "members": [)" + members + "]}",
                 first);
        }
    }

private:
    void emit(std::string const& object, bool& first) {
        out_ << (first ? "\n    " : ",\n    ") << object;
        first = false;
    }

    std::string location(double reach, bool turned) {
        std::string text = R"("location": {"position": [)" + real(random_.real(-reach, reach)) +
                           ", " + real(random_.real(-reach, reach)) + ", " +
                           real(random_.real(0, reach / 10)) + "]";
        if (turned) {
            bool const tilted = random_.between(0, 3) == 0;
            text += R"(, "rotation": {"axis": [)" +
                    std::string(tilted ? real(random_.real(-1, 1)) + ", 1, 1" : "0, 0, 1") +
                    R"(], "angle": )" + real(random_.real(-180, 180)) + "}";
        }
        return text + "}";
    }

    std::string groupObject(std::uint64_t group, std::size_t role) {
        RoleShape const& shape = roles[role];
        std::string text = R"({"key": ")" + objectKey(group, role) + R"(", "kind": ")" +
                           std::string(shape.kind) + "\"";
        if (role == 0) {
            text += R"(, "name": "Equipment )" + number(group, 3) + "\"";
        }
        if (shape.in != -2) {
            text += R"(, "in": ")" +
                    (shape.in < 0 ? unit_.key + "/scope"
                                  : objectKey(group, static_cast<std::size_t>(shape.in))) +
                    "\"";
        }
        if (shape.attachTo >= 0) {
            text += R"(, "attach": {"to": ")" +
                    objectKey(group, static_cast<std::size_t>(shape.attachTo)) + R"(", "type": ")" +
                    std::string(shape.type) + "\"}";
        }
        bool const root = shape.attachTo < 0 && shape.in == -1;
        return text + ", " + location(root ? 100 : 2, role % 4 != 3) + "}";
    }

    Unit const& unit_;
    SplitMix64& random_;
    std::ostream& out_;
};

} // namespace

void ModelGenerator::write(std::ostream& out) const {
    out << "{\n  \"format\": \"kawm-model/1\",\n  \"database\": \"Generated plant\",\n"
        << "  \"domains\": [\n    {\"key\": \"site\", \"name\": \"Site\"}";
    Unit unit;
    for (UnitPlan areas(objects_, seed_); out && areas.next(unit);) {
        if (areas.index() % unitsPerArea == 0) {
            out << ",\n    {\"key\": \"" << unit.key.substr(0, unit.key.rfind('/')) << "\"}";
        }
    }
    // The objects draw after the plan's numbers, from the same seed.
    UnitPlan units(objects_, seed_);
    while (out && units.next(unit)) {
        out << ",\n    {\"key\": \"" << unit.key << "\"}";
    }
    SplitMix64 random = SplitMix64(seed_).skipped(units.draws());
    out << "\n  ],\n  \"objects\": [";
    bool first = true;
    for (UnitPlan plan(objects_, seed_); out && plan.next(unit);) {
        UnitWriter(unit, random, out).write(first);
    }
    out << "\n  ],\n  \"instanceManagers\": [";
    first = true;
    for (UnitPlan plan(objects_, seed_); out && plan.next(unit);) {
        UnitWriter const writer(unit, random, out);
        out << (first ? "\n    " : ",\n    ") << R"({"key": ")" << unit.key
            << R"(/instances", "instances": [)";
        for (std::uint64_t g = 0; g * groupSize < writer.groupObjects(); ++g) {
            out << (g == 0 ? "\"" : ", \"") << writer.objectKey(g, 0) << '"';
        }
        out << "]}";
        first = false;
    }
    out << "\n  ]";
    if (UnitPlan plan(objects_, seed_); plan.next(unit) && unit.objects >= 5) {
        UnitWriter const writer(unit, random, out);
        std::string const motor = writer.objectKey(0, 2);
        out << ",\n  \"report\": {\n    \"relativePlacement\": {\"object\": \"" << motor
            << "\", \"to\": \"" << unit.key << "/scope\"},\n"
            << "    \"recreation\": {\"object\": \"" << motor
            << "\", \"location\": {\"position\": [1, 2, 3]}},\n"
            << "    \"keyHandle\": {\"from\": \"" << motor << "\", \"to\": \""
            << writer.objectKey(0, 1) << "\"}\n  }";
    }
    out << "\n}\n";
}

} // namespace kawm::demo
