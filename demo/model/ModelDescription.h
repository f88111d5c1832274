/// \file
/// ModelDescription: a model as its file describes it, validated.
#pragma once

#include "AttachmentType.h"
#include "LoadProgress.h"
#include "Placement.h"
#include "VoObjFactory.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kawm::demo {

class JsonDocument;

/// Everything a model file says, checked to be complete and consistent, so that building it
/// cannot fail: every key is well formed and unique, every key lies in a declared domain, every
/// reference names an object of a kind that fits, and neither attachments nor holding
/// collections nor the placement frames they make form a cycle. Keys are database keys, from
/// the database's root domain ("site/zone-a/pump-1"). docs/model-format.md describes the
/// format; fromJson enforces it.
///
/// The objects, of which a model holds millions, are kept compact: their keys and names lie one
/// after the other in `text`, and they name each other by their index in `objects`. A reader of
/// another format adds each object with addObject, then sets its links (`in`, `attachedTo`) and
/// its members (setMembers), all by index; the description it makes must be as valid as one that
/// fromJson gives, since nothing checks it again.
struct ModelDescription {
    /// No index.
    static constexpr std::size_t none = static_cast<std::size_t>(-1);
    /// No object, in an object's links.
    static constexpr std::uint32_t noObject = UINT32_MAX;

    /// A key is 1 to maxKeySegments segments of 1 to maxSegmentLength letters, digits, '.', '_'
    /// or '-', joined by '/'; none is longer than maxKeyLength bytes.
    static constexpr std::size_t maxKeySegments = 16;
    static constexpr std::size_t maxSegmentLength = 64;
    static constexpr std::size_t maxKeyLength = maxKeySegments * (maxSegmentLength + 1) - 1;

    struct Domain {
        std::string key;
        std::string name; ///< empty: the key's last segment
    };

    /// A piece of `text`: `size` bytes from `offset`.
    struct Text {
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
    };

    struct Object {
        /// Relative to the primary parent: the attachment parent when attached, else the holding
        /// collection, else the world.
        Placement location;
        Text key;
        Text name; ///< empty: the key's last segment
        /// The indices in `objects` of the holding collection and of the attachment parent;
        /// noObject where there is none.
        std::uint32_t in = noObject;
        std::uint32_t attachedTo = noObject;
        /// Of a logical collection: its members are `members` from firstMember, memberCount of
        /// them (membersOf).
        std::uint32_t firstMember = 0;
        std::uint32_t memberCount = 0;
        VoObjFactory::Builtin kind = VoObjFactory::part;
        AttachmentType attachmentType = AttachmentType::fixed; ///< when attached
    };

    struct InstanceManager {
        std::string key;
        std::vector<std::uint32_t> instances; ///< indices in `objects`
    };

    /// What the report shows of the module beyond its answers for every object.
    struct RelativePlacement {
        std::string object;
        std::string to;
    };
    struct Recreation {
        std::string object;
        Placement location; ///< in the world frame
    };
    struct KeyHandle {
        std::string from;
        std::string to;
    };

    /// Where an object of an imported file comes from in that file.
    struct Source {
        std::string id;          ///< IFC: the instance name, "#149"; glTF: empty
        std::string globalId;    ///< IFC: the product's GlobalId
        std::string type;        ///< IFC: the entity's name in upper case, "IFCWALL"
        std::size_t node = none; ///< glTF: the node's index
    };

    /// What an imported file said beyond its objects, and what its reader made of it.
    struct Import {
        /// One fact the reader reports: something it found but did not fold into the model
        /// (georeferencing offsets), or something it could map only in part, with the number
        /// of objects concerned (0 where it concerns none).
        struct Note {
            std::string topic; ///< "georeferencing", "placed at PlacementRelTo", ...
            std::string text;
            std::size_t count = 0;
        };

        std::string format; ///< "ifc", "gltf"
        std::string schema; ///< IFC: FILE_SCHEMA's name, "IFC4X3_ADD2"; glTF: asset.version
        /// The file's length unit; every translation was converted from it to metres.
        std::string lengthUnit = "metre";
        double metresPerUnit = 1;
        std::vector<Note> notes;
    };

    std::string database;
    std::vector<Domain> domains;
    std::vector<Object> objects;
    /// The members of the logical collections, collection after collection: indices in
    /// `objects`.
    std::vector<std::uint32_t> members;
    /// The keys and names of the objects.
    std::string text;
    std::vector<InstanceManager> instanceManagers;
    std::optional<RelativePlacement> relativePlacement;
    std::optional<Recreation> recreation;
    std::optional<KeyHandle> keyHandle;
    /// Set by the readers of other formats, absent for a model file of the project's own.
    std::optional<Import> import;
    /// For an imported file, the source of each object, in the order of `objects`; empty
    /// otherwise.
    std::vector<Source> sources;

    /// \name Objects
    /// @{
    [[nodiscard]] std::string_view textOf(Text piece) const noexcept {
        return std::string_view(text).substr(piece.offset, piece.size);
    }
    [[nodiscard]] std::string_view keyOf(Object const& object) const noexcept {
        return textOf(object.key);
    }
    [[nodiscard]] std::string_view nameOf(Object const& object) const noexcept {
        return textOf(object.name);
    }
    [[nodiscard]] std::span<std::uint32_t const> membersOf(Object const& object) const noexcept {
        return std::span<std::uint32_t const>(members).subspan(object.firstMember,
                                                               object.memberCount);
    }
    /// `bytes` appended to `text`. Throws std::length_error beyond 4 GiB of text.
    Text addText(std::string_view bytes);
    /// Appends an object, without links or members, and answers it (until the next is added).
    Object& addObject(std::string_view key, std::string_view name, VoObjFactory::Builtin kind,
                      Placement const& location = {});
    /// Gives the logical collection `collection`, which has no members yet, the objects of
    /// indices `indices` as its members.
    void setMembers(std::size_t collection, std::span<std::uint32_t const> indices);
    /// @}

    /// The description that `document` gives; throws ModelError, with the document's file, the
    /// line and the JSON pointer of the first value at fault, when it gives none. `progress`
    /// is told of the objects read (LoadStage::validating).
    static ModelDescription fromJson(JsonDocument const& document,
                                     LoadProgress const& progress = {});

    /// The text of `kind` in model files ("part", "logical-collection", ...).
    static char const* kindName(VoObjFactory::Builtin kind) noexcept;
    /// The text of `type` in model files ("fixed", ...).
    static char const* attachmentTypeName(AttachmentType type) noexcept;
};

} // namespace kawm::demo
