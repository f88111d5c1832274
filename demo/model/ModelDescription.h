/// \file
/// ModelDescription: a model as its file describes it, validated.
#pragma once

#include "AttachmentType.h"
#include "LoadProgress.h"
#include "Placement.h"
#include "VoObjFactory.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kawm::demo {

class JsonDocument;

/// Everything a model file says, checked to be complete and consistent, so that building it
/// cannot fail: every key is well formed and unique, every key lies in a declared domain, every
/// reference names an object of a kind that fits, and neither attachments nor holding
/// collections nor the placement frames they make form a cycle. Keys are database keys, from
/// the database's root domain ("site/zone-a/pump-1"). docs/model-format.md describes the
/// format; fromJson enforces it.
struct ModelDescription {
    /// No index.
    static constexpr std::size_t none = static_cast<std::size_t>(-1);

    /// A key is 1 to maxKeySegments segments of 1 to maxSegmentLength letters, digits, '.', '_'
    /// or '-', joined by '/'; none is longer than maxKeyLength bytes.
    static constexpr std::size_t maxKeySegments = 16;
    static constexpr std::size_t maxSegmentLength = 64;
    static constexpr std::size_t maxKeyLength = maxKeySegments * (maxSegmentLength + 1) - 1;

    struct Domain {
        std::string key;
        std::string name; ///< empty: the key's last segment
    };

    struct Attachment {
        std::string to;
        AttachmentType type = AttachmentType::fixed;
    };

    struct Object {
        std::string key;
        std::string name; ///< empty: the key's last segment
        VoObjFactory::Builtin kind = VoObjFactory::part;
        /// Relative to the primary parent: the attachment parent when attached, else the holding
        /// collection, else the world.
        Placement location;
        std::string in; ///< the holding collection; empty for none
        std::optional<Attachment> attachment;
        std::vector<std::string> members; ///< of a logical collection
        /// The indices in `objects` of the holding collection and of the attachment parent;
        /// none where there is none.
        std::size_t inIndex = none;
        std::size_t attachIndex = none;
    };

    struct InstanceManager {
        std::string key;
        std::vector<std::string> instances;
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
    std::vector<InstanceManager> instanceManagers;
    std::optional<RelativePlacement> relativePlacement;
    std::optional<Recreation> recreation;
    std::optional<KeyHandle> keyHandle;
    /// Set by the readers of other formats, absent for a model file of the project's own.
    std::optional<Import> import;
    /// For an imported file, the source of each object, in the order of `objects`; empty
    /// otherwise.
    std::vector<Source> sources;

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
