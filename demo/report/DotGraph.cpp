#include "DotGraph.h"

#include "ModelDescription.h"
#include "PictureText.h"

#include <string>
#include <string_view>

namespace kawm::demo {

namespace {

using Kind = Scene::Kind;
using Object = Scene::Object;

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

// The label of an attachment edge: its type's name, "of no type" when the parent lists the child
// under none of the four types.
std::string attachmentName(AttachmentType type) {
    std::string_view const name = ModelDescription::attachmentTypeName(type);
    return name == "none" ? "of no type" : std::string(name);
}

std::string node(Object const& obj, bool highlighted, std::string const& indent) {
    std::string out = indent + quoted(obj.key) + " [";
    if (!obj.hasWorldObject) {
        return out + "label=" + quoted(Scene::leaf(obj.key) + "\nno world object") +
               ", shape=\"plaintext\"];\n";
    }
    std::string label = Scene::leaf(obj.key) + '\n' + Scene::kindName(obj.kind);
    label += obj.subComponent ? ", sub-component" : "";
    label += obj.superComponent ? ", super-component" : "";
    out += "label=" + quoted(label) + ", tooltip=\"" +
           picture_text::dotTooltip(picture_text::describe(obj)) + "\", " + shapeOf(obj.kind);
    if (obj.subComponent) {
        out += ", peripheries=\"2\"";
    }
    if (highlighted) {
        out += ", color=\"#d62728\", penwidth=\"2.5\"";
    }
    return out + "];\n";
}

// The graph's body: the domains as clusters inside one another, each with its objects.
class Clusters {
public:
    explicit Clusters(Scene const& scene)
        : scene_(scene)
        , marks_(scene.highlighted())
        , domains_(scene.domains.size())
        , objects_(scene.domains.size() + 1) {
        for (std::size_t d = 0; d < scene.domains.size(); ++d) {
            if (std::int32_t const parent = scene.domains[d].parent; parent != Scene::none) {
                domains_[static_cast<std::size_t>(parent)].push_back(d);
            }
        }
        for (std::size_t i = 0; i < scene.objects.size(); ++i) {
            std::int32_t const domain = scene.objects[i].domain;
            objects_[domain == Scene::none ? scene.domains.size()
                                           : static_cast<std::size_t>(domain)]
                .push_back(i);
        }
    }

    // The domain's objects and the clusters of the domains it holds; the database's own
    // objects lie outside every cluster. Keys have at most sixteen segments, which bounds the
    // recursion.
    std::string domain(std::size_t d, std::string const& indent) const {
        std::string out;
        for (std::size_t const i : objects_[d]) {
            out += node(scene_.objects[i], marks_[i], indent);
        }
        if (d < domains_.size()) {
            for (std::size_t const sub : domains_[d]) {
                Scene::Domain const& held = scene_.domains[sub];
                std::string label = held.key;
                if (!held.name.empty() && held.name != Scene::leaf(held.key)) {
                    label += '\n';
                    label += held.name;
                }
                out += indent + "subgraph " + quoted("cluster_" + std::to_string(sub)) + " {\n";
                out += indent + "  label=" + quoted(label);
                out += "; labelloc=\"b\"; style=\"rounded\"; color=\"#8a8a8a\";\n";
                out += domain(sub, indent + "  ");
                out += indent + "}\n";
            }
        }
        return out;
    }

    // The objects of no domain that the scene knows.
    std::string outside() const { return domain(scene_.domains.size(), "  "); }

    std::string edges() const {
        std::string out;
        for (std::size_t i = 0; i < scene_.objects.size(); ++i) {
            Object const& obj = scene_.objects[i];
            std::string const from = "  " + quoted(obj.key) + " -> ";
            if (obj.attachmentParent != Scene::none) {
                auto const p = static_cast<std::size_t>(obj.attachmentParent);
                out += from + quoted(scene_.objects[p].key) +
                       " [label=" + quoted(attachmentName(obj.attachment)) +
                       (marks_[i] && marks_[p] ? ", color=\"#d62728\", penwidth=\"2.5\"" : "") +
                       "];\n";
            }
            if (obj.scope != Scene::none) {
                out += from + quoted(scene_.objects[static_cast<std::size_t>(obj.scope)].key) +
                       " [style=\"dashed\", color=\"#2f7d32\", arrowhead=\"empty\"];\n";
            }
            for (std::int32_t const collection : obj.logicalCollections) {
                out += from + quoted(scene_.objects[static_cast<std::size_t>(collection)].key) +
                       " [style=\"dotted\", color=\"#7b4fa0\", arrowhead=\"odot\"];\n";
            }
        }
        return out;
    }

private:
    Scene const& scene_;
    std::vector<bool> marks_;
    std::vector<std::vector<std::size_t>> domains_; // the domains each domain holds
    std::vector<std::vector<std::size_t>> objects_; // each domain's objects; last: of none
};

} // namespace

std::string dot_graph::draw(Scene const& scene) {
    Clusters const clusters(scene);
    std::string out =
        // The graph's name is no label: Graphviz keeps its backslashes, so that it could not
        // end in one. The label names the database.
        std::string("digraph \"structure\" {\n") + "  graph [label=" +
        quoted(scene.database + ": attachments (solid, by type), scopes (dashed) and logical "
                                "collections (dotted), as the module answers them") +
        ", labelloc=\"t\", rankdir=\"BT\", fontname=\"Helvetica\"];\n"
        "  node [fontname=\"Helvetica\", fontsize=\"10\"];\n"
        "  edge [fontname=\"Helvetica\", fontsize=\"9\", color=\"#444444\"];\n";
    if (!scene.domains.empty()) {
        out += clusters.domain(0, "  "); // the database, whose domains are the clusters
    }
    out += clusters.outside();
    return out + clusters.edges() + "}\n";
}

} // namespace kawm::demo
