/// \file
/// module_report: what the module answers about a model, one object or one request at a time.
#pragma once

#include "ApiId.h"
#include "DbDomain.h"
#include "DbIterator.h"
#include "ModelDescription.h"
#include "Placement.h"
#include "ProgressSink.h"
#include "RWClassicTValOrderedVector.h"

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class KaObj;
class UXTran3D;

namespace kawm::demo {

class EntityIndex;
class Model;

} // namespace kawm::demo

/// Asks the module the questions that the demo's reports show, and answers them as plain values,
/// which json_report and text_report print. An object's answers are gathered into a value that
/// the caller keeps and passes again for the next object, so that a walk over the model holds
/// one object's answers at a time and reuses their storage. Objects are named by their model
/// objects, null where the module answers none; transforms are in standard form. Every answer
/// costs time linear in what it holds.
namespace kawm::demo::module_report {

using Objects = RWClassicTValOrderedVector<KaObj*>;

/// The four attachment types, in the order the reports list them.
inline constexpr std::array attachmentTypes{AttachmentType::fixed, AttachmentType::hinged,
                                            AttachmentType::sliding, AttachmentType::resting};

/// A transform as the reports show it: the placement it makes (Placement), rounded to six
/// decimals, and its sixteen elements row by row, rounded to twelve; no negative zero.
struct Transform {
    Placement::Vector position{};
    Placement::Vector axis{};
    double angle = 0;
    std::array<std::array<double, 4>, 4> matrix{};

    [[nodiscard]] static Transform of(UXTran3D const& standard);
};

/// What start-up left behind: the host libraries' start-up calls, the locator type, the
/// aspect kinds and the world-object kinds that the factories make.
struct Startup {
    struct AspectKind {
        long allocatorId;
        char const* className; ///< "KaWmObjAspect", "KaWmProtoAspect" or "another library's"
        int type;
        int secondaryType;
    };
    struct WorldObjectKind {
        long factoryId;
        std::string kind;
        int kindCode;
        bool isScope;
    };

    std::vector<std::string> hostLibraries;
    bool attachmentLocator = false; ///< else the hierarchy locator
    std::vector<AspectKind> aspectKinds;
    std::vector<WorldObjectKind> worldObjectKinds;
};

/// Taken right after kaWmInit, before anything else runs.
[[nodiscard]] Startup startup();

/// A model object's entry in the model's tree: what its world object is, as the module tells
/// it, and for an imported file where the object comes from.
struct Entry {
    bool worldObject = false;
    /// The key its external reference gives; without world object or reference, its own.
    std::string key;
    std::string name;
    std::string kind;
    int kindCode = 0;
    bool isScope = false;
    bool isComponent = false;
    bool isRoot = false;
    bool isLogicalRoot = false;
    ModelDescription::Source const* source = nullptr;
};
void entry(Model const& model, KaObj const& obj, Entry& out);

/// Where an object lies: its frame (the primary parent's model object), its absolute and its
/// relative location.
struct Placed {
    bool worldObject = false;
    KaObj const* frame = nullptr;
    Transform absolute;
    Transform relative;
};
void placement(KaObj const& obj, Placed& out);
/// The same without the locations: whether there is a world object, and the frame.
void frame(KaObj const& obj, Placed& out);

/// An object's structure: scope, attachment parent, attached children (all, and by attachment
/// type), attached descendants, for a scope its entities, and its component roles.
struct Structure {
    KaObj const* scope = nullptr;
    KaObj const* attachmentParent = nullptr;
    Objects children;
    std::array<Objects, attachmentTypes.size()> childrenByType; ///< in attachmentTypes' order
    Objects descendants;
    bool hasEntities = false; ///< the object is a scope of a domain
    std::span<KaObj* const> entities;
    bool isSubComponent = false;
    bool isSuperComponent = false;
    Objects ownEntities; ///< the storage of `entities` when the module is asked for them
};
/// The entities are those of `entities` when it is given, else the module's listEntities.
void structure(KaObj const& obj, EntityIndex const* entities, Structure& out);

/// An object's component roles alone.
struct Components {
    bool isSubComponent = false;
    bool isSuperComponent = false;
};
[[nodiscard]] Components components(KaObj const& obj);

/// The placement of one object relative to another that the model's report choices name.
struct RelativePlacement {
    std::string object;
    std::string to;
    Transform location;
};
[[nodiscard]] std::optional<RelativePlacement> relativePlacement(Model& model);

/// The links that a re-creation is about, and where the object lies.
struct RecreationState {
    bool worldObject = false;
    KaObj const* attachmentParent = nullptr;
    KaObj const* scope = nullptr;
    std::vector<KaObj const*> children;
    std::vector<KaObj const*> logicalCollections;
    Placed placement;
};
struct Recreation {
    std::string object;
    Transform location; ///< the world location asked for
    RecreationState before;
    bool succeeded = false;
    RecreationState after;
};
/// The re-creation that the model's report choices name, made, with the object's state before
/// and after; none when they name none. It changes the model.
[[nodiscard]] std::optional<Recreation> recreate(Model& model);

/// A key handle from one object's world object to another's, and what it resolves to.
struct KeyHandle {
    std::string from;
    std::string to;
    bool made = false;
    DbNode const* domain = nullptr;
    std::string targetKey;
    KaObj const* resolved = nullptr;
};
/// The key handles that the model's report choices name, each way; none when they name none.
[[nodiscard]] std::vector<KeyHandle> keyHandles(Model& model);

/// What a big model holds, in counts.
struct Summary {
    std::size_t domains = 0;
    std::size_t instanceManagers = 0;
    std::size_t objects = 0;
    std::size_t withoutWorldObject = 0;
    std::map<std::string, std::size_t> byKind;
    /// The objects of each domain, in the order of Model::domains; none unless asked for.
    std::optional<std::vector<std::size_t>> byDomain;
    std::size_t roots = 0;
    std::size_t logicalRoots = 0;
    std::size_t scopes = 0;
    std::size_t components = 0;
    std::size_t subComponents = 0;
    std::size_t superComponents = 0;
    /// The attachment trees of two objects or more: how many, how many objects hang in them,
    /// and the longest chain of attachments from a root, with the first object found at its
    /// end.
    std::size_t trees = 0;
    std::size_t attachedObjects = 0;
    std::size_t depth = 0;
    KaObj const* deepest = nullptr;
};
/// Walks the model once, telling `progress` of it as the stage "reporting", one unit an
/// object; counts the objects of each domain too when `byDomain`.
[[nodiscard]] Summary summary(Model& model, bool byDomain,
                              ProgressSink& progress = ProgressSink::none());

/// The model object under database key `key`, found as the world-object library finds one:
/// the module's converter on the database gives its world object, whose external reference
/// gives the model object. Null when the key is malformed or designates no model object.
[[nodiscard]] KaObj* findObject(Model& model, std::string_view key);

/// Calls `visit` with each node of `container`, a domain or an instance manager, in the
/// database's order.
template <class Container, class Visit>
void forEachNode(Container const& container, Visit const& visit) {
    std::unique_ptr<DbIterator> const nodes(container.createIterator(nullptr));
    while (nodes->next()) {
        visit(*nodes->current());
    }
}

/// `key` as text ("site/zone-a", "" for the empty key) in `buffer`, which it reuses.
std::string_view keyText(ApiKey const& key, std::string& buffer);

/// The texts of nodes' keys, asked one after the other: the text of the domain met last is
/// kept, so that the nodes of one domain cost the text of their last segment each. The domain is
/// known by its identifier too, which no later domain takes: a domain made after one was deleted
/// may lie at its address.
class KeyText {
public:
    /// The text of `node`'s key ("site/zone-a/pump-1", "" for the database), valid until the
    /// next call.
    std::string_view of(DbNode const& node);

private:
    DbDomain const* domain_ = nullptr;
    ApiId domainId_;
    std::string domainText_;
    std::string text_;
};

} // namespace kawm::demo::module_report
