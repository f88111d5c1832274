#include "TextReport.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace kawm::demo::text_report {
namespace {

// Rows of cells, printed with every column but the last padded to its widest cell.
class Table {
public:
    void add(std::vector<std::string> row) { rows_.push_back(std::move(row)); }

    std::string render(std::size_t indent) const {
        std::vector<std::size_t> widths;
        for (auto const& row : rows_) {
            widths.resize(std::max(widths.size(), row.size()), 0);
            for (std::size_t i = 0; i + 1 < row.size(); ++i) {
                widths[i] = std::max(widths[i], width(row[i]));
            }
        }
        std::string text;
        for (auto const& row : rows_) {
            std::string line(indent, ' ');
            for (std::size_t i = 0; i < row.size(); ++i) {
                line += row[i];
                if (i + 1 < row.size()) {
                    line += std::string(widths[i] - width(row[i]) + 2, ' ');
                }
            }
            line.erase(line.find_last_not_of(' ') + 1);
            text += line + '\n';
        }
        return text;
    }

private:
    // The number of characters of UTF-8 text.
    static std::size_t width(std::string const& text) {
        return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xc0U) != 0x80U;
        }));
    }

    std::vector<std::vector<std::string>> rows_;
};

// At most three decimals, without trailing zeros.
std::string number(double value) {
    std::array<char, 64> buffer{};
    double const rounded = std::round(value * 1000) / 1000;
    auto const [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), rounded == 0 ? 0.0 : rounded,
                      std::chars_format::fixed, 3);
    std::string text = error == std::errc() ? std::string(buffer.data(), end) : "?";
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    return text;
}

// The shortest text that reads back as `value`.
std::string exact(double value) {
    std::array<char, 64> buffer{};
    auto const [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return error == std::errc() ? std::string(buffer.data(), end) : "?";
}

std::string triple(Json const& v) {
    return "(" + number(v.at(0).get<double>()) + ", " + number(v.at(1).get<double>()) + ", " +
           number(v.at(2).get<double>()) + ")";
}

std::string placement(Json const& transform) {
    std::string text = "at " + triple(transform.at("position"));
    Json const& rotation = transform.at("rotation");
    double const angle = rotation.at("angle").get<double>();
    if (number(angle) == "0") {
        return text;
    }
    Json const& axis = rotation.at("axis");
    std::string about = triple(axis);
    static constexpr std::array<char const*, 3> names{"x", "y", "z"};
    for (std::size_t i = 0; i < 3; ++i) {
        if (number(axis.at(i).get<double>()) == "1") {
            about = names[i];
        }
    }
    return text + ", turned " + number(angle) + "° about " + about;
}

std::vector<std::string> matrix(Json const& transform) {
    std::array<std::array<std::string, 4>, 4> cells;
    std::array<std::size_t, 4> widths{};
    for (std::size_t row = 0; row < 4; ++row) {
        for (std::size_t column = 0; column < 4; ++column) {
            cells[row][column] = number(transform.at("matrix").at(row).at(column).get<double>());
            widths[column] = std::max(widths[column], cells[row][column].size());
        }
    }
    std::vector<std::string> lines;
    for (auto const& row : cells) {
        std::string line = "|";
        for (std::size_t column = 0; column < 4; ++column) {
            line += std::string(widths[column] - row[column].size() + 1, ' ') + row[column];
        }
        lines.push_back(line + " |");
    }
    return lines;
}

std::string key(Json const& value, char const* none = "none") {
    if (value.is_null()) {
        return none;
    }
    std::string const text = value.get<std::string>();
    return text.empty() ? "(database)" : text;
}

std::string keys(Json const& list, char const* none = "none") {
    std::string text;
    for (Json const& entry : list) {
        text += (text.empty() ? "" : ", ") + key(entry, "(unresolved)");
    }
    return text.empty() ? none : text;
}

std::string frame(Json const& value) {
    return value.is_null() ? "relative to the world" : "relative to " + key(value);
}

std::string flags(Json const& entry) {
    std::string text;
    auto const add = [&text](char const* flag) {
        text += (text.empty() ? "" : ", ") + std::string(flag);
    };
    if (entry.at("isScope").get<bool>()) {
        add("scope");
    }
    if (entry.at("isComponent").get<bool>()) {
        add("component");
    }
    if (entry.at("isRoot").get<bool>()) {
        add("root");
    }
    if (entry.at("isLogicalRoot").get<bool>()) {
        add("logical root");
    }
    return text;
}

std::string leaf(std::string const& text) {
    auto const slash = text.rfind('/');
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

// The name, when it says more than the key's last segment.
std::string nameOf(Json const& entry) {
    std::string const name = entry.value("name", "");
    return name == leaf(entry.at("key").get<std::string>()) ? "" : name;
}

std::string header(Json const& report, std::string const& what) {
    return report.at("program").get<std::string>() + ' ' + report.at("version").get<std::string>() +
           ": " + what + " model \"" + report.at("database").get<std::string>() + "\"\n";
}

// What the reader of an imported file reports of it, as rows of `table`; nothing for a file of
// the project's own format.
void importRows(Json const& report, Table& table) {
    if (!report.contains("import")) {
        return;
    }
    Json const& import = report.at("import");
    Json const& unit = import.at("lengthUnit");
    table.add({"imported from", import.at("format").get<std::string>() + ", schema " +
                                    import.at("schema").get<std::string>()});
    table.add({"lengths", "in metres, converted from " + unit.at("name").get<std::string>() + " (" +
                              exact(unit.at("metres").get<double>()) + " m)"});
    for (Json const& note : import.at("notes")) {
        std::string text = note.at("text").get<std::string>();
        if (std::size_t const count = note.at("count").get<std::size_t>(); count > 0) {
            text += " (" + std::to_string(count) + " objects)";
        }
        table.add({note.at("topic").get<std::string>(), text});
    }
}

// Where an imported object comes from: "ifc #149 IFCWALL 2O2Fr$t4X7Zf8NOew3FLOH", "gltf node 3".
std::string sourceText(Json const& source) {
    std::string text = source.at("format").get<std::string>();
    if (source.contains("node")) {
        return text + " node " + std::to_string(source.at("node").get<std::size_t>());
    }
    text += ' ' + source.at("id").get<std::string>() + ' ' + source.at("type").get<std::string>();
    if (source.contains("globalId")) {
        text += ' ' + source.at("globalId").get<std::string>();
    }
    return text;
}

std::string section(int number, std::string const& title) {
    return '\n' + std::to_string(number) + ". " + title + '\n';
}

// \name Sections
// @{
std::string startup(Json const& s) {
    Table table;
    std::string libraries;
    for (Json const& entry : s.at("hostLibraries")) {
        libraries += (libraries.empty() ? "" : ", ") + entry.get<std::string>();
    }
    table.add({"host libraries started", libraries});
    table.add({"locator type", s.at("locatorType").get<std::string>() == "attachment"
                                   ? "attachment (an object's frame is what it is attached to, "
                                     "else what holds it)"
                                   : "hierarchy (an object's frame is what holds it)"});
    for (Json const& kind : s.at("aspectKinds")) {
        table.add({"aspect kind " + std::to_string(kind.at("allocatorId").get<long>()),
                   kind.at("class").get<std::string>() + " (type " +
                       std::to_string(kind.at("type").get<int>()) + ", secondary type " +
                       std::to_string(kind.at("secondaryType").get<int>()) + ")"});
    }
    std::string kinds;
    for (Json const& kind : s.at("worldObjectKinds")) {
        std::string name = kind.at("kind").get<std::string>();
        if (kind.at("isScope").get<bool>() && name != "scope") {
            name += " scope";
        }
        kinds += (kinds.empty() ? "" : ", ") + std::to_string(kind.at("factoryId").get<long>()) +
                 ' ' + name;
    }
    table.add({"world-object kinds", kinds});
    return table.render(3);
}

// Keys have at most sixteen segments, which bounds the recursion.
void tree(Json const& domain, std::size_t depth, Table& table) {
    std::string const indent(2 * depth, ' ');
    std::string const domainKey = domain.at("key").get<std::string>();
    std::string const domainName = domain.at("name").get<std::string>();
    if (domainKey.empty()) {
        table.add({domainName, "database"});
    } else {
        std::string const segment = leaf(domainKey);
        table.add({indent + segment, "domain", "", domainName == segment ? "" : domainName});
    }
    std::string const inner(2 * depth + 2, ' ');
    for (Json const& obj : domain.at("objects")) {
        if (!obj.value("worldObject", true)) {
            table.add({inner + leaf(obj.at("key").get<std::string>()), "no world object"});
            continue;
        }
        table.add({inner + leaf(obj.at("key").get<std::string>()),
                   obj.at("kind").get<std::string>(), flags(obj), nameOf(obj)});
    }
    for (Json const& manager : domain.at("instanceManagers")) {
        table.add({inner + leaf(manager.at("key").get<std::string>()), "instance manager", "",
                   "instances " + keys(manager.at("instances"))});
    }
    for (Json const& sub : domain.at("domains")) {
        tree(sub, depth + 1, table);
    }
}

std::string placements(Json const& p) {
    Table table;
    for (Json const& entry : p.at("objects")) {
        std::string const objectKey = entry.at("key").get<std::string>();
        if (!entry.value("worldObject", true)) {
            table.add({objectKey, "no world object"});
            continue;
        }
        table.add({objectKey, "absolute", placement(entry.at("absolute"))});
        table.add({"", frame(entry.at("frame")), placement(entry.at("relative"))});
    }
    std::string text = table.render(3);
    if (Json const& relative = p.at("relativeToObject"); !relative.is_null()) {
        text += "\n   " + relative.at("object").get<std::string>() + " relative to " +
                relative.at("to").get<std::string>() + ": " + placement(relative.at("location")) +
                '\n';
    }
    return text;
}

// The children, each with the attachment types under which getAttachedChildrenByType lists it,
// gathered once per object so that each child's types are found without a walk.
std::string children(Json const& fields) {
    std::unordered_map<std::string, std::string> types;
    for (auto const& [name, list] : fields.at("childrenByType").items()) {
        for (Json const& child : list) {
            std::string& type = types[key(child, "(unresolved)")];
            type += (type.empty() ? "" : ", ") + name;
        }
    }
    std::string text;
    for (Json const& child : fields.at("attachedChildren")) {
        std::string const childKey = key(child, "(unresolved)");
        auto const found = types.find(childKey);
        text += (text.empty() ? "" : ", ") + childKey + " (" +
                (found == types.end() ? "of no type" : found->second) + ")";
    }
    return text;
}

// The structure answers of one object, as rows of `add`: what, then the answer.
template <class Add>
void structureRows(Json const& fields, Add const& add) {
    add("scope", key(fields.at("scope")));
    if (!fields.at("attachmentParent").is_null()) {
        add("attached to", key(fields.at("attachmentParent")));
    }
    if (!fields.at("attachedChildren").empty()) {
        add("children", children(fields));
    }
    if (!fields.at("descendants").empty()) {
        add("descendants", keys(fields.at("descendants")));
    }
    if (fields.contains("entities")) {
        add("entities", keys(fields.at("entities")));
    }
}

std::string components(Json const& fields) {
    bool const sub = fields.at("isSubComponent").get<bool>();
    bool const super = fields.at("isSuperComponent").get<bool>();
    if (sub && super) {
        return "sub-component, super-component";
    }
    return sub ? "sub-component" : super ? "super-component" : "";
}

std::string structure(Json const& s) {
    std::string text = "   Objects: scope, attachment parent, attached children (by attachment "
                       "type), descendants, entities of scopes\n";
    Table objects;
    for (Json const& entry : s.at("objects")) {
        std::string label = entry.at("key").get<std::string>();
        structureRows(entry, [&](std::string const& what, std::string const& value) {
            objects.add({label, what, value});
            label.clear();
        });
    }
    text += objects.render(5);

    text += "   Domain scopes\n";
    Table domains;
    for (Json const& entry : s.at("domainScopes")) {
        domains.add({key(entry.at("domain")), key(entry.at("scope"))});
    }
    text += domains.render(5);

    text += "   Instance managers\n";
    Table managers;
    for (Json const& entry : s.at("instanceManagers")) {
        managers.add({entry.at("key").get<std::string>(), "scope " + key(entry.at("scope")),
                      "parent " + key(entry.at("parent"))});
    }
    text += s.at("instanceManagers").empty() ? "     none\n" : managers.render(5);

    text += "   Components\n";
    Table classified;
    for (Json const& entry : s.at("objects")) {
        if (std::string const answer = components(entry); !answer.empty()) {
            classified.add({entry.at("key").get<std::string>(), answer});
        }
    }
    std::string const rendered = classified.render(5);
    text += rendered.empty() ? "     none\n" : rendered;
    return text;
}

std::string recreation(Json const& r) {
    std::string text = "   " + r.at("object").get<std::string>() + " re-created in the world " +
                       placement(r.at("location")) + '\n';
    Json const& before = r.at("before");
    Json const& after = r.at("after");
    if (!r.at("succeeded").get<bool>() || !after.value("worldObject", true)) {
        return text + "   the re-creation failed: the object has no world object now\n";
    }
    Table table;
    table.add({"", "before", "after"});
    table.add(
        {"attached to", key(before.at("attachmentParent")), key(after.at("attachmentParent"))});
    table.add({"scope", key(before.at("scope")), key(after.at("scope"))});
    table.add(
        {"children", keys(before.at("attachedChildren")), keys(after.at("attachedChildren"))});
    table.add({"logical collections", keys(before.at("logicalCollections")),
               keys(after.at("logicalCollections"))});
    table.add({"frame", key(before.at("frame"), "the world"), key(after.at("frame"), "the world")});
    table.add({"relative", placement(before.at("relative")), placement(after.at("relative"))});
    table.add({"absolute", placement(before.at("absolute")), placement(after.at("absolute"))});
    return text + table.render(5) +
           "   The attached children and the logical collections pass to the new world object; "
           "the object's own\n   attachment and holding collection do not, and its relative "
           "location is taken against the\n   primary parent it has then.\n";
}

std::string keyHandles(Json const& handles) {
    Table table;
    for (Json const& h : handles) {
        std::string const route =
            h.at("from").get<std::string>() + " -> " + h.at("to").get<std::string>();
        if (!h.at("made").get<bool>()) {
            table.add({route, "no handle made"});
            continue;
        }
        table.add({route, "on domain " + key(h.at("domain")),
                   "target " + h.at("targetKey").get<std::string>(),
                   "resolves to " + key(h.at("resolved"))});
    }
    std::string const rendered = table.render(3);
    return rendered.empty() ? "   none requested by the model\n" : rendered;
}
// @}

} // namespace

std::string full(Json const& report) {
    std::string text = header(report, "what the module answers for");
    Table imported;
    importRows(report, imported);
    text += imported.render(3);

    text += section(1, "Start-up");
    text += startup(report.at("startup"));

    text += section(2, "Model: domains, model objects, their world objects' kinds and flags");
    Table model;
    tree(report.at("model"), 0, model);
    text += model.render(3);

    text += section(3, "Placements in standard form: absolute, and relative to the primary parent");
    text += placements(report.at("placements"));

    text += section(4, "Structure");
    text += structure(report.at("structure"));

    text += section(5, "Re-creation");
    Json const& recreated = report.at("recreation");
    text += recreated.is_null() ? "   none requested by the model\n" : recreation(recreated);

    text += section(6, "Key handles");
    text += keyHandles(report.at("keyHandles"));
    return text;
}

std::string summary(Json const& report) {
    Json const& s = report.at("summary");
    std::string text = header(report, "summary of") + '\n';
    auto const count = [](Json const& value) { return std::to_string(value.get<std::size_t>()); };
    Table table;
    importRows(report, table);
    table.add({"objects", count(s.at("objects")) + " in " + count(s.at("domains")) +
                              " domains, instance managers " + count(s.at("instanceManagers"))});
    if (s.at("withoutWorldObject").get<std::size_t>() > 0) {
        table.add({"without world object", count(s.at("withoutWorldObject"))});
    }
    std::string kinds;
    for (auto const& [kind, n] : s.at("byKind").items()) {
        kinds += (kinds.empty() ? "" : ", ") + kind + ' ' + count(n);
    }
    table.add({"by kind", kinds.empty() ? "none" : kinds});
    table.add({"roots", count(s.at("roots")) + ", logical roots " + count(s.at("logicalRoots")) +
                            ", scopes " + count(s.at("scopes"))});
    Json const& trees = s.at("attachmentTrees");
    std::string deepest = count(trees.at("depth")) + " attachments";
    if (!trees.at("deepest").is_null()) {
        deepest += ", down to " + key(trees.at("deepest"));
    }
    table.add({"attachment trees", count(trees.at("trees")) + ", holding " +
                                       count(trees.at("attachedObjects")) +
                                       " attached objects; the longest chain " + deepest});
    Json const& components = s.at("components");
    table.add({"components", count(components.at("components")) + ", sub-components " +
                                 count(components.at("subComponents")) + ", super-components " +
                                 count(components.at("superComponents"))});
    if (Json const& load = report.at("load"); !load.is_null()) {
        table.add({"loaded",
                   count(load.at("bytes")) + " bytes, " + count(load.at("objects")) + " objects"});
        std::string stages;
        for (Json const& stage : load.at("stages")) {
            stages += (stages.empty() ? "" : ", ") + stage.at("stage").get<std::string>() + ' ' +
                      number(stage.at("seconds").get<double>()) + " s";
        }
        table.add({"stages", stages});
    }
    text += table.render(3) + "\n   Objects by domain\n";
    Table domains;
    for (Json const& entry : s.at("byDomain")) {
        domains.add({key(entry.at("domain")), count(entry.at("objects"))});
    }
    return text + domains.render(5);
}

std::string object(Json const& report) {
    Json const& obj = report.at("object");
    std::string text = header(report, "object " + obj.at("key").get<std::string>() + " of") + '\n';
    if (!obj.value("worldObject", true)) {
        return text + "   no world object\n";
    }
    Table table;
    table.add({"name", obj.at("name").get<std::string>()});
    table.add({"domain", key(obj.at("domain"))});
    if (obj.contains("source")) {
        table.add({"source", sourceText(obj.at("source"))});
    }
    table.add({"kind", obj.at("kind").get<std::string>() + " (kind code " +
                           std::to_string(obj.at("kindCode").get<int>()) + "): " + flags(obj)});
    Json const& p = obj.at("placement");
    table.add({"absolute", placement(p.at("absolute"))});
    for (std::string const& line : matrix(p.at("absolute"))) {
        table.add({"", line});
    }
    table.add({"frame", key(p.at("frame"), "the world")});
    table.add({"relative", placement(p.at("relative"))});
    for (std::string const& line : matrix(p.at("relative"))) {
        table.add({"", line});
    }
    structureRows(obj.at("structure"), [&table](std::string const& what, std::string const& value) {
        table.add({what, value});
    });
    std::string const answer = components(obj.at("structure"));
    table.add({"components", answer.empty() ? "neither sub- nor super-component" : answer});
    return text + table.render(3);
}

} // namespace kawm::demo::text_report
