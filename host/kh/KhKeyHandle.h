/// \file
/// KhKeyHandle: a handle that designates a database object by key, relative to a domain.
#pragma once

#include "ApiKey.h"
#include "KhExport.h"

class DbDomain;
class DbObj;

/// Designates a database object through its database key and the domain the handle is built
/// on: the handle finds its target by the key's part below that domain, so it keeps finding it
/// as long as the target lies in the domain's subtree under the same relative key. The handle
/// names the domain without owning it; the domain must outlive the handle's use.
class KH_EXPORT KhKeyHandle {
public:
    /// A handle relative to `domain` (none for a null domain), without target.
    explicit KhKeyHandle(DbDomain const* domain = nullptr) noexcept
        : domain_(domain) {}
    /// The copy designates the same target through the same domain.
    KhKeyHandle(KhKeyHandle const&) = default;
    /// As the copy.
    KhKeyHandle& operator=(KhKeyHandle const&) = default;
    virtual ~KhKeyHandle();

    /// The designated object: the node the key designates within the handle's domain, when it
    /// is a database object; else null. Null also without domain or with a null target key.
    virtual DbObj* targetObj();

    /// Makes `key`, a database key, the target; true when it lies in the handle's domain.
    bool setTarget(ApiKey const& key);

    /// The domain the handle is built on, or null.
    DbDomain const* domain() const noexcept { return domain_; }

    /// The database key of the target; the null key when there is none.
    ApiKey targetKey;

private:
    DbDomain const* domain_;
};
