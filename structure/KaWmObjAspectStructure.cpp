// The object aspect's structure queries: attachment hierarchy, scope, entities, roots.
#include "KaWmObjAspect.h"

#include "ApiId.h"
#include "DbDomain.h"
#include "DbIterator.h"
#include "KaDbObj.h"
#include "KaObj.h"
#include "KaWmAspectLookup.h"
#include "KaWmTranslation.h"
#include "VoExternRef.h"
#include "VoObj.h"
#include "VoObjLink.h"
#include "VoObjectsList.h"
#include "VoScope.h"

namespace {

// The database object that `scope` stands for, through its reference's identifier; null for a
// null scope, a scope without reference, or an identifier that designates nothing.
DbObj* dbObjOfScope(VoScope const* scope) {
    if (scope == nullptr || scope->externRef == nullptr) {
        return nullptr;
    }
    ApiId id;
    scope->externRef->getApiId(id);
    return dbObj(id);
}

// Identifiers are gathered in a vector that starts with room for this many.
constexpr std::size_t initialIdCapacity = 64;

} // namespace

// The two attachmentParent() bodies differ in the holder's access: get() resolves the parent,
// objPointer() reads the one held.
KaObj* KaWmObjAspect::attachmentParent() {
    return voObj_ == nullptr ? nullptr : voObjToNonConstKaObj(voObj_->attachmentParentRef.get());
}

KaObj const* KaWmObjAspect::attachmentParent() const {
    VoObj const* const obj = voObj();
    return obj == nullptr ? nullptr : voObjToConstKaObj(obj->attachmentParentRef.objPointer());
}

void KaWmObjAspect::getAttachedChildren(RWClassicTValOrderedVector<KaObj*>& out) const {
    out.clear();
    if (voObj_ == nullptr) {
        return;
    }
    VoObjectsList children;
    voObj_->getAttachedChildren(children);
    voObjListToKaObjList(children, out);
}

void KaWmObjAspect::getAttachedChildrenByType(RWClassicTValOrderedVector<KaObj*>& out,
                                              AttachmentType type) const {
    out.clear();
    if (voObj_ == nullptr) {
        return;
    }
    VoObjectsList children;
    VoObjectsList matches;
    voObj_->getAttachedChildren(children);
    for (RWIsvSlink const* link = children.objects.firstLink(); link != nullptr;
         link = link->next()) {
        VoObj* const child = static_cast<VoObjLink const*>(link)->obj;
        if (child->attachmentType == type) {
            matches.insertObject(child);
        }
    }
    voObjListToKaObjList(matches, out);
}

void KaWmObjAspect::getAttachedDescendants(RWClassicTValOrderedVector<KaObj*>& out) const {
    out.clear();
    if (voObj_ == nullptr) {
        return;
    }
    VoObjectsList subtree;
    voObj_->getAttachedSubtree(subtree);
    voObjListToKaObjList(subtree, out);
}

bool KaWmObjAspect::listEntities(RWClassicTValOrderedVector<KaObj*>& out) const {
    // A scope whose owner lies in no domain has no domain to walk: no entities to answer.
    if (!isScope() || owner == nullptr || owner->domain == nullptr) {
        return false;
    }
    out.clear();
    DbDomain const& domain = *owner->domain;
    // No more entries than nodes: the walk never grows the output.
    out.resize(domain.numOfNodes());
    UXAutoPtr<DbIterator> const nodes(domain.createIterator(nullptr));
    while (nodes->next()) {
        DbNode* const node = nodes->current();
        if (node->isExcluded()) {
            continue;
        }
        // The nodes of a domain that are not excluded are database objects.
        KaWmObjAspect const* const aspect = kaWmObjAspectOf(*static_cast<DbObj const*>(node));
        if (aspect != nullptr && aspect->scope() == owner) {
            out.insert(static_cast<KaObj*>(node));
        }
    }
    return true;
}

// The two scope() bodies differ in the world object's scope() they ask: the const one asks the
// const query.
KaObj* KaWmObjAspect::scope() {
    return voObj_ == nullptr ? nullptr : static_cast<KaObj*>(dbObjOfScope(voObj_->scope()));
}

KaObj const* KaWmObjAspect::scope() const {
    VoObj const* const obj = voObj();
    return obj == nullptr ? nullptr : static_cast<KaObj const*>(dbObjOfScope(obj->scope()));
}

bool KaWmObjAspect::isRoot() const {
    return voObj_ != nullptr && voObj_->isRoot();
}

bool KaWmObjAspect::isLogicalRoot() const {
    return voObj_ != nullptr && voObj_->isLogicalRoot();
}

bool KaWmObjAspect::isScope() const {
    return voObj_ != nullptr && voObj_->isScope();
}

void KaWmObjAspect::voObjListToKaObjList(VoObjectsList const& list,
                                         RWClassicTValOrderedVector<KaObj*>& out) const {
    RWClassicTValOrderedVector<ApiId> ids(initialIdCapacity);
    list.objVector(ids);
    for (std::size_t i = 0; i < ids.entries(); ++i) {
        out.insert(static_cast<KaObj*>(dbObj(ids(i))));
    }
}
