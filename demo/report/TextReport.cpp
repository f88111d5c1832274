#include "TextReport.h"

#include "DbInstanceMgr.h"
#include "EntityIndex.h"
#include "KaObj.h"
#include "KaWmScopeLookup.h"
#include "Model.h"
#include "ShownName.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kawm::demo::text_report {
namespace {

using module_report::Objects;

// Rows of cells, printed with every cell but a row's last padded to the widest cell of its
// column. The rows are made twice: once to measure the columns, once to print them.
class Table {
public:
    Table(std::ostream& out, std::size_t indent) noexcept
        : out_(out)
        , indent_(indent) {}

    // Runs `rows`, which adds the table's rows, to measure and then to print them; false, and
    // nothing printed, when it added none.
    template <class Rows>
    bool print(Rows const& rows) {
        printing_ = false;
        rows();
        if (count_ == 0) {
            return false;
        }
        printing_ = true;
        rows();
        return true;
    }

    // A row of `cells`, the last of which is the row's last.
    void row(std::initializer_list<std::string_view> cells) {
        if (!printing_) {
            measure(cells, cells.size() - 1);
            return;
        }
        line_.assign(indent_, ' ');
        std::size_t i = 0;
        for (std::string_view const cell : cells) {
            line_ += cell;
            if (++i < cells.size()) {
                line_.append(widths_[i - 1] - width(cell) + 2, ' ');
            }
        }
        emit();
    }

    // A row of `cells` and a last cell that `last()` makes, asked for only when printing.
    template <class Last>
    requires std::is_invocable_v<Last const&>
    void row(std::initializer_list<std::string_view> cells, Last const& last) {
        if (!printing_) {
            measure(cells, cells.size());
            return;
        }
        line_.assign(indent_, ' ');
        std::size_t i = 0;
        for (std::string_view const cell : cells) {
            line_ += cell;
            line_.append(widths_[i++] - width(cell) + 2, ' ');
        }
        line_ += last();
        emit();
    }

    // True in the second run of the rows, which prints them.
    bool printing() const noexcept { return printing_; }

    // The number of characters of UTF-8 text.
    static std::size_t width(std::string_view text) {
        return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xc0U) != 0x80U;
        }));
    }

private:
    void measure(std::initializer_list<std::string_view> cells, std::size_t measured) {
        ++count_;
        widths_.resize(std::max(widths_.size(), measured), 0);
        std::size_t i = 0;
        for (std::string_view const cell : cells) {
            if (i == measured) {
                break;
            }
            widths_[i] = std::max(widths_[i], width(cell));
            ++i;
        }
    }

    void emit() {
        line_.erase(line_.find_last_not_of(' ') + 1);
        line_ += '\n';
        out_ << line_;
    }

    std::ostream& out_;
    std::size_t indent_;
    bool printing_ = false;
    std::size_t count_ = 0;
    std::vector<std::size_t> widths_;
    std::string line_;
};

// At most three decimals, without trailing zeros: the thousandths the value rounds to, written
// as an integer with its point.
std::string number(double value) {
    double const thousandths = std::round(value * 1000);
    if (!(std::abs(thousandths) < 1e15)) {
        std::array<char, 64> buffer{};
        auto const [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                                std::chars_format::fixed, 3);
        return error == std::errc() ? std::string(buffer.data(), end) : "?";
    }
    auto const whole = static_cast<std::int64_t>(thousandths);
    if (whole == 0) {
        return "0";
    }
    std::uint64_t const magnitude =
        whole < 0 ? 0 - static_cast<std::uint64_t>(whole) : static_cast<std::uint64_t>(whole);
    std::string text = whole < 0 ? "-" : "";
    text += std::to_string(magnitude / 1000);
    if (std::uint64_t fraction = magnitude % 1000; fraction != 0) {
        int places = 3;
        for (; fraction % 10 == 0; fraction /= 10) {
            --places;
        }
        std::string const digits = std::to_string(fraction);
        text += '.';
        text.append(static_cast<std::size_t>(places) - digits.size(), '0');
        text += digits;
    }
    return text;
}

// The shortest text that reads back as `value`.
std::string exact(double value) {
    std::array<char, 64> buffer{};
    auto const [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return error == std::errc() ? std::string(buffer.data(), end) : "?";
}

std::string count(std::size_t value) {
    return std::to_string(value);
}

std::string triple(Placement::Vector const& v) {
    return "(" + number(v[0]) + ", " + number(v[1]) + ", " + number(v[2]) + ")";
}

std::string placement(module_report::Transform const& transform) {
    std::string text = "at " + triple(transform.position);
    if (number(transform.angle) == "0") {
        return text;
    }
    std::string about = triple(transform.axis);
    static constexpr std::array<char const*, 3> names{"x", "y", "z"};
    for (std::size_t i = 0; i < 3; ++i) {
        if (number(transform.axis[i]) == "1") {
            about = names[i];
        }
    }
    return text + ", turned " + number(transform.angle) + "° about " + about;
}

std::vector<std::string> matrix(module_report::Transform const& transform) {
    std::array<std::array<std::string, 4>, 4> cells;
    std::array<std::size_t, 4> widths{};
    for (std::size_t row = 0; row < 4; ++row) {
        for (std::size_t column = 0; column < 4; ++column) {
            cells[row][column] = number(transform.matrix[row][column]);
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

std::string keyOf(std::string_view text) {
    return text.empty() ? "(database)" : std::string(text);
}

// The text of `node`'s key, "(database)" for the database's, or `none` for no node; valid until
// the next call on the thread. The keys of a domain's nodes, which the report names one after
// another, cost their last segment each.
std::string_view keyView(DbNode const* node, char const* none = "none") {
    if (node == nullptr) {
        return none;
    }
    thread_local module_report::KeyText keys;
    std::string_view const text = keys.of(*node);
    return text.empty() ? "(database)" : text;
}

std::string key(DbNode const* node, char const* none = "none") {
    return std::string(keyView(node, none));
}

template <class List>
std::string keys(List const& list, char const* none = "none") {
    std::string text;
    for (DbNode const* const entry : list) {
        if (!text.empty()) {
            text += ", ";
        }
        text += keyView(entry, "(unresolved)");
    }
    return text.empty() ? none : text;
}

std::string frame(KaObj const* obj) {
    return obj == nullptr ? "relative to the world" : "relative to " + key(obj);
}

std::string flags(module_report::Entry const& entry) {
    std::string text;
    auto const add = [&text](char const* flag) {
        text += (text.empty() ? "" : ", ") + std::string(flag);
    };
    if (entry.isScope) {
        add("scope");
    }
    if (entry.isComponent) {
        add("component");
    }
    if (entry.isRoot) {
        add("root");
    }
    if (entry.isLogicalRoot) {
        add("logical root");
    }
    return text;
}

std::string_view leaf(std::string_view text) {
    auto const slash = text.rfind('/');
    return slash == std::string_view::npos ? text : text.substr(slash + 1);
}

// The name, when it says more than the key's last segment.
std::string_view nameOf(module_report::Entry const& entry) {
    return entry.name == leaf(entry.key) ? std::string_view() : std::string_view(entry.name);
}

void header(std::ostream& out, Program const& program, Model const& model,
            std::string const& what) {
    out << program.name << ' ' << program.version << ": " << what << " model \""
        << model.description().database << "\"\n";
}

// What the reader of an imported file reports of it, as rows of `table`; nothing for a file of
// the project's own format.
void importRows(Model const& model, Table& table) {
    auto const& import = model.description().import;
    if (!import) {
        return;
    }
    table.row({"imported from", import->format + ", schema " + import->schema});
    table.row({"lengths", "in metres, converted from " + import->lengthUnit + " (" +
                              exact(import->metresPerUnit) + " m)"});
    for (ModelDescription::Import::Note const& note : import->notes) {
        std::string text = note.text;
        if (note.count > 0) {
            text += " (" + count(note.count) + " objects)";
        }
        table.row({note.topic, text});
    }
}

// Where an imported object comes from: "ifc #149 IFCWALL 2O2Fr$t4X7Zf8NOew3FLOH", "gltf node 3".
std::string sourceText(Model const& model, ModelDescription::Source const& source) {
    std::string text = model.description().import->format;
    if (source.node != ModelDescription::none) {
        return text + " node " + count(source.node);
    }
    text += ' ' + source.id + ' ' + source.type;
    if (!source.globalId.empty()) {
        text += ' ' + source.globalId;
    }
    return text;
}

void section(std::ostream& out, int number, char const* title) {
    out << '\n' << number << ". " << title << '\n';
}

// \name Sections
// @{
void startupSection(std::ostream& out, module_report::Startup const& s) {
    Table table(out, 3);
    table.print([&] {
        std::string libraries;
        for (std::string const& entry : s.hostLibraries) {
            libraries += (libraries.empty() ? "" : ", ") + entry;
        }
        table.row({"host libraries started", libraries});
        table.row({"locator type", s.attachmentLocator
                                       ? "attachment (an object's frame is what it is attached "
                                         "to, else what holds it)"
                                       : "hierarchy (an object's frame is what holds it)"});
        for (auto const& kind : s.aspectKinds) {
            table.row({"aspect kind " + std::to_string(kind.allocatorId),
                       std::string(kind.className) + " (type " + std::to_string(kind.type) +
                           ", secondary type " + std::to_string(kind.secondaryType) + ")"});
        }
        std::string kinds;
        for (auto const& kind : s.worldObjectKinds) {
            std::string name = kind.kind;
            if (kind.isScope && name != "scope") {
                name += " scope";
            }
            kinds += (kinds.empty() ? "" : ", ") + std::to_string(kind.factoryId) + ' ' + name;
        }
        table.row({"world-object kinds", kinds});
    });
}

// The rows of a domain and of what it holds. Keys have at most sixteen segments, which bounds
// the recursion.
void tree(Model const& model, DbDomain const& domain, std::size_t depth,
          module_report::Entry& entry, Table& table) {
    std::string const indent(2 * depth, ' ');
    std::string const domainName = shownName(domain.name, domain.key);
    if (domain.key.length() == 0) {
        table.row({domainName, "database"});
    } else {
        std::string_view const segment = domain.key.leaf();
        table.row({indent + std::string(segment), "domain", "",
                   domainName == segment ? std::string_view() : std::string_view(domainName)});
    }
    std::string const inner(2 * depth + 2, ' ');
    module_report::forEachNode(domain, [&](DbNode& node) {
        auto const* const obj = dynamic_cast<KaObj const*>(&node);
        if (obj == nullptr) {
            return;
        }
        module_report::entry(model, *obj, entry);
        if (!entry.worldObject) {
            table.row({inner + std::string(leaf(entry.key)), "no world object"});
            return;
        }
        table.row({inner + std::string(leaf(entry.key)), entry.kind, flags(entry)},
                  [&] { return std::string(nameOf(entry)); });
    });
    module_report::forEachNode(domain, [&](DbNode& node) {
        auto const* const manager = dynamic_cast<DbInstanceMgr const*>(&node);
        if (manager == nullptr) {
            return;
        }
        table.row({inner + std::string(manager->key.leaf()), "instance manager", ""}, [&] {
            std::vector<DbNode const*> instances;
            module_report::forEachNode(*manager,
                                       [&](DbNode& instance) { instances.push_back(&instance); });
            return "instances " + keys(instances);
        });
    });
    module_report::forEachNode(domain, [&](DbNode& node) {
        if (auto const* const sub = dynamic_cast<DbDomain const*>(&node)) {
            tree(model, *sub, depth + 1, entry, table);
        }
    });
}

void placements(std::ostream& out, Model& model, ProgressSink& progress) {
    Table table(out, 3);
    module_report::Placed placed;
    std::string objectKey;
    std::uint64_t done = 0;
    table.print([&] {
        for (Model::Object const& object : model.objects()) {
            progress.advance(done++ / 4);
            module_report::keyText(object.obj->key, objectKey);
            // The frame alone measures the columns; the locations are printed last.
            if (!table.printing()) {
                module_report::frame(*object.obj, placed);
                if (!placed.worldObject) {
                    table.row({objectKey, "no world object"});
                    continue;
                }
                table.row({objectKey, "absolute"}, [] { return std::string(); });
                table.row({"", frame(placed.frame)}, [] { return std::string(); });
                continue;
            }
            module_report::placement(*object.obj, placed);
            if (!placed.worldObject) {
                table.row({objectKey, "no world object"});
                continue;
            }
            table.row({objectKey, "absolute"}, [&] { return placement(placed.absolute); });
            table.row({"", frame(placed.frame)}, [&] { return placement(placed.relative); });
        }
    });
    if (auto const relative = module_report::relativePlacement(model)) {
        out << "\n   " << relative->object << " relative to " << relative->to << ": "
            << placement(relative->location) << '\n';
    }
}

// The children, each with the attachment types under which getAttachedChildrenByType lists it,
// gathered once per object so that each child's types are found without a walk.
std::string children(module_report::Structure const& fields) {
    std::unordered_map<std::string, std::string> types;
    for (std::size_t i = 0; i < module_report::attachmentTypes.size(); ++i) {
        char const* const name =
            ModelDescription::attachmentTypeName(module_report::attachmentTypes[i]);
        for (KaObj const* const child : fields.childrenByType[i]) {
            std::string& type = types[key(child, "(unresolved)")];
            type += (type.empty() ? "" : ", ") + std::string(name);
        }
    }
    std::string text;
    for (KaObj const* const child : fields.children) {
        std::string const childKey = key(child, "(unresolved)");
        auto const found = types.find(childKey);
        text += (text.empty() ? "" : ", ") + childKey + " (" +
                (found == types.end() ? "of no type" : found->second) + ")";
    }
    return text;
}

// The structure answers of one object, as rows of `add`: what, then the answer made when it is
// printed.
template <class Add>
void structureRows(module_report::Structure const& fields, Add const& add) {
    add("scope", [&] { return key(fields.scope); });
    if (fields.attachmentParent != nullptr) {
        add("attached to", [&] { return key(fields.attachmentParent); });
    }
    if (!fields.children.isEmpty()) {
        add("children", [&] { return children(fields); });
    }
    if (!fields.descendants.isEmpty()) {
        add("descendants", [&] { return keys(fields.descendants); });
    }
    if (fields.hasEntities) {
        add("entities", [&] { return keys(fields.entities); });
    }
}

std::string components(module_report::Components roles) {
    if (roles.isSubComponent && roles.isSuperComponent) {
        return "sub-component, super-component";
    }
    return roles.isSubComponent ? "sub-component" : roles.isSuperComponent ? "super-component" : "";
}

void structureObjects(std::ostream& out, Model& model, ProgressSink& progress) {
    out << "   Objects: scope, attachment parent, attached children (by attachment type), "
           "descendants, entities of scopes\n";
    EntityIndex const entities(model);
    Table table(out, 5);
    module_report::Structure fields;
    std::string label;
    std::uint64_t const total = model.objects().size();
    std::uint64_t done = 0;
    table.print([&] {
        for (Model::Object const& object : model.objects()) {
            progress.advance((2 * total + done++) / 4);
            module_report::structure(*object.obj, &entities, fields);
            module_report::keyText(object.obj->key, label);
            structureRows(fields, [&](char const* what, auto const& value) {
                table.row({label, what}, value);
                label.clear();
            });
        }
    });
}

void structure(std::ostream& out, Model& model, ProgressSink& progress) {
    structureObjects(out, model, progress);

    out << "   Domain scopes\n";
    Table domains(out, 5);
    domains.print([&] {
        for (Model::Domain const& domain : model.domains()) {
            domains.row({keyOf(domain.key), key(kaWmDomainScope(*domain.domain))});
        }
    });

    out << "   Instance managers\n";
    Table managers(out, 5);
    bool const anyManager = managers.print([&] {
        for (Model::InstanceManager const& manager : model.instanceManagers()) {
            managers.row({manager.key, "scope " + key(kaWmInstanceMgrGetScope(*manager.manager)),
                          "parent " + key(kaWmInstanceMgrGetParent(*manager.manager))});
        }
    });
    if (!anyManager) {
        out << "     none\n";
    }

    out << "   Components\n";
    Table classified(out, 5);
    std::string objectKey;
    bool const anyComponent = classified.print([&] {
        for (Model::Object const& object : model.objects()) {
            if (std::string const answer = components(module_report::components(*object.obj));
                !answer.empty()) {
                classified.row({module_report::keyText(object.obj->key, objectKey), answer});
            }
        }
    });
    if (!anyComponent) {
        out << "     none\n";
    }
}

void recreationState(Table& table, char const* what, std::string const& before,
                     std::string const& after) {
    table.row({what, before, after});
}

void recreation(std::ostream& out, Model& model) {
    auto const r = module_report::recreate(model);
    if (!r) {
        out << "   none requested by the model\n";
        return;
    }
    out << "   " << r->object << " re-created in the world " << placement(r->location) << '\n';
    module_report::RecreationState const& before = r->before;
    module_report::RecreationState const& after = r->after;
    if (!r->succeeded || !after.worldObject) {
        out << "   the re-creation failed: the object has no world object now\n";
        return;
    }
    Table table(out, 5);
    table.print([&] {
        table.row({"", "before", "after"});
        recreationState(table, "attached to", key(before.attachmentParent),
                        key(after.attachmentParent));
        recreationState(table, "scope", key(before.scope), key(after.scope));
        recreationState(table, "children", keys(before.children), keys(after.children));
        recreationState(table, "logical collections", keys(before.logicalCollections),
                        keys(after.logicalCollections));
        recreationState(table, "frame", key(before.placement.frame, "the world"),
                        key(after.placement.frame, "the world"));
        recreationState(table, "relative", placement(before.placement.relative),
                        placement(after.placement.relative));
        recreationState(table, "absolute", placement(before.placement.absolute),
                        placement(after.placement.absolute));
    });
    out << "   The attached children and the logical collections pass to the new world object; "
           "the object's own\n   attachment and holding collection do not, and its relative "
           "location is taken against the\n   primary parent it has then.\n";
}

void keyHandles(std::ostream& out, Model& model) {
    std::vector<module_report::KeyHandle> const handles = module_report::keyHandles(model);
    Table table(out, 3);
    bool const any = table.print([&] {
        for (module_report::KeyHandle const& h : handles) {
            std::string const route = h.from + " -> " + h.to;
            if (!h.made) {
                table.row({route, "no handle made"});
                continue;
            }
            table.row({route, "on domain " + key(h.domain), "target " + h.targetKey,
                       "resolves to " + key(h.resolved)});
        }
    });
    if (!any) {
        out << "   none requested by the model\n";
    }
}
// @}

} // namespace

void full(std::ostream& out, Program const& program, module_report::Startup const& startup,
          Model& model, ProgressSink& progress) {
    progress.begin("reporting", ProgressSink::Unit::objects, model.objects().size());
    header(out, program, model, "what the module answers for");
    Table imported(out, 3);
    imported.print([&] { importRows(model, imported); });

    section(out, 1, "Start-up");
    startupSection(out, startup);

    section(out, 2, "Model: domains, model objects, their world objects' kinds and flags");
    Table nodes(out, 3);
    module_report::Entry entry;
    nodes.print([&] { tree(model, model.database(), 0, entry, nodes); });

    section(out, 3, "Placements in standard form: absolute, and relative to the primary parent");
    placements(out, model, progress);

    section(out, 4, "Structure");
    structure(out, model, progress);

    section(out, 5, "Re-creation");
    recreation(out, model);

    section(out, 6, "Key handles");
    keyHandles(out, model);
    progress.end();
}

void summary(std::ostream& out, Program const& program, Model const& model,
             module_report::Summary const& s, Load const* load) {
    header(out, program, model, "summary of");
    out << '\n';
    Table table(out, 3);
    table.print([&] {
        importRows(model, table);
        table.row({"objects", count(s.objects) + " in " + count(s.domains) +
                                  " domains, instance managers " + count(s.instanceManagers)});
        if (s.withoutWorldObject > 0) {
            table.row({"without world object", count(s.withoutWorldObject)});
        }
        std::string kinds;
        for (auto const& [kind, n] : s.byKind) {
            kinds += (kinds.empty() ? "" : ", ") + count(n) + ' ' + kind;
        }
        table.row({"by kind", kinds.empty() ? "none" : kinds});
        table.row({"roots", count(s.roots) + ", logical roots " + count(s.logicalRoots) +
                                ", scopes " + count(s.scopes)});
        std::string deepest = count(s.depth) + " attachments";
        if (s.deepest != nullptr) {
            deepest += ", down to " + key(s.deepest);
        }
        table.row({"attachment trees", count(s.trees) + ", holding " + count(s.attachedObjects) +
                                           " attached objects; the longest chain " + deepest});
        table.row({"components", count(s.components) + ", sub-components " +
                                     count(s.subComponents) + ", super-components " +
                                     count(s.superComponents)});
        if (load != nullptr) {
            table.row(
                {"loaded", count(load->bytes) + " bytes, " + count(load->objects) + " objects"});
            std::string stages;
            for (StageLog::Stage const& stage : load->stages) {
                stages +=
                    (stages.empty() ? "" : ", ") + stage.name + ' ' + number(stage.seconds) + " s";
            }
            table.row({"stages", stages});
        }
    });
    if (!s.byDomain) {
        return;
    }
    out << "\n   Objects by domain\n";
    Table domains(out, 5);
    domains.print([&] {
        for (std::size_t i = 0; i < model.domains().size(); ++i) {
            domains.row({keyOf(model.domains()[i].key), count(s.byDomain->at(i))});
        }
    });
}

void object(std::ostream& out, Program const& program, Model const& model, KaObj const& obj,
            EntityIndex const* entities) {
    module_report::Entry entry;
    module_report::entry(model, obj, entry);
    header(out, program, model, "object " + entry.key + " of");
    out << '\n';
    if (!entry.worldObject) {
        out << "   no world object\n";
        return;
    }
    module_report::Placed placed;
    module_report::placement(obj, placed);
    module_report::Structure fields;
    module_report::structure(obj, entities, fields);
    Table table(out, 3);
    table.print([&] {
        table.row({"name", entry.name});
        table.row({"domain", key(obj.domain)});
        if (entry.source != nullptr) {
            table.row({"source", sourceText(model, *entry.source)});
        }
        table.row({"kind", entry.kind + " (kind code " + std::to_string(entry.kindCode) +
                               "): " + flags(entry)});
        table.row({"absolute", placement(placed.absolute)});
        for (std::string const& line : matrix(placed.absolute)) {
            table.row({"", line});
        }
        table.row({"frame", key(placed.frame, "the world")});
        table.row({"relative", placement(placed.relative)});
        for (std::string const& line : matrix(placed.relative)) {
            table.row({"", line});
        }
        structureRows(fields,
                      [&](char const* what, auto const& value) { table.row({what}, value); });
        std::string const answer = components({fields.isSubComponent, fields.isSuperComponent});
        table.row({"components", answer.empty() ? "neither sub- nor super-component" : answer});
    });
}

} // namespace kawm::demo::text_report
