/// \file
/// Scene: what the module answers about a model, gathered for drawing it.
#pragma once

#include "AttachmentType.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class KaObj;
class KaWmObjAspect;

namespace kawm::demo {

class Model;

/// A scene owns copies of answers only, and outlives the model it was taken from. It holds the
/// answers a picture of a model shows, one entry per domain and per model object, in the
/// model's order; objects refer to each other by their index in `objects`. Every answer is
/// asked of the module (placement, attachment, scope, entities, kind, components) or read from
/// the world object that the module's aspect holds (its logical collections), never from the
/// model file, so that a picture that looks wrong shows a wrong answer.
class Scene {
public:
    static constexpr std::int32_t none = -1;

    /// What an object's world object is, from its kind code and whether it is a scope.
    enum class Kind : std::uint8_t {
        part,
        collection,
        scope,
        logicalCollection,
        componentPart, ///< a component that is no scope
        component,     ///< a component that is a scope and holds sub-components
    };

    struct Domain {
        std::string key; ///< empty for the database, the root domain
        std::string name;
        std::int32_t parent = none; ///< index into `domains`; none for the root
    };

    struct Object {
        std::string key;
        std::string name;
        std::int32_t domain = none; ///< index into `domains`
        bool hasWorldObject = false;
        /// True when the absolute location is finite, so that the object can be drawn.
        bool placed = false;
        Kind kind = Kind::part;
        /// The absolute location in standard form, rows 0 to 2: columns 0 to 2 are the local
        /// x, y and z axes in the world, column 3 the position.
        std::array<std::array<double, 4>, 3> location{};
        std::int32_t attachmentParent = none;
        /// The type under which the parent lists this object among its children by type.
        AttachmentType attachment = AttachmentType::none;
        std::int32_t scope = none;
        /// For a scope, when entities were asked for: its entities.
        std::vector<std::int32_t> entities;
        /// The logical collections the world object belongs to.
        std::vector<std::int32_t> logicalCollections;
        bool subComponent = false;
        bool superComponent = false;
    };

    /// Asks the module about every object of `model`. The entities of the scopes are asked
    /// only when `withEntities` is true: each scope's walk visits its whole domain. `focus`,
    /// when not null, is the object whose attachment descendants are asked for too.
    [[nodiscard]] static Scene collect(Model& model, KaObj const* focus, bool withEntities);

    /// Writes into `out` what the module answers of `obj` alone, every member from `key` to
    /// `location`, and its component roles; the links to other objects are left as they are.
    static void describe(KaObj const& obj, Object& out);

    /// An object that a re-creation moved before the scene was taken, and its absolute
    /// position before, as the module answered it then.
    struct Move {
        std::int32_t object = none;
        std::array<double, 3> from{};
    };

    /// The index of the object that the picture is about, or none.
    std::int32_t focus = none;
    /// The focus's attachment descendants, as the module lists them.
    std::vector<std::int32_t> focusDescendants;

    std::optional<Move> moved;

    std::string database;
    std::vector<Domain> domains;
    std::vector<Object> objects;

    /// The objects to highlight for the focus: itself, its attachment ancestors and its
    /// descendants; all false without a focus.
    [[nodiscard]] std::vector<bool> highlighted() const;
    /// The index of the object under `key`, or none.
    [[nodiscard]] std::int32_t find(std::string_view key) const;
    /// The last segment of `key`.
    [[nodiscard]] static std::string leaf(std::string const& key);
    /// How the picture draws the world object of `aspect`, which has one: what the module answers
    /// of its kind and whether it is a scope.
    [[nodiscard]] static Kind kindOf(KaWmObjAspect const& aspect);
    /// The kind's name as the model file writes it.
    [[nodiscard]] static char const* kindName(Kind kind);
};

} // namespace kawm::demo
