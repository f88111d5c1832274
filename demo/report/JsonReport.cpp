#include "JsonReport.h"

#include "DbInstanceMgr.h"
#include "EntityIndex.h"
#include "KaObj.h"
#include "KaWmScopeLookup.h"
#include "Model.h"
#include "ModelError.h"
#include "ShownName.h"

#include <span>
#include <string>

namespace kawm::demo::json_report {
namespace {

using module_report::Objects;

// Writes the parts of the documents, with a buffer for the keys it spells.
class Writer {
public:
    explicit Writer(JsonWriter& out) noexcept
        : out_(out) {}

    void header(Program const& program, Model const& model) {
        out_.key("format").string(format);
        out_.key("program").string(program.name);
        out_.key("version").string(program.version);
        out_.key("database").string(model.description().database);
    }

    void importOf(Model const& model) {
        auto const& import = model.description().import;
        if (!import) {
            return;
        }
        out_.key("import").beginObject();
        out_.key("format").string(import->format);
        out_.key("schema").string(import->schema);
        out_.key("lengthUnit").beginObject();
        out_.key("name").string(import->lengthUnit);
        out_.key("metres").number(import->metresPerUnit);
        out_.endObject();
        out_.key("notes").beginArray();
        for (ModelDescription::Import::Note const& note : import->notes) {
            out_.beginObject();
            out_.key("topic").string(note.topic);
            out_.key("text").string(note.text);
            out_.key("count").number(note.count);
            out_.endObject();
        }
        out_.endArray();
        out_.endObject();
    }

    void key(DbNode const* node) {
        if (node == nullptr) {
            out_.null();
            return;
        }
        out_.string(keys_.of(*node));
    }

    void keys(std::span<KaObj* const> objects) {
        out_.beginArray();
        for (KaObj const* const obj : objects) {
            key(obj);
        }
        out_.endArray();
    }
    void keys(Objects const& objects) {
        keys(std::span<KaObj* const>(objects.begin(), objects.end()));
    }
    void keys(std::vector<KaObj const*> const& objects) {
        out_.beginArray();
        for (KaObj const* const obj : objects) {
            key(obj);
        }
        out_.endArray();
    }

    void vector(Placement::Vector const& v) {
        out_.beginArray().number(v[0]).number(v[1]).number(v[2]).endArray();
    }

    void transform(module_report::Transform const& t) {
        out_.beginObject();
        out_.key("position");
        vector(t.position);
        out_.key("rotation").beginObject();
        out_.key("axis");
        vector(t.axis);
        out_.key("angle").number(t.angle);
        out_.endObject();
        out_.key("matrix").beginArray();
        for (auto const& row : t.matrix) {
            out_.beginArray();
            for (double const element : row) {
                out_.number(element);
            }
            out_.endArray();
        }
        out_.endArray();
        out_.endObject();
    }

    // The members of an object's entry in the tree.
    void entryMembers(Model const& model, module_report::Entry const& entry) {
        out_.key("key").string(entry.key);
        if (!entry.worldObject) {
            out_.key("worldObject").boolean(false);
        } else {
            out_.key("name").string(entry.name);
            out_.key("kind").string(entry.kind);
            out_.key("kindCode").number(entry.kindCode);
            out_.key("isScope").boolean(entry.isScope);
            out_.key("isComponent").boolean(entry.isComponent);
            out_.key("isRoot").boolean(entry.isRoot);
            out_.key("isLogicalRoot").boolean(entry.isLogicalRoot);
        }
        if (entry.source != nullptr) {
            out_.key("source");
            sourceOf(model, *entry.source);
        }
    }

    // Where an imported object comes from: {"format", then what names it there}.
    void sourceOf(Model const& model, ModelDescription::Source const& source) {
        out_.beginObject();
        out_.key("format").string(model.description().import->format);
        if (source.node != ModelDescription::none) {
            out_.key("node").number(source.node);
        } else {
            out_.key("id").string(source.id);
            if (!source.globalId.empty()) {
                out_.key("globalId").string(source.globalId);
            }
            out_.key("type").string(source.type);
        }
        out_.endObject();
    }

    // The members of an object's placement.
    void placementMembers(module_report::Placed const& placed) {
        if (!placed.worldObject) {
            out_.key("worldObject").boolean(false);
            return;
        }
        out_.key("frame");
        key(placed.frame);
        out_.key("absolute");
        transform(placed.absolute);
        out_.key("relative");
        transform(placed.relative);
    }

    // The members of an object's structure.
    void structureMembers(module_report::Structure const& s) {
        out_.key("scope");
        key(s.scope);
        out_.key("attachmentParent");
        key(s.attachmentParent);
        out_.key("attachedChildren");
        keys(s.children);
        out_.key("childrenByType").beginObject();
        for (std::size_t i = 0; i < module_report::attachmentTypes.size(); ++i) {
            if (!s.childrenByType[i].isEmpty()) {
                out_.key(ModelDescription::attachmentTypeName(module_report::attachmentTypes[i]));
                keys(s.childrenByType[i]);
            }
        }
        out_.endObject();
        out_.key("descendants");
        keys(s.descendants);
        if (s.hasEntities) {
            out_.key("entities");
            keys(s.entities);
        }
        out_.key("isSubComponent").boolean(s.isSubComponent);
        out_.key("isSuperComponent").boolean(s.isSuperComponent);
    }

    JsonWriter& out() noexcept { return out_; }

private:
    JsonWriter& out_;
    module_report::KeyText keys_;
};

void startupOf(Writer& w, module_report::Startup const& s) {
    JsonWriter& out = w.out();
    out.key("startup").beginObject();
    out.key("hostLibraries").beginArray();
    for (std::string const& library : s.hostLibraries) {
        out.string(library);
    }
    out.endArray();
    out.key("locatorType").string(s.attachmentLocator ? "attachment" : "hierarchy");
    out.key("aspectKinds").beginArray();
    for (auto const& kind : s.aspectKinds) {
        out.beginObject();
        out.key("allocatorId").number(kind.allocatorId);
        out.key("class").string(kind.className);
        out.key("type").number(kind.type);
        out.key("secondaryType").number(kind.secondaryType);
        out.endObject();
    }
    out.endArray();
    out.key("worldObjectKinds").beginArray();
    for (auto const& kind : s.worldObjectKinds) {
        out.beginObject();
        out.key("factoryId").number(kind.factoryId);
        out.key("kind").string(kind.kind);
        out.key("kindCode").number(kind.kindCode);
        out.key("isScope").boolean(kind.isScope);
        out.endObject();
    }
    out.endArray();
    out.endObject();
}

// A domain with its nodes in the database's order. Keys have at most sixteen segments, which
// bounds the recursion.
void domainTree(Writer& w, Model const& model, DbDomain const& domain,
                module_report::Entry& entry) {
    JsonWriter& out = w.out();
    out.beginObject();
    out.key("key");
    w.key(&domain);
    out.key("name").string(shownName(domain.name, domain.key));
    out.key("objects").beginArray();
    module_report::forEachNode(domain, [&](DbNode& node) {
        if (auto const* const obj = dynamic_cast<KaObj const*>(&node)) {
            module_report::entry(model, *obj, entry);
            out.beginObject();
            w.entryMembers(model, entry);
            out.endObject();
        }
    });
    out.endArray();
    out.key("instanceManagers").beginArray();
    module_report::forEachNode(domain, [&](DbNode& node) {
        auto const* const manager = dynamic_cast<DbInstanceMgr const*>(&node);
        if (manager == nullptr) {
            return;
        }
        out.beginObject();
        out.key("key");
        w.key(manager);
        out.key("name").string(shownName(manager->name, manager->key));
        out.key("instances").beginArray();
        module_report::forEachNode(*manager, [&](DbNode& instance) { w.key(&instance); });
        out.endArray();
        out.endObject();
    });
    out.endArray();
    out.key("domains").beginArray();
    module_report::forEachNode(domain, [&](DbNode& node) {
        if (auto const* const sub = dynamic_cast<DbDomain const*>(&node)) {
            domainTree(w, model, *sub, entry);
        }
    });
    out.endArray();
    out.endObject();
}

void placements(Writer& w, Model& model, ProgressSink& progress) {
    JsonWriter& out = w.out();
    out.key("placements").beginObject();
    out.key("objects").beginArray();
    module_report::Placed placed;
    std::uint64_t done = 0;
    for (Model::Object const& object : model.objects()) {
        progress.advance(done++ / 2);
        module_report::placement(*object.obj, placed);
        out.beginObject();
        out.key("key");
        w.key(object.obj);
        w.placementMembers(placed);
        out.endObject();
    }
    out.endArray();
    out.key("relativeToObject");
    if (auto const relative = module_report::relativePlacement(model)) {
        out.beginObject();
        out.key("object").string(relative->object);
        out.key("to").string(relative->to);
        out.key("location");
        w.transform(relative->location);
        out.endObject();
    } else {
        out.null();
    }
    out.endObject();
}

void structure(Writer& w, Model& model, ProgressSink& progress) {
    JsonWriter& out = w.out();
    out.key("structure").beginObject();
    out.key("objects").beginArray();
    EntityIndex const entities(model);
    module_report::Structure fields;
    std::uint64_t const count = model.objects().size();
    std::uint64_t done = 0;
    for (Model::Object const& object : model.objects()) {
        progress.advance((count + done++) / 2);
        module_report::structure(*object.obj, &entities, fields);
        out.beginObject();
        out.key("key");
        w.key(object.obj);
        w.structureMembers(fields);
        out.endObject();
    }
    out.endArray();
    out.key("domainScopes").beginArray();
    for (Model::Domain const& domain : model.domains()) {
        out.beginObject();
        out.key("domain").string(domain.key);
        out.key("scope");
        w.key(kaWmDomainScope(*domain.domain));
        out.endObject();
    }
    out.endArray();
    out.key("instanceManagers").beginArray();
    for (Model::InstanceManager const& manager : model.instanceManagers()) {
        out.beginObject();
        out.key("key").string(manager.key);
        out.key("scope");
        w.key(kaWmInstanceMgrGetScope(*manager.manager));
        out.key("parent");
        w.key(kaWmInstanceMgrGetParent(*manager.manager));
        out.endObject();
    }
    out.endArray();
    out.endObject();
}

void recreationState(Writer& w, module_report::RecreationState const& state) {
    JsonWriter& out = w.out();
    out.beginObject();
    if (!state.worldObject) {
        out.key("worldObject").boolean(false);
        out.endObject();
        return;
    }
    out.key("attachmentParent");
    w.key(state.attachmentParent);
    out.key("scope");
    w.key(state.scope);
    out.key("attachedChildren");
    w.keys(state.children);
    out.key("logicalCollections");
    w.keys(state.logicalCollections);
    w.placementMembers(state.placement);
    out.endObject();
}

void recreation(Writer& w, Model& model) {
    JsonWriter& out = w.out();
    out.key("recreation");
    auto const recreated = module_report::recreate(model);
    if (!recreated) {
        out.null();
        return;
    }
    out.beginObject();
    out.key("object").string(recreated->object);
    out.key("location");
    w.transform(recreated->location);
    out.key("before");
    recreationState(w, recreated->before);
    out.key("succeeded").boolean(recreated->succeeded);
    out.key("after");
    recreationState(w, recreated->after);
    out.endObject();
}

void keyHandles(Writer& w, Model& model) {
    JsonWriter& out = w.out();
    out.key("keyHandles").beginArray();
    for (module_report::KeyHandle const& handle : module_report::keyHandles(model)) {
        out.beginObject();
        out.key("from").string(handle.from);
        out.key("to").string(handle.to);
        out.key("made").boolean(handle.made);
        if (handle.made) {
            out.key("domain");
            w.key(handle.domain);
            out.key("targetKey").string(handle.targetKey);
            out.key("resolved");
            w.key(handle.resolved);
        }
        out.endObject();
    }
    out.endArray();
}

} // namespace

void full(JsonWriter& out, Program const& program, module_report::Startup const& startup,
          Model& model, ProgressSink& progress) {
    progress.begin("reporting", ProgressSink::Unit::objects, model.objects().size());
    Writer w(out);
    out.beginObject();
    w.header(program, model);
    w.importOf(model);
    startupOf(w, startup);
    out.key("model");
    module_report::Entry entry;
    domainTree(w, model, model.database(), entry);
    placements(w, model, progress);
    structure(w, model, progress);
    recreation(w, model);
    keyHandles(w, model);
    out.endObject();
    progress.end();
}

void summary(JsonWriter& out, Program const& program, Model const& model,
             module_report::Summary const& s, Load const* load) {
    Writer w(out);
    out.beginObject();
    w.header(program, model);
    w.importOf(model);
    out.key("summary").beginObject();
    out.key("domains").number(s.domains);
    out.key("instanceManagers").number(s.instanceManagers);
    out.key("objects").number(s.objects);
    out.key("withoutWorldObject").number(s.withoutWorldObject);
    out.key("byKind").beginObject();
    for (auto const& [kind, count] : s.byKind) {
        out.key(kind).number(count);
    }
    out.endObject();
    if (s.byDomain) {
        out.key("byDomain").beginArray();
        for (std::size_t i = 0; i < model.domains().size(); ++i) {
            out.beginObject();
            out.key("domain").string(model.domains()[i].key);
            out.key("objects").number(s.byDomain->at(i));
            out.endObject();
        }
        out.endArray();
    }
    out.key("roots").number(s.roots);
    out.key("logicalRoots").number(s.logicalRoots);
    out.key("scopes").number(s.scopes);
    out.key("components").beginObject();
    out.key("components").number(s.components);
    out.key("subComponents").number(s.subComponents);
    out.key("superComponents").number(s.superComponents);
    out.endObject();
    out.key("attachmentTrees").beginObject();
    out.key("trees").number(s.trees);
    out.key("attachedObjects").number(s.attachedObjects);
    out.key("depth").number(s.depth);
    out.key("deepest");
    w.key(s.deepest);
    out.endObject();
    out.endObject();
    out.key("load");
    if (load == nullptr) {
        out.null();
    } else {
        out.beginObject();
        out.key("bytes").number(load->bytes);
        out.key("objects").number(load->objects);
        out.key("stages").beginArray();
        for (StageLog::Stage const& stage : load->stages) {
            out.beginObject();
            out.key("stage").string(stage.name);
            out.key("seconds").number(stage.seconds);
            out.endObject();
        }
        out.endArray();
        out.endObject();
    }
    out.endObject();
}

void object(JsonWriter& out, Program const& program, Model const& model, KaObj const& obj,
            EntityIndex const* entities) {
    Writer w(out);
    out.beginObject();
    w.header(program, model);
    out.key("object").beginObject();
    module_report::Entry entry;
    module_report::entry(model, obj, entry);
    w.entryMembers(model, entry);
    out.key("domain");
    w.key(obj.domain);
    out.key("placement").beginObject();
    module_report::Placed placed;
    module_report::placement(obj, placed);
    w.placementMembers(placed);
    out.endObject();
    out.key("structure").beginObject();
    module_report::Structure fields;
    module_report::structure(obj, entities, fields);
    w.structureMembers(fields);
    out.endObject();
    out.endObject();
    out.endObject();
}

void opening(JsonWriter& out, Program const& program, Model const& model) {
    Writer w(out);
    w.header(program, model);
    w.importOf(model);
}

void recreation(JsonWriter& out, Model& model) {
    Writer w(out);
    recreation(w, model);
}

void source(JsonWriter& out, Model const& model, ModelDescription::Source const& source) {
    Writer(out).sourceOf(model, source);
}

void unknownObject(JsonWriter& out, Program const& program, Model const& model,
                   std::string_view key) {
    Writer w(out);
    out.beginObject();
    w.header(program, model);
    out.key("key").string(key);
    out.key("error").string("no model object " + ModelError::quote(key));
    out.endObject();
}

} // namespace kawm::demo::json_report
