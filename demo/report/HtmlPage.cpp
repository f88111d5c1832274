#include "HtmlPage.h"

#include "DbDomain.h"
#include "DbInstanceMgr.h"
#include "DbIterator.h"
#include "KaObj.h"
#include "KaWmComponents.h"
#include "KaWmExternRef.h"
#include "KaWmObjAspect.h"
#include "KaWmScopeLookup.h"
#include "KaWmTranslation.h"
#include "Model.h"
#include "PageTemplate.h"
#include "Placement.h"
#include "Scene.h"
#include "ShownName.h"
#include "VoLogicalCollection.h"
#include "VoObj.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kawm::demo::html_page {
namespace {

constexpr std::array attachmentTypes{AttachmentType::fixed, AttachmentType::hinged,
                                     AttachmentType::sliding, AttachmentType::resting};

using Objects = RWClassicTValOrderedVector<KaObj*>;

KaWmObjAspect const& aspectOf(KaObj const& obj) {
    KaWmObjAspect const* const aspect = Model::aspectOf(obj);
    if (aspect == nullptr) {
        throw std::logic_error("HtmlPage: " + obj.key.toString() + " has no object aspect");
    }
    return *aspect;
}

// Writes JSON text into the page's data element: '<', '>' and '&' as \u escapes, which JSON
// allows only inside strings, where they stand for the same characters.
class DataWriter {
public:
    explicit DataWriter(std::ostream& out)
        : out_(out) {}

    // JSON text, as it stands.
    DataWriter& text(std::string_view text) {
        for (std::size_t at = 0; at < text.size();) {
            std::size_t const markup = text.find_first_of("<>&", at);
            out_ << text.substr(at, markup - at);
            if (markup == std::string_view::npos) {
                break;
            }
            out_ << (text[markup] == '<' ? "\\u003c" : text[markup] == '>' ? "\\u003e" : "\\u0026");
            at = markup + 1;
        }
        return *this;
    }

    DataWriter& value(Json const& value) {
        return text(value.dump(-1, ' ', false, Json::error_handler_t::replace));
    }

    // A member's name and its colon, after a comma unless it is the first of its object.
    DataWriter& member(std::string_view name, bool first = false) {
        return text(first ? "\"" : ",\"").text(name).text("\":");
    }

private:
    std::ostream& out_;
};

// The rows of the objects and the domains, by address.
class Rows {
public:
    explicit Rows(Model const& model) {
        for (Model::Domain const& domain : model.domains()) {
            domains_.emplace(domain.domain, static_cast<std::int64_t>(domains_.size()));
        }
        for (Model::Object const& object : model.objects()) {
            objects_.emplace(object.obj, static_cast<std::int64_t>(objects_.size()));
        }
    }

    // The row of `obj`, null for none or for an object outside the model.
    Json of(DbNode const* obj) const { return row(objects_, obj); }
    Json ofDomain(DbNode const* domain) const { return row(domains_, domain); }

    Json of(Objects const& objects) const {
        Json rows = Json::array();
        for (KaObj const* const obj : objects) {
            if (Json index = of(obj); !index.is_null()) {
                rows.push_back(std::move(index));
            }
        }
        return rows;
    }

    std::size_t objects() const { return objects_.size(); }

private:
    using Index = std::unordered_map<DbNode const*, std::int64_t>;

    static Json row(Index const& index, DbNode const* node) {
        auto const found = index.find(node);
        return found == index.end() ? Json() : Json(found->second);
    }

    Index domains_;
    Index objects_;
};

// The world-object kinds that the rows refer to, in the order first met.
class Kinds {
public:
    std::size_t of(KaWmObjAspect const& aspect) {
        ApiObjType type;
        aspect.getApiType(type);
        auto const [entry, added] =
            index_.try_emplace({type.code(), aspect.isScope()}, kinds_.size());
        if (added) {
            kinds_.push_back(Json{{"kind", std::string(type.name().view())},
                                  {"kindCode", type.code()},
                                  {"isScope", aspect.isScope()},
                                  {"drawnAs", Scene::kindName(Scene::kindOf(aspect))}});
        }
        return entry->second;
    }

    Json const& table() const { return kinds_; }

private:
    std::map<std::pair<int, bool>, std::size_t> index_;
    Json kinds_ = Json::array();
};

// The flags of an object's row, bit i for flagNames[i].
constexpr std::array flagNames{"isScope",       "isComponent",    "isRoot",
                               "isLogicalRoot", "isSubComponent", "isSuperComponent"};

unsigned flagsOf(KaWmObjAspect const& aspect, VoObj const& vo) {
    ApiObjType type;
    aspect.getApiType(type);
    bool sub = false;
    bool super = false;
    kaWmComponentIsSubComponent(&vo, sub);
    kaWmComponentIsSuperComponent(&vo, super);
    std::array<bool, flagNames.size()> const flags{aspect.isScope(),
                                                   type.code() ==
                                                       static_cast<int>(VoObjKind::component),
                                                   aspect.isRoot(),
                                                   aspect.isLogicalRoot(),
                                                   sub,
                                                   super};
    unsigned bits = 0;
    for (std::size_t i = 0; i < flags.size(); ++i) {
        bits |= flags[i] ? 1U << i : 0U;
    }
    return bits;
}

constexpr std::array placementNames{"x", "y", "z", "axisX", "axisY", "axisZ", "angle"};

// A transform in standard form as the placement it makes: position, rotation axis and angle.
Json placement(UXTran3D const& standard) {
    Placement const p = Placement::fromStandardForm(standard);
    Json numbers = Json::array();
    for (double const value :
         {p.position[0], p.position[1], p.position[2], p.axis[0], p.axis[1], p.axis[2], p.angle}) {
        numbers.push_back(module_report::rounded(value));
    }
    return numbers;
}

// The type under which each object's attachment parent lists it among its children by type;
// none for an object that it lists under no type, or that has no parent.
std::vector<AttachmentType> attachmentsOf(Model const& model) {
    std::unordered_map<KaObj const*, std::size_t> rows(model.objects().size());
    for (Model::Object const& object : model.objects()) {
        rows.emplace(object.obj, rows.size());
    }
    std::vector<AttachmentType> types(model.objects().size(), AttachmentType::none);
    Objects children;
    for (Model::Object const& object : model.objects()) {
        for (AttachmentType const type : attachmentTypes) {
            aspectOf(*object.obj).getAttachedChildrenByType(children, type);
            for (KaObj const* const child : children) {
                if (auto const found = rows.find(child); found != rows.end()) {
                    types[found->second] = type;
                }
            }
        }
    }
    return types;
}

std::vector<std::string_view> objectColumns(bool imported) {
    std::vector<std::string_view> columns{"key",
                                          "name",
                                          "domain",
                                          "kind",
                                          "flags",
                                          "frame",
                                          "absolute",
                                          "relative",
                                          "attachmentParent",
                                          "attachment",
                                          "attachedChildren",
                                          "scope",
                                          "entities",
                                          "logicalCollections"};
    if (imported) {
        columns.emplace_back("source");
    }
    return columns;
}

// A name as a row gives it: null where it is the key's last segment, as the page shows then.
Json nameOf(std::string name, ApiKey const& key) {
    return name == key.leaf() ? Json() : Json(std::move(name));
}

// What the object's aspect answers of it, as one row of the objects' table.
Json objectRow(Model const& model, KaObj& obj, AttachmentType attachment, Rows const& rows,
               Kinds& kinds) {
    KaWmObjAspect const& aspect = aspectOf(obj);
    VoObj const* const vo = aspect.voObj();
    std::string const key = obj.key.toString();
    Json row = Json::array();
    if (vo == nullptr || vo->externRef == nullptr) {
        row = Json::array({key, nullptr, rows.ofDomain(obj.domain), nullptr, 0, nullptr, nullptr,
                           nullptr, nullptr, nullptr, Json::array(), nullptr, nullptr,
                           Json::array()});
    } else {
        UXTran3D absolute;
        aspect.getAbsLocInStandardForm(absolute);
        UXTran3D relative;
        aspect.getRelLocInStandardForm(relative);
        Objects objects;
        aspect.getAttachedChildren(objects);
        Json children = rows.of(objects);
        Json entities = aspect.listEntities(objects) ? rows.of(objects) : Json();
        Json collections = Json::array();
        for (VoLogicalCollection const* const collection : vo->logicalParents) {
            if (Json index = rows.of(voObjToConstKaObj(collection)); !index.is_null()) {
                collections.push_back(std::move(index));
            }
        }
        char const* const type = ModelDescription::attachmentTypeName(attachment);
        row = Json::array(
            {vo->externRef->key().toString(),
             nameOf(shownName(vo->externRef->displayName(), vo->externRef->key()), obj.key),
             rows.ofDomain(obj.domain), kinds.of(aspect), flagsOf(aspect, *vo),
             rows.of(voObjToConstKaObj(vo->locator.primaryParent())), placement(absolute),
             placement(relative), rows.of(aspect.attachmentParent()),
             attachment == AttachmentType::none ? Json() : Json(type), std::move(children),
             rows.of(aspect.scope()), std::move(entities), std::move(collections)});
    }
    if (model.description().import) {
        row.push_back(module_report::source(model, key));
    }
    return row;
}

// A table's start: its columns, then the opening of its rows.
void beginTable(DataWriter& data, std::string_view name, Json const& columns) {
    data.member(name).text("{").member("columns", true).value(columns);
}

// The next row of a table, on a line of its own.
void row(DataWriter& data, bool first, Json const& row) {
    data.text(first ? "\n" : ",\n").value(row);
}

void domainTable(DataWriter& data, Model& model, Rows const& rows) {
    beginTable(data, "domains", Json::array({"key", "name", "parent", "scope"}));
    data.member("rows").text("[");
    bool first = true;
    for (Model::Domain const& domain : model.domains()) {
        DbDomain const& db = *domain.domain;
        row(data, first,
            Json::array({domain.key, shownName(db.name, db.key), rows.ofDomain(db.domain),
                         rows.of(kaWmDomainScope(db))}));
        first = false;
    }
    data.text("]}");
}

void instanceManagerTable(DataWriter& data, Model& model, Rows const& rows) {
    beginTable(data, "instanceManagers",
               Json::array({"key", "name", "domain", "scope", "parent", "instances"}));
    data.member("rows").text("[");
    bool first = true;
    for (Model::InstanceManager const& manager : model.instanceManagers()) {
        DbInstanceMgr& db = *manager.manager;
        Json instances = Json::array();
        std::unique_ptr<DbIterator> const members(db.createIterator(nullptr));
        while (members->next()) {
            if (Json index = rows.of(members->current()); !index.is_null()) {
                instances.push_back(std::move(index));
            }
        }
        row(data, first,
            Json::array({manager.key, shownName(db.name, db.key), rows.ofDomain(db.domain),
                         rows.of(kaWmInstanceMgrGetScope(db)),
                         rows.of(kaWmInstanceMgrGetParent(db)), std::move(instances)}));
        first = false;
    }
    data.text("]}");
}

// The objects' table, a row at a time; then the kinds that the rows refer to.
void objectTable(DataWriter& data, Model& model, Rows const& rows, ProgressSink& progress) {
    std::vector<AttachmentType> const attachments = attachmentsOf(model);
    Json columns = Json::array();
    for (std::string_view const column : objectColumns(model.description().import.has_value())) {
        columns.push_back(column);
    }
    beginTable(data, "objects", columns);
    data.member("flags").value(Json(flagNames));
    data.member("placement").value(Json(placementNames));
    data.member("rows").text("[");
    Kinds kinds;
    std::size_t done = 0;
    for (Model::Object const& object : model.objects()) {
        progress.advance(done);
        row(data, done == 0, objectRow(model, *object.obj, attachments[done], rows, kinds));
        ++done;
    }
    data.text("]}");
    data.member("kinds").value(kinds.table());
}

} // namespace

void write(std::ostream& out, Model& model, Json const& header, KaObj const* focus,
           ProgressSink& progress) {
    Json const recreation = module_report::recreation(model);
    progress.begin("reporting", ProgressSink::Unit::objects, model.objects().size());
    Rows const rows(model);
    writeHead(out);
    DataWriter data(out);
    Json document = module_report::joined(header, module_report::database(model));
    document["focus"] = focus == nullptr ? Json() : Json(focus->key.toString());
    document["recreation"] = recreation;
    std::string const opening = document.dump(-1, ' ', false, Json::error_handler_t::replace);
    // All but the closing brace: the tables follow as members of the same object.
    data.text(std::string_view(opening).substr(0, opening.size() - 1));
    domainTable(data, model, rows);
    instanceManagerTable(data, model, rows);
    objectTable(data, model, rows, progress);
    data.text("}");
    writeTail(out);
    progress.end();
}

} // namespace kawm::demo::html_page
