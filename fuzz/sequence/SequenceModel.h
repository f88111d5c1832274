// SequenceModel: the model under test of the sequence harness, nine model objects in two
// domains of one database.
#pragma once

#include "DbDomain.h"
#include "DbInstanceMgr.h"
#include "KaObj.h"
#include "KaWmExternRef.h"
#include "KaWmObjAspect.h"

#include <array>

namespace sequence_harness {

inline constexpr int nodeCount = 9;
/// n0 to n5 lie in "area", n6 to n8 in "yard".
inline constexpr int areaCount = 6;

/// The database "plant" with the domains "area" and "yard". Each of the nodes n0 to n8 carries an
/// object aspect; "proto" in area carries a prototype aspect instead, and the instance manager
/// "instances" in area lists some of the nodes. The database owns every node; the model owns the
/// database, and destroying it deletes every world object the aspects hold.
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

    DbDomain db{L"plant"};
    DbDomain& area = db.createDomain("area");
    DbDomain& yard = db.createDomain("yard");
    DbInstanceMgr* instances = nullptr;

private:
    std::array<KaObj*, nodeCount> nodes_{};
};

} // namespace sequence_harness
