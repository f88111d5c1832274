// SequenceModel: the model under test of the sequence harness, nine model objects in two
// domains of one database.
#pragma once

#include "DbDomain.h"
#include "DbInstanceMgr.h"
#include "KaObj.h"
#include "KaWmExternRef.h"
#include "KaWmObjAspect.h"
#include "VoExternRef.h"

#include <array>
#include <memory>

namespace sequence_harness {

inline constexpr int nodeCount = 9;
/// n0 to n5 lie in "area", n6 to n8 in "yard".
inline constexpr int areaCount = 6;

/// Another library's external reference: it names a node of the model, as the module's do, but
/// is none of the module's. Owns nothing.
class ForeignRef final : public VoExternRef {
public:
    explicit ForeignRef(DbNode const& node) noexcept
        : node_(node) {}
    ApiKey key() const override { return node_.key; }
    ApiKey keyInDomain() const override { return node_.key; }
    void getApiId(ApiId& id) const override;
    VoObj* getOtherObjFromHandle(KhKeyHandle& handle) const override;
    bool getOtherHandleFromObj(VoObj const* other, KhKeyHandle& handle) const override;
    RWClassicWString const& displayName() const override { return node_.name; }

private:
    DbNode const& node_;
};

/// The node that the stranger's foreign reference names.
inline constexpr int strangerNames = 4;

/// The database "plant" with the domains "area" and "yard". Each of the nodes n0 to n8 carries an
/// object aspect; "proto" in area carries a prototype aspect instead, and the instance manager
/// "instances" in area lists some of the nodes. The stranger is a world object of no aspect, a
/// scope, whose foreign reference names n4. The database owns every node; the model owns the
/// database and the stranger, and destroying it deletes every world object the aspects hold.
class Model {
public:
    /// The order in which the instance manager lists the model objects.
    static constexpr std::array<int, 5> instanceOrder = {5, 3, 7, 1, 0};

    Model();
    Model(Model const&) = delete;
    Model& operator=(Model const&) = delete;

    KaObj* node(int i) const { return nodes_[static_cast<std::size_t>(i)]; }
    KaWmObjAspect& aspect(int i) const;
    VoObj* vo(int i) const { return aspect(i).voObj(); }
    KaWmExternRef const& ref(int i) const;
    DbDomain& domainOf(int i) const { return i < areaCount ? area : yard; }
    VoObj& stranger() const { return *stranger_; }

    DbDomain db{L"plant"};
    DbDomain& area = db.createDomain("area");
    DbDomain& yard = db.createDomain("yard");
    DbInstanceMgr* instances = nullptr;

private:
    std::array<KaObj*, nodeCount> nodes_{};
    std::unique_ptr<ForeignRef> strangerRef_;
    std::unique_ptr<VoObj> stranger_;
};

} // namespace sequence_harness
