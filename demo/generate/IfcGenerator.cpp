#include "IfcGenerator.h"

#include "SplitMix64.h"

#include <array>
#include <charconv>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kawm::demo {
namespace {

constexpr std::uint64_t minStorey = 100;
constexpr std::uint64_t maxStorey = 1000;
constexpr std::uint64_t storeysPerBuilding = 8;

// The products of a storey, by role; the pattern repeats, and each role is placed against or
// part of roles before it only, so that any prefix of it is complete.
enum class Placed { storey, absolute, role, shared };
struct Role {
    std::string_view entity;
    std::string_view name;
    Placed placed;
    int against;           // the role it is placed against (Placed::role)
    int partOf;            // the role whose part it is; -1 none
    bool tilted;           // turned about a tilted axis, else about z
    bool twoD;             // an IfcAxis2Placement2D
    std::string_view tail; // the attributes after Representation
};
constexpr std::size_t patternSize = 10;
constexpr std::array<Role, patternSize> pattern{{
    {"IFCWALL", "Wall", Placed::storey, -1, -1, false, false, "$,.STANDARD."},
    {"IFCWINDOW", "Window", Placed::role, 0, -1, false, false, "$,1200.,900.,.WINDOW.,$,$"},
    {"IFCDOOR", "Door", Placed::role, 0, -1, false, false, "$,2100.,900.,.DOOR.,$,$"},
    {"IFCCOLUMN", "Column", Placed::absolute, -1, -1, false, false, "$,.COLUMN."},
    {"IFCELEMENTASSEMBLY", "Truss", Placed::storey, -1, -1, false, false, "$,.FACTORY.,.TRUSS."},
    {"IFCBEAM", "Chord", Placed::role, 4, 4, false, false, "$,.BEAM."},
    {"IFCPLATE", "Gusset", Placed::role, 4, 4, true, false, "$,.SHEET."},
    {"IFCPIPESEGMENT", "Pipe", Placed::storey, -1, -1, true, false, "$,.RIGIDSEGMENT."},
    {"IFCFURNITURE", "Desk", Placed::storey, -1, -1, false, true, "$,.DESK."},
    {"IFCSLAB", "Floor", Placed::shared, -1, -1, false, false, "$,.FLOOR."},
}};

// A buffer that writes itself to the stream when full.
class Text {
public:
    explicit Text(std::ostream& out)
        : out_(out) {
        buffer_.reserve(capacity + 1024);
    }
    Text(Text const&) = delete;
    Text& operator=(Text const&) = delete;
    ~Text() { flush(); }

    Text& operator<<(std::string_view text) {
        buffer_ += text;
        if (buffer_.size() >= capacity) {
            flush();
        }
        return *this;
    }
    Text& operator<<(char c) { return *this << std::string_view(&c, 1); }
    Text& operator<<(std::uint64_t value) {
        std::array<char, 24> digits{};
        auto const end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
        return *this << std::string_view(digits.data(),
                                         static_cast<std::size_t>(end - digits.data()));
    }
    /// A real as STEP writes one: three decimals, a point always.
    Text& real(double value) {
        std::array<char, 32> digits{};
        auto const end = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                       std::chars_format::fixed, 3)
                             .ptr;
        return *this << std::string_view(digits.data(),
                                         static_cast<std::size_t>(end - digits.data()));
    }
    void flush() {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
    }

private:
    static constexpr std::size_t capacity = 1 << 16;
    std::ostream& out_;
    std::string buffer_;
};

constexpr std::string_view globalIdDigits =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";

class Writer {
public:
    Writer(std::uint64_t objects, std::uint64_t seed, std::ostream& out)
        : left_(objects)
        , random_(seed)
        , seed_(seed)
        , text_(out) {}

    void write() {
        header();
        if (left_ > 0) {
            site();
        }
        std::vector<std::uint64_t> buildings;
        while (left_ > 0) {
            buildings.push_back(building());
        }
        if (!buildings.empty()) {
            relation("IFCRELAGGREGATES", site_, buildings, false);
        }
        text_ << "ENDSEC;\nEND-ISO-10303-21;\n";
    }

private:
    std::uint64_t next() noexcept { return ++id_; }

    void header() {
        text_ << "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [ReferenceView]'),"
                 "'2;1');\nFILE_NAME('generated.ifc','',(''),(''),'kawm-demo','kawm-demo','');\n"
                 "FILE_SCHEMA(('IFC4X3_ADD2'));\nENDSEC;\nDATA;\n";
        project_ = next();
        text_ << '#' << project_ << "=IFCPROJECT(";
        globalId();
        text_ << ",$,'Generated building',$,$,$,$,(#" << project_ + 3 << "),#" << project_ + 1
              << ");\n";
        text_ << '#' << next() << "=IFCUNITASSIGNMENT((#" << id_ + 1 << "));\n";
        text_ << '#' << next() << "=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);\n";
        std::uint64_t const context = next();
        origin_ = context + 1;
        text_ << '#' << context << "=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#"
              << context + 2 << ",$);\n";
        text_ << '#' << next() << "=IFCCARTESIANPOINT((0.,0.,0.));\n";
        text_ << '#' << next() << "=IFCAXIS2PLACEMENT3D(#" << origin_ << ",$,$);\n";
        zAxis_ = next();
        text_ << '#' << zAxis_ << "=IFCDIRECTION((0.,0.,1.));\n";
    }

    void globalId() {
        std::uint64_t bits = random_.next() ^ seed_;
        std::uint64_t more = random_.next();
        text_ << "'";
        std::array<char, 22> id{};
        id[0] = globalIdDigits[bits % 4]; // the first digit holds two bits
        bits /= 4;
        for (std::size_t i = 1; i < id.size(); ++i) {
            std::uint64_t& source = i < 11 ? bits : more;
            id[i] = globalIdDigits[source % 64];
            source /= 64;
        }
        text_ << std::string_view(id.data(), id.size()) << "'";
    }

    // A local placement against `relativeTo` (0 for none) at a random place; its id.
    std::uint64_t placement(std::uint64_t relativeTo, double reach, bool turned, bool tilted,
                            bool twoD) {
        std::uint64_t const point = next();
        text_ << '#' << point << "=IFCCARTESIANPOINT((";
        text_.real(random_.real(-reach, reach)) << ',';
        text_.real(random_.real(-reach, reach));
        if (!twoD) {
            text_ << ',';
            text_.real(random_.real(0, reach / 10));
        }
        text_ << "));\n";
        std::uint64_t axis = 0;
        if (tilted) {
            axis = next();
            text_ << '#' << axis << "=IFCDIRECTION((";
            text_.real(random_.real(-1, 1)) << ",1.,1.));\n";
        }
        std::uint64_t refDirection = 0;
        if (turned) {
            refDirection = next();
            text_ << '#' << refDirection << "=IFCDIRECTION((";
            text_.real(random_.real(-1, 1)) << ',';
            text_.real(random_.real(-1, 1)) << (twoD ? "" : ",0.") << "));\n";
        }
        std::uint64_t const frame = next();
        text_ << '#' << frame << (twoD ? "=IFCAXIS2PLACEMENT2D(#" : "=IFCAXIS2PLACEMENT3D(#")
              << point;
        if (!twoD) {
            text_ << ',';
            if (tilted) {
                text_ << '#' << axis;
            } else if (turned) {
                text_ << '#' << zAxis_;
            } else {
                text_ << '$';
            }
        }
        text_ << ',';
        if (turned) {
            text_ << '#' << refDirection;
        } else {
            text_ << '$';
        }
        text_ << ");\n";
        std::uint64_t const local = next();
        text_ << '#' << local << "=IFCLOCALPLACEMENT(";
        if (relativeTo == 0) {
            text_ << '$';
        } else {
            text_ << '#' << relativeTo;
        }
        text_ << ",#" << frame << ");\n";
        return local;
    }

    // A product record; its id.
    std::uint64_t product(std::string_view entity, std::string_view name, std::uint64_t number,
                          std::uint64_t placement, std::string_view tail) {
        std::uint64_t const id = next();
        text_ << '#' << id << '=' << entity << '(';
        globalId();
        text_ << ",$,'" << name;
        if (number > 0) {
            text_ << ' ' << number;
        }
        text_ << "',$,$,#" << placement << ",$," << tail << ");\n";
        --left_;
        return id;
    }

    void relation(std::string_view entity, std::uint64_t whole,
                  std::vector<std::uint64_t> const& parts, bool containment) {
        if (parts.empty()) {
            return;
        }
        text_ << '#' << next() << '=' << entity << '(';
        globalId();
        text_ << ",$,$,$,";
        if (!containment) {
            text_ << '#' << whole << ",(";
        } else {
            text_ << '(';
        }
        for (std::size_t i = 0; i < parts.size(); ++i) {
            text_ << (i == 0 ? "#" : ",#") << parts[i];
        }
        text_ << ')';
        if (containment) {
            text_ << ",#" << whole;
        }
        text_ << ");\n";
    }

    void site() {
        sitePlacement_ = placement(0, 0, false, false, false);
        site_ = product("IFCSITE", "Site", 0, sitePlacement_, "$,.ELEMENT.,$,$,$,$,$");
        relation("IFCRELAGGREGATES", project_, {site_}, false);
    }

    std::uint64_t building() {
        std::uint64_t const buildingPlacement =
            placement(sitePlacement_, 200000, true, false, false);
        std::uint64_t const building = product("IFCBUILDING", "Building", ++buildings_,
                                               buildingPlacement, "$,.ELEMENT.,$,$,$");
        std::vector<std::uint64_t> storeys;
        for (std::uint64_t s = 0; s < storeysPerBuilding && left_ > 0; ++s) {
            storeys.push_back(storey(buildingPlacement, s));
        }
        relation("IFCRELAGGREGATES", building, storeys, false);
        return building;
    }

    std::uint64_t storey(std::uint64_t buildingPlacement, std::uint64_t level) {
        std::uint64_t const storeyPlacement = placement(buildingPlacement, 1, false, false, false);
        std::uint64_t const storey =
            product("IFCBUILDINGSTOREY", "Level", level + 1, storeyPlacement, "$,.ELEMENT.,$");
        std::uint64_t size = left_;
        if (size > maxStorey) {
            size = random_.between(minStorey, maxStorey);
            size = left_ - size < minStorey ? left_ - minStorey : size;
        }
        std::uint64_t const products = size < 3 ? size : size - 1; // the system last
        std::vector<std::uint64_t> contained;
        std::vector<std::uint64_t> pipes;
        std::vector<std::vector<std::uint64_t>> parts;
        std::array<std::uint64_t, patternSize> placements{};
        std::array<std::uint64_t, patternSize> ids{};
        for (std::uint64_t i = 0; i < products; ++i) {
            std::size_t const r = i % patternSize;
            std::uint64_t const group = i / patternSize + 1;
            Role const& role = pattern[r];
            std::uint64_t at = storeyPlacement;
            if (role.placed == Placed::shared) {
                placements[r] = storeyPlacement;
            } else {
                std::uint64_t const against =
                    role.placed == Placed::storey ? storeyPlacement
                    : role.placed == Placed::role
                        ? placements[static_cast<std::size_t>(role.against)]
                        : 0;
                double const reach = role.placed == Placed::role ? 2000 : 40000;
                placements[r] = placement(against, reach, r != 3, role.tilted, role.twoD);
            }
            at = placements[r];
            // Every fiftieth name repeats the one before it.
            std::uint64_t const number = group % 50 == 0 ? group - 1 : group;
            ids[r] = product(role.entity, role.name, number, at, role.tail);
            if (role.partOf >= 0) {
                parts.back().push_back(ids[r]);
            } else {
                contained.push_back(ids[r]);
            }
            if (r == 4) {
                parts.emplace_back();
                parts.back().push_back(ids[r]); // the whole, first
            }
            if (r == 7) {
                pipes.push_back(ids[r]);
            }
        }
        relation("IFCRELCONTAINEDINSPATIALSTRUCTURE", storey, contained, true);
        for (auto const& assembly : parts) {
            relation("IFCRELAGGREGATES", assembly.front(),
                     std::vector<std::uint64_t>(assembly.begin() + 1, assembly.end()), false);
        }
        if (products < size) {
            system(level, pipes);
        }
        return storey;
    }

    // The storey's distribution system, and the assignment of its pipes to it.
    void system(std::uint64_t level, std::vector<std::uint64_t> const& pipes) {
        std::uint64_t const system = next();
        text_ << '#' << system << "=IFCDISTRIBUTIONSYSTEM(";
        globalId();
        text_ << ",$,'Pipes of level " << level + 1 << "',$,$,$,.DOMESTICCOLDWATER.);\n";
        --left_;
        if (pipes.empty()) {
            return;
        }
        text_ << '#' << next() << "=IFCRELASSIGNSTOGROUP(";
        globalId();
        text_ << ",$,$,$,(";
        for (std::size_t i = 0; i < pipes.size(); ++i) {
            text_ << (i == 0 ? "#" : ",#") << pipes[i];
        }
        text_ << "),$,#" << system << ");\n";
    }

    std::uint64_t left_;
    SplitMix64 random_;
    std::uint64_t seed_;
    Text text_;
    std::uint64_t id_ = 0;
    std::uint64_t project_ = 0;
    std::uint64_t origin_ = 0;
    std::uint64_t zAxis_ = 0;
    std::uint64_t site_ = 0;
    std::uint64_t sitePlacement_ = 0;
    std::uint64_t buildings_ = 0;
};

} // namespace

void IfcGenerator::write(std::ostream& out) const {
    Writer(objects_, seed_, out).write();
}

} // namespace kawm::demo
