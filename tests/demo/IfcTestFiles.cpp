#include "IfcTestFiles.h"

#include "IfcPlacements.h"
#include "JsonDocument.h"
#include "KaWmObjAspect.h"
#include "ModelLoader.h"
#include "StepFile.h"
#include "UXTran3D.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <variant>

namespace kawm_test {
namespace {

using kawm::demo::ModelDescription;
using kawm::demo::Placement;
namespace ifc = kawm::demo::ifc;

nlohmann::json locationOf(Placement const& p) {
    return {{"position", p.position}, {"rotation", {{"axis", p.axis}, {"angle", p.angle}}}};
}

} // namespace

std::string readFile(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string modelFileOf(ModelDescription const& d) {
    nlohmann::json domains = nlohmann::json::array();
    for (auto const& domain : d.domains) {
        nlohmann::json entry{{"key", domain.key}};
        if (!domain.name.empty()) {
            entry["name"] = domain.name;
        }
        domains.push_back(entry);
    }
    nlohmann::json objects = nlohmann::json::array();
    auto const keyAt = [&d](std::uint32_t i) { return std::string(d.keyOf(d.objects.at(i))); };
    for (auto const& object : d.objects) {
        nlohmann::json entry{{"key", d.keyOf(object)},
                             {"kind", ModelDescription::kindName(object.kind)},
                             {"location", locationOf(object.location)}};
        if (!d.nameOf(object).empty()) {
            entry["name"] = d.nameOf(object);
        }
        if (object.in != ModelDescription::noObject) {
            entry["in"] = keyAt(object.in);
        }
        if (object.attachedTo != ModelDescription::noObject) {
            entry["attach"] = {
                {"to", keyAt(object.attachedTo)},
                {"type", ModelDescription::attachmentTypeName(object.attachmentType)}};
        }
        if (object.memberCount > 0) {
            nlohmann::json members = nlohmann::json::array();
            for (std::uint32_t const member : d.membersOf(object)) {
                members.push_back(keyAt(member));
            }
            entry["members"] = std::move(members);
        }
        objects.push_back(entry);
    }
    return nlohmann::json{{"format", "kawm-model/1"},
                          {"database", d.database},
                          {"domains", domains},
                          {"objects", objects}}
        .dump();
}

std::string ruleFault(ModelDescription const& description) {
    std::string const text = modelFileOf(description);
    auto const read = kawm::demo::describeModel(text, "as-model.json");
    if (auto const* error = std::get_if<kawm::demo::ModelError>(&read)) {
        return error->what();
    }
    if (description.sources.size() != description.objects.size()) {
        return "a source for each object is missing";
    }
    return {};
}

std::string placementFault(kawm::demo::Model const& model, std::string_view text) {
    ifc::StepFile const file(text, "placements.ifc", &ifc::IfcEntity::kindOf);
    ifc::IfcRecords const records(file);
    auto const& description = model.description();
    double const metres = description.import ? description.import->metresPerUnit : 1;
    ifc::IfcPlacements placements(records, metres);
    for (auto const& record : file.records()) {
        if (ifc::IfcRecords::roleOf(record) == ifc::IfcRole::grid) {
            auto const values = records.attributes(record);
            auto const at = ifc::IfcRecords::given(values, 5);
            placements.addGrid(record, at ? file.find(values[*at].reference) : nullptr);
        }
    }
    std::unordered_map<std::string, std::size_t> byId;
    for (std::size_t i = 0; i < description.sources.size(); ++i) {
        byId.emplace(description.sources[i].id, i);
    }
    for (auto const& record : file.records()) {
        ifc::IfcRole const role = ifc::IfcRecords::roleOf(record);
        if (role != ifc::IfcRole::product && role != ifc::IfcRole::spatial &&
            role != ifc::IfcRole::grid) {
            continue;
        }
        auto const values = records.attributes(record);
        auto const at = ifc::IfcRecords::given(values, 5);
        if (!at) {
            continue;
        }
        auto const* placement = file.find(values[*at].reference);
        std::string const id = ifc::IfcRecords::label(record.id);
        auto const found = byId.find(id);
        if (found == byId.end()) {
            return id + " is no object of the model";
        }
        ifc::Frame const& expected = placements.evaluate(*placement).frame;
        std::string const key(description.keyOf(description.objects[found->second]));
        KaObj const* const obj = model.find(key);
        UXTran3D answer;
        kawm::demo::Model::aspectOf(*obj)->getAbsLocInStandardForm(answer);
        double scale = 1;
        for (double const c : expected.origin) {
            scale = std::max(scale, std::abs(c));
        }
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 4; ++column) {
                double const want = column < 3
                                        ? expected.axes[static_cast<std::size_t>(3 * row + column)]
                                        : expected.origin[static_cast<std::size_t>(row)];
                double const tolerance = 1e-9 * (column < 3 ? 1 : scale);
                if (!(std::abs(answer(row, column) - want) <= tolerance)) {
                    return id + " (" + key + "): element (" + std::to_string(row) + ", " +
                           std::to_string(column) + ") is " + std::to_string(answer(row, column)) +
                           ", not " + std::to_string(want);
                }
            }
        }
    }
    return {};
}

} // namespace kawm_test
