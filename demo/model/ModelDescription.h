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

    std::string database;
    std::vector<Domain> domains;
    std::vector<Object> objects;
    std::vector<InstanceManager> instanceManagers;
    std::optional<RelativePlacement> relativePlacement;
    std::optional<Recreation> recreation;
    std::optional<KeyHandle> keyHandle;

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
