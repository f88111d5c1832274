// Test doubles of the host's polymorphic classes: each virtual operation that the module can
// reach asks the FaultPlan first, and each double counts its live instances.
#pragma once

#include "DbDomain.h"
#include "DbInstanceMgr.h"
#include "DbIterator.h"
#include "DbObjAspect.h"
#include "FaultPlan.h"
#include "KaObj.h"
#include "KaWmExternRef.h"
#include "KaWmVoDbObjConvertor.h"
#include "KhKeyHandle.h"
#include "UXBaseObjAllocator.h"
#include "VoExternRef.h"
#include "VoObj.h"
#include "VoObjCreationStatus.h"

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

namespace kawm_test {

/// The live instances of the doubles that the module must release or delete. Counting and the
/// ledger of world objects allocate nothing, so they do not disturb allocation counts.
struct Census {
    std::size_t statuses = 0;
    std::size_t iterators = 0;
    std::size_t worlds = 0;
};
Census& census() noexcept;

/// The ledger entry of a live world-object double: an intrusive list, oldest first.
class WorldEntry {
public:
    explicit WorldEntry(VoObj& self) noexcept;
    WorldEntry(WorldEntry const&) = delete;
    WorldEntry& operator=(WorldEntry const&) = delete;
    ~WorldEntry();

    VoObj& self() const noexcept { return self_; }
    /// The test's name for the world object; "new" for one the module made.
    char const* name() const noexcept { return name_; }
    void setName(char const* name) noexcept { name_ = name; }
    WorldEntry const* next() const noexcept { return next_; }
    /// The oldest live world-object double, or null.
    static WorldEntry const* first() noexcept;
    /// Whether `obj` is a live world-object double.
    static bool isLive(VoObj const* obj) noexcept;

private:
    VoObj& self_;
    char const* name_ = "new";
    WorldEntry* prev_ = nullptr;
    WorldEntry* next_ = nullptr;
};

/// The world object to which a new world object of an anchored kind attaches itself when it
/// initialises, as an initialisation that places the object in the model does; null for none.
/// Set by the model that holds it, for as long as it lives.
VoObj*& initAnchor() noexcept;

/// A creation status whose succeeded() can throw.
class FaultyStatus final : public VoObjCreationStatus {
public:
    explicit FaultyStatus(bool succeeded);
    ~FaultyStatus() override;
    bool succeeded() const override;
};

/// A world object of class Base (VoObj, VoScope, VoLogicalCollection) whose virtual operations
/// can throw. Its initialisation takes the creation data's location and succeeds; an anchored
/// one attaches itself to the initAnchor() then.
template <class Base>
class FaultyWorld final : public Base, public WorldEntry {
public:
    template <class... Args>
    explicit FaultyWorld(Args&&... args)
        : Base(std::forward<Args>(args)...)
        , WorldEntry(static_cast<VoObj&>(*this)) {}

    int objKind() const override {
        FaultPlan::the().tick("VoObj::objKind");
        return Base::objKind();
    }
    void getApiType(ApiObjType& type) const override {
        FaultPlan::the().tick("VoObj::getApiType");
        Base::getApiType(type);
    }
    bool isScope() const override {
        FaultPlan::the().tick("VoObj::isScope");
        return Base::isScope();
    }
    bool isLogicalRoot() override {
        FaultPlan::the().tick("VoObj::isLogicalRoot");
        return Base::isLogicalRoot();
    }
    UXAutoPtr<VoObjCreationStatus> initFromCreationData(VoObjCreationData const& data,
                                                        DbObj* /*owner*/) override {
        FaultPlan::the().tick("VoObj::initFromCreationData");
        this->relLoc = data.location;
        if (anchored_ && initAnchor() != nullptr) {
            this->attachTo(initAnchor(), AttachmentType::fixed);
        }
        return UXAutoPtr<VoObjCreationStatus>(new FaultyStatus(true));
    }

    void anchor() noexcept { anchored_ = true; }

private:
    bool anchored_ = false;
};

/// Makes FaultyWorld<Base> objects of kind code `kind` for the world-object factory, anchored
/// ones when `anchored`.
template <class Base, int kind, bool anchored = false>
class FaultyAllocator final : public UXBaseObjAllocator<VoObj> {
public:
    VoObj* create() const override {
        FaultPlan::the().tick("UXBaseObjAllocator<VoObj>::create");
        FaultyWorld<Base>* made = nullptr;
        if constexpr (std::is_constructible_v<Base, int>) {
            made = new FaultyWorld<Base>(kind);
        } else {
            made = new FaultyWorld<Base>();
        }
        if constexpr (anchored) {
            made->anchor();
        }
        return made;
    }
    UXBaseObjAllocator<VoObj>* clone() const override {
        FaultPlan::the().tick("UXBaseObjAllocator<VoObj>::clone");
        return new FaultyAllocator();
    }
};

/// An iterator that walks what a host iterator walks and can throw from current and advance.
class FaultyIterator final : public DbIterator {
public:
    FaultyIterator(std::unique_ptr<DbIterator> inner, DbNodeFilter* filter) noexcept;
    ~FaultyIterator() override;
    DbNode* current() const override;

private:
    bool advance() override;

    std::unique_ptr<DbIterator> inner_;
    DbNode* node_ = nullptr;
};

/// A domain whose isExcluded, database and createIterator can throw; its iterators are
/// FaultyIterators.
class FaultyDomain final : public DbDomain {
public:
    using DbDomain::DbDomain;
    bool isExcluded() const override;
    DbDomain* database() const override;
    DbIterator* createIterator(DbNodeFilter* filter) const override;
};

/// An instance manager whose database and createIterator can throw.
class FaultyInstanceMgr final : public DbInstanceMgr {
public:
    DbDomain* database() const override;
    DbIterator* createIterator(DbNodeFilter* filter) const override;
};

/// A model object whose isExcluded and rootDomain can throw.
class FaultyKaObj final : public KaObj {
public:
    bool isExcluded() const override;
    DbDomain* rootDomain() const override;
};

/// An aspect of another library with aspect type 0, whose secondaryType can throw.
class FaultyForeignAspect final : public DbObjAspect {
public:
    static constexpr SecondaryType foreignSecondaryType = 5;
    Type type() const override { return 0; }
    SecondaryType secondaryType() const override;
};

/// A key handle whose targetObj can throw.
class FaultyKeyHandle final : public KhKeyHandle {
public:
    using KhKeyHandle::KhKeyHandle;
    DbObj* targetObj() override;
};

/// Another library's external reference naming `node`; every operation can throw.
class FaultyExternRef final : public VoExternRef {
public:
    explicit FaultyExternRef(DbNode const& node) noexcept
        : node_(node) {}
    ApiKey key() const override;
    ApiKey keyInDomain() const override;
    void getApiId(ApiId& id) const override;
    VoObj* getOtherObjFromHandle(KhKeyHandle& handle) const override;
    bool getOtherHandleFromObj(VoObj const* other, KhKeyHandle& handle) const override;
    RWClassicWString const& displayName() const override;

private:
    DbNode const& node_;
};

/// An object aspect's reference seen through a derived class, whose key and getApiId can
/// throw: the module's own operations reach them by virtual calls.
class FaultyModelRef final : public KaWmExternRef {
public:
    explicit FaultyModelRef(KaWmExternRef const& ref) noexcept
        : KaWmExternRef(ref) {}
    ApiKey key() const override;
    void getApiId(ApiId& id) const override;
};

/// A converter whose voObjFromDbObj can throw: the key operations reach it by virtual calls.
class FaultyConvertor final : public KaWmVoDbObjConvertor {
public:
    using KaWmVoDbObjConvertor::KaWmVoDbObjConvertor;
    VoObj* voObjFromDbObj(DbObj& obj) const override;
};

} // namespace kawm_test
