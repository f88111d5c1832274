/// \file
/// KaWmObjAspect: the aspect through which a model object has its world object.
#pragma once

#include "ApiGraColor.h"
#include "ApiObjType.h"
#include "AttachmentType.h"
#include "DbObjAspect.h"
#include "KaWmExport.h"
#include "KaWmExternRef.h"
#include "RWClassicCString.h"
#include "RWClassicTValOrderedVector.h"
#include "UXAutoPtr.h"
#include "UXTran3D.h"
#include "VoObjCreationData.h"

class KaObj;
class VoObj;
class VoObjectsList;

/// Binds a model object, its owner, to a world object. The database makes object aspects
/// through the aspect factory (allocator id 0) and owns them; each aspect owns its world
/// object, if any, and deletes it when it lets go of it: on removal, on replacement, on a
/// creation whose initialisation fails and on its own destruction. The aspect embeds the
/// external reference through which its world object names the owner again: while the aspect
/// holds a world object that it created or was handed, that object's VoObj::externRef is this
/// embedded reference.
///
/// An object's aspect of type 0 is its object aspect when its secondary type is 0; a prototype
/// aspect (secondary type 11) shares type 0, so an object carrying one has no object aspect.
///
/// The host gives an aspect its world object through VoObjBinder, the only class admitted to the
/// private operations. All queries are const, run on the caller's thread and report absence by
/// null, false or an empty output; host exceptions pass through, with every temporary released.
class KAWM_EXPORT KaWmObjAspect : public DbObjAspect {
public:
    /// The aspect type of the kind, shared with the prototype aspect.
    static constexpr Type aspectType = 0;
    /// The secondary type that tells an object aspect from the prototype aspect.
    static constexpr SecondaryType aspectSecondaryType = 0;
    /// The allocator id the kind is registered under: its secondary type.
    static constexpr long allocatorId = aspectSecondaryType;

    /// An aspect without world object, whose embedded reference names the aspect.
    KaWmObjAspect() noexcept;
    KaWmObjAspect(KaWmObjAspect const&) = delete;
    KaWmObjAspect& operator=(KaWmObjAspect const&) = delete;
    /// Deletes the world object, if one is held; the owner is not touched.
    ~KaWmObjAspect() override;

    /// Always aspectType, 0.
    [[nodiscard]] Type type() const override;
    /// Always aspectSecondaryType, 0.
    [[nodiscard]] SecondaryType secondaryType() const override;

    /// The world object, or null.
    [[nodiscard]] VoObj* voObj() noexcept { return voObj_; }
    /// The world object, or null, const.
    [[nodiscard]] VoObj const* voObj() const noexcept { return voObj_; }

    /// \name Status and presentation
    /// @{

    /// True when the world object is a component; `domain` takes no part. False without world
    /// object.
    [[nodiscard]] bool isModified(DbDomain const& domain) const override;
    /// True when the world object is a component and `domain` is the very domain that holds
    /// the domain of the owner; false for an owner in no domain.
    [[nodiscard]] bool isDbObjModified(DbDomain const& domain) const override;
    /// What the world object writes into `type`; `type` stays as it was without one.
    void getApiType(ApiObjType& type) const override;
    /// Always true.
    [[nodiscard]] bool isVisible() const noexcept;
    /// Leaves `color` as it is: the aspect has no colour of its own.
    void getColor(ApiGraColor& color) const noexcept;
    /// A fixed text, the same for every aspect.
    [[nodiscard]] RWClassicCString fullName() const;
    /// @}

    /// \name Placement
    /// Transforms as the world object's library gives them (native form), or transposed in the
    /// caller's object (standard form). Each writes only into `out`. When this aspect holds no
    /// world object, or `other` has no object aspect or one without world object, `out` is
    /// left exactly as it was.
    /// @{

    /// The absolute location, in the world's frame.
    void getAbsLoc(UXTran3D& out) const;
    /// The absolute location in standard form: the transpose of getAbsLoc's.
    void getAbsLocInStandardForm(UXTran3D& out) const;
    /// The location relative to the primary parent.
    void getRelLoc(UXTran3D& out) const;
    /// The relative location in standard form: the transpose of getRelLoc's.
    void getRelLocInStandardForm(UXTran3D& out) const;
    /// The same as getRelLoc: the relative location is the one relative to the primary parent.
    void getRelLocToPrimary(UXTran3D& out) const;
    /// The same as getRelLocInStandardForm.
    void getRelLocToPrimaryInStandardForm(UXTran3D& out) const;
    /// The location of this aspect's world object in the frame of `other`'s world object.
    void relLocToObj(KaObj const& other, UXTran3D& out) const;
    /// That location in standard form: the transpose of relLocToObj's.
    void getRelLocToObjInStandardForm(KaObj const& other, UXTran3D& out) const;
    /// @}

    /// \name Structure
    /// The list queries clear `out` first and append model objects in the order the host
    /// libraries give them; an identifier that resolves to nothing still gives a null entry.
    /// @{

    /// The model object of the attachment parent, or null; null without world object. This
    /// form resolves the parent (VoObjLazyEvaluation::get).
    [[nodiscard]] KaObj* attachmentParent();
    /// The same, const: it reads the parent held (VoObjLazyEvaluation::objPointer).
    [[nodiscard]] KaObj const* attachmentParent() const;
    /// The model objects of the directly attached children.
    void getAttachedChildren(RWClassicTValOrderedVector<KaObj*>& out) const;
    /// Those children whose attachment type is `type`.
    void getAttachedChildrenByType(RWClassicTValOrderedVector<KaObj*>& out,
                                   AttachmentType type) const;
    /// The model objects of the whole attached subtree.
    void getAttachedDescendants(RWClassicTValOrderedVector<KaObj*>& out) const;
    /// False, leaving `out` untouched, when the world object is no scope or its owner lies in no
    /// domain. Else true, with the model objects of the owner's domain whose scope is the owner,
    /// in the domain's order; excluded nodes are passed over.
    [[nodiscard]] bool listEntities(RWClassicTValOrderedVector<KaObj*>& out) const;
    /// The model object of the world object's scope, or null: null without world object, when
    /// the scope has no external reference or its identifier designates nothing.
    [[nodiscard]] KaObj* scope();
    /// The same, const: it asks the world object's const scope().
    [[nodiscard]] KaObj const* scope() const;
    /// Whether the world object is attached to nothing; false without world object.
    [[nodiscard]] bool isRoot() const;
    /// Whether the world object is a logical root; false without world object.
    [[nodiscard]] bool isLogicalRoot() const;
    /// Whether the world object is a scope; false without world object.
    [[nodiscard]] bool isScope() const;
    /// @}

private:
    friend class VoObjBinder;

    /// \name World-object lifecycle, for the host libraries
    /// @{

    /// The embedded external reference, which names this aspect.
    [[nodiscard]] KaWmExternRef const& voExternRef() const noexcept { return externRef_; }
    /// Takes over the world object that `obj` holds; the one held so far is deleted first,
    /// unless it is that very object, which is kept and relinked. An `obj` that holds nothing
    /// leaves the aspect without world object.
    void setVoObj(UXAutoPtr<VoObj> obj);
    /// Deletes the world object, if any.
    void removeVoObj();
    /// Makes a world object through the world-object factory from `data` and initialises it
    /// for the owner; links it to the embedded reference only when the initialisation
    /// succeeds, and deletes it when the initialisation fails. A world object held before is
    /// deleted first. True when the aspect holds the new world object.
    ///
    /// An exception from the initialisation or from its status passes through and leaves the
    /// aspect holding the new world object, which it owns and deletes like any other, not linked
    /// to the embedded reference: its VoObj::externRef is what the initialisation left there.
    [[nodiscard]] bool createVoObj(VoObjCreationData const& data);
    /// Replaces the world object by a new one made from `data`: the old one's attached children
    /// are attached to the new one and its logical collections take the new one in, both in
    /// their order; the new object's relative location puts it at `data.location` in the world.
    /// False when the creation fails: the old object is gone and nothing is carried over.
    ///
    /// An exception while the old object's children and collections are noted changes nothing;
    /// one from deleting the old object or from the creation leaves what removeVoObj's or
    /// createVoObj's leaves. An exception after the creation, while the children and
    /// collections are carried over or the new object is placed, leaves the aspect holding the
    /// new object, linked to the reference, with the children and collections carried over so
    /// far, from the first and in their order; the others stay as the old object's deletion
    /// left them.
    [[nodiscard]] bool recreateVoObj(VoObjCreationData const& data);
    /// @}

    /// Appends the model object of each world object of `list` to `out`.
    void voObjListToKaObjList(VoObjectsList const& list,
                              RWClassicTValOrderedVector<KaObj*>& out) const;

    /// The world object, owned; null while the aspect holds none.
    VoObj* voObj_ = nullptr;
    /// The reference that the world object's VoObj::externRef designates; names this aspect.
    KaWmExternRef externRef_;
};
