#include "DotGraph.h"

#include "DbDomain.h"
#include "KaObj.h"
#include "KaWmObjAspect.h"
#include "KaWmTranslation.h"
#include "Model.h"
#include "ModelDescription.h"
#include "ModuleReport.h"
#include "PictureText.h"
#include "Scene.h"
#include "ShownName.h"
#include "VoLogicalCollection.h"
#include "VoObj.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace kawm::demo {

namespace {

using Kind = Scene::Kind;

std::string quoted(std::string_view text) {
    return '"' + picture_text::dot(text) + '"';
}

char const* shapeOf(Kind kind) {
    switch (kind) {
    case Kind::part:
        return "shape=\"ellipse\"";
    case Kind::collection:
        return "shape=\"folder\"";
    case Kind::scope:
        return "shape=\"box3d\", style=\"filled\", fillcolor=\"#e3f2e3\"";
    case Kind::logicalCollection:
        return "shape=\"tab\", style=\"dashed\", color=\"#7b4fa0\"";
    case Kind::componentPart:
        return "shape=\"component\", style=\"filled\", fillcolor=\"#ffe0b8\"";
    case Kind::component:
        return "shape=\"component\", style=\"filled,bold\", fillcolor=\"#ffc880\"";
    }
    return "shape=\"ellipse\"";
}

constexpr char const* highlight = ", color=\"#d62728\", penwidth=\"2.5\"";

KaWmObjAspect const* aspectOf(KaObj const& obj) {
    return Model::aspectOf(obj);
}

// The label of an attachment edge: its type's name, "of no type" when the parent lists the
// child under none of the four types.
std::string attachmentName(KaObj const& child) {
    KaWmObjAspect const* const aspect = aspectOf(child);
    VoObj const* const vo = aspect == nullptr ? nullptr : aspect->voObj();
    AttachmentType const type = vo == nullptr ? AttachmentType::none : vo->attachmentType;
    bool const listed =
        std::find(module_report::attachmentTypes.begin(), module_report::attachmentTypes.end(),
                  type) != module_report::attachmentTypes.end();
    return listed ? ModelDescription::attachmentTypeName(type) : "of no type";
}

// The graph, written from the model.
class Graph {
public:
    Graph(std::ostream& out, Model& model, KaObj const* focus)
        : out_(out)
        , model_(model) {
        for (std::size_t d = 0; d < model.domains().size(); ++d) {
            clusters_.emplace(model.domains()[d].domain, d);
        }
        if (focus != nullptr) {
            mark(*focus);
        }
    }

    void write() {
        std::string const database = model_.database().name.toUtf8();
        // The graph's name is no label: Graphviz keeps its backslashes, so that it could not
        // end in one. The label names the database.
        out_ << "digraph \"structure\" {\n"
             << "  graph [label="
             << quoted(database + ": attachments (solid, by type), scopes (dashed) and logical "
                                  "collections (dotted), as the module answers them")
             << ", labelloc=\"t\", rankdir=\"BT\", fontname=\"Helvetica\"];\n"
                "  node [fontname=\"Helvetica\", fontsize=\"10\"];\n"
                "  edge [fontname=\"Helvetica\", fontsize=\"9\", color=\"#444444\"];\n";
        domain(model_.database(), "  ");
        for (Model::Object const& object : model_.objects()) {
            edges(*object.obj);
        }
        out_ << "}\n";
    }

private:
    // The focus, its attachment ancestors and its descendants. The attachment tree has no
    // cycles, but a chain never climbs more steps than there are objects, whatever the answers.
    void mark(KaObj const& focus) {
        std::size_t steps = 0;
        for (KaObj const* obj = &focus; obj != nullptr && steps <= model_.objects().size();
             ++steps) {
            marked_.insert(obj);
            KaWmObjAspect const* const aspect = aspectOf(*obj);
            obj = aspect == nullptr ? nullptr : aspect->attachmentParent();
        }
        if (KaWmObjAspect const* const aspect = aspectOf(focus)) {
            module_report::Objects descendants;
            aspect->getAttachedDescendants(descendants);
            marked_.insert(descendants.begin(), descendants.end());
        }
    }

    bool marked(KaObj const* obj) const { return obj != nullptr && marked_.contains(obj); }

    void node(KaObj const& obj, std::string const& indent) {
        Scene::describe(obj, shown_);
        out_ << indent << quoted(shown_.key) << " [";
        if (!shown_.hasWorldObject) {
            out_ << "label=" << quoted(Scene::leaf(shown_.key) + "\nno world object")
                 << ", shape=\"plaintext\"];\n";
            return;
        }
        std::string label = Scene::leaf(shown_.key) + '\n' + Scene::kindName(shown_.kind);
        label += shown_.subComponent ? ", sub-component" : "";
        label += shown_.superComponent ? ", super-component" : "";
        out_ << "label=" << quoted(label) << ", tooltip=\""
             << picture_text::dotTooltip(picture_text::describe(shown_)) << "\", "
             << shapeOf(shown_.kind);
        if (shown_.subComponent) {
            out_ << ", peripheries=\"2\"";
        }
        if (marked(&obj)) {
            out_ << highlight;
        }
        out_ << "];\n";
    }

    // The domain's objects and the clusters of the domains it holds; the database's own objects
    // lie outside every cluster. Keys have at most sixteen segments, which bounds the recursion.
    void domain(DbDomain const& held, std::string const& indent) {
        module_report::forEachNode(held, [&](DbNode& n) {
            if (auto const* const obj = dynamic_cast<KaObj const*>(&n)) {
                node(*obj, indent);
            }
        });
        module_report::forEachNode(held, [&](DbNode& n) {
            auto const* const sub = dynamic_cast<DbDomain const*>(&n);
            auto const cluster = sub == nullptr ? clusters_.end() : clusters_.find(sub);
            if (cluster == clusters_.end()) {
                return;
            }
            std::string label = model_.domains()[cluster->second].key;
            std::string const name = shownName(sub->name, sub->key);
            if (!name.empty() && name != Scene::leaf(label)) {
                label += '\n';
                label += name;
            }
            out_ << indent << "subgraph " << quoted("cluster_" + std::to_string(cluster->second))
                 << " {\n"
                 << indent << "  label=" << quoted(label)
                 << "; labelloc=\"b\"; style=\"rounded\"; color=\"#8a8a8a\";\n";
            domain(*sub, indent + "  ");
            out_ << indent << "}\n";
        });
    }

    void edges(KaObj const& obj) {
        KaWmObjAspect const* const aspect = aspectOf(obj);
        if (aspect == nullptr) {
            return;
        }
        std::string const from = "  " + quoted(module_report::keyText(obj.key, key_)) + " -> ";
        if (KaObj const* const parent = aspect->attachmentParent()) {
            out_ << from << quoted(module_report::keyText(parent->key, key_))
                 << " [label=" << quoted(attachmentName(obj))
                 << (marked(&obj) && marked(parent) ? highlight : "") << "];\n";
        }
        if (KaObj const* const scope = aspect->scope()) {
            out_ << from << quoted(module_report::keyText(scope->key, key_))
                 << " [style=\"dashed\", color=\"#2f7d32\", arrowhead=\"empty\"];\n";
        }
        if (VoObj const* const vo = aspect->voObj()) {
            for (VoLogicalCollection const* const collection : vo->logicalParents) {
                if (KaObj const* const held = voObjToConstKaObj(collection)) {
                    out_ << from << quoted(module_report::keyText(held->key, key_))
                         << " [style=\"dotted\", color=\"#7b4fa0\", arrowhead=\"odot\"];\n";
                }
            }
        }
    }

    std::ostream& out_;
    Model& model_;
    std::unordered_map<DbDomain const*, std::size_t> clusters_; ///< index in Model::domains
    std::unordered_set<KaObj const*> marked_;
    Scene::Object shown_;
    std::string key_;
};

} // namespace

void dot_graph::write(std::ostream& out, Model& model, KaObj const* focus) {
    Graph(out, model, focus).write();
}

} // namespace kawm::demo
