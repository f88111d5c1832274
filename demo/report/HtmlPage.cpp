#include "HtmlPage.h"

#include "DbInstanceMgr.h"
#include "EntityIndex.h"
#include "JsonWriter.h"
#include "KaObj.h"
#include "KaWmObjAspect.h"
#include "KaWmScopeLookup.h"
#include "KaWmTranslation.h"
#include "Model.h"
#include "ModuleReport.h"
#include "PageTemplate.h"
#include "Scene.h"
#include "ShownName.h"
#include "VoLogicalCollection.h"
#include "VoObj.h"

#include <array>
#include <cstdint>
#include <map>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kawm::demo::html_page {
namespace {

using module_report::Objects;

KaWmObjAspect const& aspectOf(KaObj const& obj) {
    KaWmObjAspect const* const aspect = Model::aspectOf(obj);
    if (aspect == nullptr) {
        throw std::logic_error("HtmlPage: " + obj.key.toString() + " has no object aspect");
    }
    return *aspect;
}

// The text of the page's data element: what is written to it, with '<', '>' and '&' as \u
// escapes. JSON has them only inside strings, where the escapes stand for the same characters.
class ElementText : public std::streambuf {
public:
    explicit ElementText(std::ostream& out)
        : out_(out) {}

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) {
            return traits_type::not_eof(c);
        }
        char const one = traits_type::to_char_type(c);
        return xsputn(&one, 1) == 1 ? c : traits_type::eof();
    }

    std::streamsize xsputn(char const* text, std::streamsize count) override {
        std::string_view const all(text, static_cast<std::size_t>(count));
        for (std::size_t at = 0; at < all.size();) {
            std::size_t const markup = all.find_first_of("<>&", at);
            out_.write(all.data() + at,
                       static_cast<std::streamsize>(std::min(markup, all.size()) - at));
            if (markup == std::string_view::npos) {
                break;
            }
            out_ << (all[markup] == '<' ? "\\u003c" : all[markup] == '>' ? "\\u003e" : "\\u0026");
            at = markup + 1;
        }
        return out_ ? count : 0;
    }

private:
    std::ostream& out_;
};

// The rows of the objects and the domains, by address: what a row writes to refer to another.
class Rows {
public:
    explicit Rows(Model const& model) {
        for (Model::Domain const& domain : model.domains()) {
            domains_.emplace(domain.domain, domains_.size());
        }
        for (Model::Object const& object : model.objects()) {
            objects_.emplace(object.obj, objects_.size());
        }
    }

    // The row of `obj`, or null for none and for an object outside the model.
    void object(JsonWriter& out, DbNode const* obj) const { row(out, objects_, obj); }
    void domain(JsonWriter& out, DbNode const* domain) const { row(out, domains_, domain); }
    // The rows of those of `objects` in the model.
    template <class List>
    void objects(JsonWriter& out, List const& objects) const {
        out.beginArray();
        for (KaObj const* const obj : objects) {
            if (auto const found = objects_.find(obj); found != objects_.end()) {
                out.number(found->second);
            }
        }
        out.endArray();
    }

private:
    using Index = std::unordered_map<DbNode const*, std::size_t>;

    static void row(JsonWriter& out, Index const& index, DbNode const* node) {
        auto const found = index.find(node);
        if (found == index.end()) {
            out.null();
        } else {
            out.number(found->second);
        }
    }

    Index domains_;
    Index objects_;
};

// The world-object kinds that the rows refer to, in the order first met.
class Kinds {
public:
    std::size_t of(module_report::Entry const& entry, KaWmObjAspect const& aspect) {
        auto const [found, added] =
            index_.try_emplace({entry.kindCode, entry.isScope}, kinds_.size());
        if (added) {
            kinds_.push_back({entry.kind, entry.kindCode, entry.isScope,
                              Scene::kindName(Scene::kindOf(aspect))});
        }
        return found->second;
    }

    void write(JsonWriter& out) const {
        out.beginArray();
        for (Kind const& kind : kinds_) {
            out.beginObject();
            out.key("kind").string(kind.name);
            out.key("kindCode").number(kind.code);
            out.key("isScope").boolean(kind.isScope);
            out.key("drawnAs").string(kind.drawnAs);
            out.endObject();
        }
        out.endArray();
    }

private:
    struct Kind {
        std::string name;
        int code;
        bool isScope;
        char const* drawnAs;
    };

    std::map<std::pair<int, bool>, std::size_t> index_;
    std::vector<Kind> kinds_;
};

// The flags of an object's row: bit i for flagNames[i].
constexpr std::array flagNames{"isScope",       "isComponent",    "isRoot",
                               "isLogicalRoot", "isSubComponent", "isSuperComponent"};

unsigned flagsOf(module_report::Entry const& entry, module_report::Components const& roles) {
    std::array<bool, flagNames.size()> const flags{entry.isScope,        entry.isComponent,
                                                   entry.isRoot,         entry.isLogicalRoot,
                                                   roles.isSubComponent, roles.isSuperComponent};
    unsigned bits = 0;
    for (std::size_t i = 0; i < flags.size(); ++i) {
        bits |= flags[i] ? 1U << i : 0U;
    }
    return bits;
}

// A transform as the seven numbers of the placement it makes: position, rotation axis and angle.
constexpr std::array placementNames{"x", "y", "z", "axisX", "axisY", "axisZ", "angle"};

void placement(JsonWriter& out, module_report::Transform const& t) {
    out.beginArray();
    for (double const value : t.position) {
        out.number(value);
    }
    for (double const value : t.axis) {
        out.number(value);
    }
    out.number(t.angle).endArray();
}

void names(JsonWriter& out, std::span<char const* const> names) {
    out.beginArray();
    for (char const* const name : names) {
        out.string(name);
    }
    out.endArray();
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
        for (AttachmentType const type : module_report::attachmentTypes) {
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

// What the rows of the objects' table hold, and the storage of one row's answers.
class ObjectRows {
public:
    ObjectRows(Model const& model, Rows const& rows)
        : model_(model)
        , rows_(rows)
        , entities_(model)
        , attachments_(attachmentsOf(model)) {}

    static std::vector<char const*> columns(bool imported) {
        std::vector<char const*> columns{"key",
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
            columns.push_back("source");
        }
        return columns;
    }

    // What the aspect of the model's `row`th object answers of it.
    void write(JsonWriter& out, std::size_t row) {
        KaObj const& obj = *model_.objects()[row].obj;
        module_report::entry(model_, obj, entry_);
        out.beginArray().string(entry_.key);
        // The name that the page shows for none, the key's last segment, is left out.
        if (entry_.worldObject && entry_.name != obj.key.leaf()) {
            out.string(entry_.name);
        } else {
            out.null();
        }
        rows_.domain(out, obj.domain);
        if (entry_.worldObject) {
            answers(out, obj, attachments_[row]);
        } else {
            out.null().number(0).null().null().null().null().null().beginArray().endArray();
            out.null().null().beginArray().endArray();
        }
        if (model_.description().import) {
            if (entry_.source != nullptr) {
                json_report::source(out, model_, *entry_.source);
            } else {
                out.null();
            }
        }
        out.endArray();
    }

    Kinds const& kinds() const { return kinds_; }

private:
    void answers(JsonWriter& out, KaObj const& obj, AttachmentType attachment) {
        KaWmObjAspect const& aspect = aspectOf(obj);
        out.number(kinds_.of(entry_, aspect));
        out.number(flagsOf(entry_, module_report::components(obj)));
        module_report::placement(obj, placed_);
        rows_.object(out, placed_.frame);
        placement(out, placed_.absolute);
        placement(out, placed_.relative);
        rows_.object(out, aspect.attachmentParent());
        if (attachment == AttachmentType::none) {
            out.null();
        } else {
            out.string(ModelDescription::attachmentTypeName(attachment));
        }
        aspect.getAttachedChildren(children_);
        rows_.objects(out, children_);
        rows_.object(out, aspect.scope());
        // What listEntities answers: a list for a scope whose model object lies in a domain.
        if (aspect.isScope() && obj.domain != nullptr) {
            rows_.objects(out, entities_.of(obj));
        } else {
            out.null();
        }
        out.beginArray();
        for (VoLogicalCollection const* const collection : aspect.voObj()->logicalParents) {
            if (KaObj const* const member = voObjToConstKaObj(collection)) {
                rows_.object(out, member);
            }
        }
        out.endArray();
    }

    Model const& model_;
    Rows const& rows_;
    EntityIndex const entities_;
    std::vector<AttachmentType> const attachments_;
    Kinds kinds_;
    module_report::Entry entry_;
    module_report::Placed placed_;
    Objects children_;
};

void domainTable(JsonWriter& out, Model const& model, Rows const& rows) {
    out.key("domains").beginObject();
    out.key("columns");
    names(out, std::array{"key", "name", "parent", "scope"});
    out.key("rows").beginArray();
    for (Model::Domain const& domain : model.domains()) {
        DbDomain const& db = *domain.domain;
        out.beginArray().string(domain.key).string(shownName(db.name, db.key));
        rows.domain(out, db.domain);
        rows.object(out, kaWmDomainScope(db));
        out.endArray();
    }
    out.endArray().endObject();
}

void instanceManagerTable(JsonWriter& out, Model const& model, Rows const& rows) {
    out.key("instanceManagers").beginObject();
    out.key("columns");
    names(out, std::array{"key", "name", "domain", "scope", "parent", "instances"});
    out.key("rows").beginArray();
    std::vector<KaObj const*> instances;
    for (Model::InstanceManager const& manager : model.instanceManagers()) {
        DbInstanceMgr& db = *manager.manager;
        out.beginArray().string(manager.key).string(shownName(db.name, db.key));
        rows.domain(out, db.domain);
        rows.object(out, kaWmInstanceMgrGetScope(db));
        rows.object(out, kaWmInstanceMgrGetParent(db));
        instances.clear();
        module_report::forEachNode(db, [&instances](DbNode const& node) {
            instances.push_back(dynamic_cast<KaObj const*>(&node));
        });
        rows.objects(out, instances);
        out.endArray();
    }
    out.endArray().endObject();
}

// The objects' table, a row at a time as the module answers; then the kinds the rows refer to.
void objectTable(JsonWriter& out, Model const& model, Rows const& rows, ProgressSink& progress) {
    ObjectRows objects(model, rows);
    out.key("objects").beginObject();
    out.key("columns");
    names(out, ObjectRows::columns(model.description().import.has_value()));
    out.key("flags");
    names(out, flagNames);
    out.key("placement");
    names(out, placementNames);
    out.key("rows").beginArray();
    for (std::size_t row = 0; row < model.objects().size(); ++row) {
        progress.advance(row);
        objects.write(out, row);
    }
    out.endArray().endObject();
    out.key("kinds");
    objects.kinds().write(out);
}

} // namespace

void write(std::ostream& out, Model& model, json_report::Program const& program, KaObj const* focus,
           ProgressSink& progress) {
    writeHead(out);
    {
        ElementText text(out);
        std::ostream data(&text);
        JsonWriter json(data, JsonWriter::Layout::line);
        json.beginObject();
        json_report::opening(json, program, model);
        json.key("focus");
        if (focus == nullptr) {
            json.null();
        } else {
            json.string(focus->key.toString());
        }
        // First, so that everything after it is asked of the model as the pictures show it.
        json_report::recreation(json, model);
        progress.begin("reporting", ProgressSink::Unit::objects, model.objects().size());
        Rows const rows(model);
        domainTable(json, model, rows);
        instanceManagerTable(json, model, rows);
        objectTable(json, model, rows, progress);
        json.endObject();
        json.flush();
    }
    writeTail(out);
    progress.end();
}

} // namespace kawm::demo::html_page
