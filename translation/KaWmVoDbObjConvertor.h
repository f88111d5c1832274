/// \file
/// KaWmVoDbObjConvertor: the converter through which the world-object library finds the world
/// objects of database objects and keys.
#pragma once

#include "ApiKey.h"
#include "KaWmExport.h"
#include "VoDbObjConvertor.h"

class DbDomain;
class DbObj;
class VoObj;

/// Resolves database objects, and keys in one domain or in its database, to the world objects
/// of their object aspects. The converter names its domain without owning it; the domain must
/// outlive the converter and its clones. A converter never changes: copies and clones are
/// independent converters on the same domain.
class KAWM_EXPORT KaWmVoDbObjConvertor : public VoDbObjConvertor {
public:
    /// A converter on `domain`, which it names without owning.
    explicit KaWmVoDbObjConvertor(DbDomain& domain) noexcept;
    /// A converter on `other`'s domain.
    KaWmVoDbObjConvertor(KaWmVoDbObjConvertor const& other) noexcept;
    KaWmVoDbObjConvertor& operator=(KaWmVoDbObjConvertor const&) = delete;
    /// Destroys the base part; the domain is untouched.
    ~KaWmVoDbObjConvertor() override;

    /// The world object of the node that `key` designates in the converter's domain, through
    /// voObjFromDbObj; null when the key designates nothing or a node that is no database
    /// object.
    [[nodiscard]] VoObj* voObjFromKeyInDomain(ApiKey const& key) const override;
    /// The same for a database key, resolved in the domain's database (DbDomain::database).
    [[nodiscard]] VoObj* voObjFromKeyInDatabase(ApiKey const& key) const override;
    /// The world object of `obj`'s object aspect, or null; the domain plays no part.
    [[nodiscard]] VoObj* voObjFromDbObj(DbObj& obj) const override;
    /// A new converter on the same domain, which the caller owns.
    [[nodiscard]] VoDbObjConvertor* clone() const override;

private:
    /// The domain in which domain keys are resolved; never null, not owned.
    DbDomain* domain_;
};
