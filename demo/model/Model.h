/// \file
/// Model: a model built in the host's database, its objects given world objects.
#pragma once

#include "LoadProgress.h"
#include "ModelDescription.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class DbDomain;
class DbInstanceMgr;
class KaObj;
class KaWmObjAspect;

namespace kawm::demo {

/// A database built from a valid description the way the host builds one: domains, model
/// objects (KaObj) and instance managers made in their domains; each model object's object
/// aspect made by the aspect factory (allocator id 0) and its world object created from
/// creation data through VoObjBinder; then the attachments, the holding collections and the
/// logical collections linked in the world-object library. The model owns the database, and
/// with it every model object, aspect and world object.
///
/// Each domain holds its nodes in the order of the file: its objects first, then its instance
/// managers.
class Model {
public:
    struct Domain {
        std::string key; ///< empty for the root domain, the database
        DbDomain* domain;
    };
    struct Object {
        std::string_view key; ///< in the description's text
        KaObj* obj;
        VoObjFactory::Builtin kind; ///< the factory id its world object was made with
    };
    struct InstanceManager {
        std::string key;
        DbInstanceMgr* manager;
    };

    /// Builds `description`, starting the module first (kaWmInit) if the host has not yet;
    /// `progress` is told of the objects made (LoadStage::building). Throws std::exception if a
    /// host library refuses a step, which a valid description does not make it do.
    explicit Model(ModelDescription description, LoadProgress const& progress = {});
    Model(Model const&) = delete;
    Model& operator=(Model const&) = delete;
    ~Model();

    DbDomain& database() noexcept { return *database_; }
    ModelDescription const& description() const noexcept { return description_; }
    /// The root domain first, then the domains in the order of the file.
    std::vector<Domain> const& domains() const noexcept { return domains_; }
    /// In the order of the file.
    std::vector<Object> const& objects() const noexcept { return objects_; }
    std::vector<InstanceManager> const& instanceManagers() const noexcept { return managers_; }
    /// The model object under database key `key`, or null: found in the database, domain by
    /// domain, one segment at a time.
    KaObj* find(std::string_view key) const;
    /// Where `obj` comes from in an imported file; null for a file of the project's own format,
    /// and for an object that is not the model's.
    ModelDescription::Source const* sourceOf(KaObj const& obj) const;

    /// The object aspect of `obj`: its aspect of type 0 when that is a KaWmObjAspect; else null.
    static KaWmObjAspect* aspectOf(KaObj& obj);
    static KaWmObjAspect const* aspectOf(KaObj const& obj);

private:
    using DomainIndex = std::unordered_map<std::string_view, DbDomain*>;

    DomainIndex buildDomains();
    /// How many of the described objects, from `first` on, lie one after the other in the
    /// domain `parent`: the room its domain is given before they are made.
    std::size_t runLength(std::size_t first, std::string_view parent) const noexcept;
    void buildObjects(DomainIndex const& byKey, LoadProgress const& progress);
    void buildInstanceManagers(DomainIndex const& byKey);
    void linkObjects();

    ModelDescription description_;
    std::unique_ptr<DbDomain> database_;
    std::vector<Domain> domains_;
    std::vector<Object> objects_;
    std::vector<InstanceManager> managers_;
    /// For an imported file, the index of each object's source.
    std::unordered_map<KaObj const*, std::uint32_t> sourceIndex_;
};

} // namespace kawm::demo
