/// \file
/// KaWmExternRef: the external reference through which a world object names its model object.
#pragma once

#include "ApiId.h"
#include "ApiKey.h"
#include "KaWmExport.h"
#include "RWClassicWString.h"
#include "VoExternRef.h"

class KaObj;
class KaWmObjAspect;
class KhKeyHandle;
class VoObj;

/// Names a model object for the world-object library: the owner of the object aspect that the
/// reference's back-pointer designates. Every object aspect embeds one, whose back-pointer names
/// that aspect for the aspect's whole life; the reference owns neither the aspect nor the model
/// object. Every answer is read from the model object at the time of the call.
///
/// A default-constructed reference has no back-pointer and answers no query; the module never
/// asks one.
class KAWM_EXPORT KaWmExternRef : public VoExternRef {
public:
    /// A reference without back-pointer.
    KaWmExternRef() noexcept;
    /// The copy names the same aspect.
    KaWmExternRef(KaWmExternRef const& other) noexcept;
    /// Assigns the base part and takes `other`'s back-pointer: this reference then names the
    /// same aspect.
    KaWmExternRef& operator=(KaWmExternRef const& other) noexcept;
    /// Destroys the base part; the aspect and the model object are untouched.
    ~KaWmExternRef() override;

    /// The model object: the owner of the aspect named by the back-pointer.
    [[nodiscard]] KaObj* kaObj() noexcept;
    /// The model object, const.
    [[nodiscard]] KaObj const* kaObj() const noexcept;

    /// A copy of the model object's database key.
    [[nodiscard]] ApiKey key() const override;
    /// The model object's key relative to the key of the domain that holds it.
    [[nodiscard]] ApiKey keyInDomain() const override;
    /// Makes `id` designate the model object.
    void getApiId(ApiId& id) const override;
    /// The world object of the model object that `handle` designates; null when the handle's
    /// target key is null (the handle is then asked nothing more), when it designates nothing,
    /// or when the object has no object aspect or one without world object.
    [[nodiscard]] VoObj* getOtherObjFromHandle(KhKeyHandle& handle) const override;
    /// Stores in `handle` a key handle that designates the model object of `other`, built on
    /// the domain that the two model objects' common key designates in the model object's root
    /// domain (the root domain itself when they have no key in common). False, `handle`
    /// untouched, when `other` is null, has no external reference or one that designates no
    /// node, names this reference's own model object or one of another database, or when the
    /// common key designates no domain.
    [[nodiscard]] bool getOtherHandleFromObj(VoObj const* other,
                                             KhKeyHandle& handle) const override;
    /// The model object's display name, valid while the model object lives.
    [[nodiscard]] RWClassicWString const& displayName() const override;

private:
    friend class KaWmObjAspect;
    /// Names `aspect` from now on; its embedding aspect calls it once, at construction.
    void setAspect(KaWmObjAspect* aspect) noexcept { aspect_ = aspect; }

    /// The back-pointer: the aspect that embeds this reference, not owned.
    KaWmObjAspect* aspect_ = nullptr;
};
