// FaultModel: a small model built entirely of test doubles, for the fault sweeps.
#pragma once

#include "FaultDoubles.h"
#include "KaWmObjAspect.h"

#include <memory>
#include <string>
#include <vector>

namespace kawm_test {

/// The database "plant" with the domain "area", whose model objects have world objects that are
/// doubles:
///
///     site    scope, holding frame, pump, comp and hidden
///     frame   part; pump is attached to it (fixed)
///     pump    part, in the logical collections group and tagged; valve (sliding) and gauge
///             (hinged) are attached to it
///     comp    component scope, holding sub (a component part)
///     hidden  part, excluded
///     ghost   an object aspect without world object
///     proto   another library's aspect of type 0 instead of an object aspect
///     bare    no aspect at all
///
/// and the instance manager "instances" listing ghost, pump, site and comp. A world object of
/// no model object, `stranger`, names valve through another library's reference.
class FaultModel {
public:
    /// The factory ids of the world-object doubles.
    enum Kind : long {
        part = 801,
        scope = 802,
        logical = 803,
        componentScope = 804,
        componentPart = 805,
        anchoredPart = 806 ///< a part that attaches itself to frame when it initialises
    };

    FaultModel();
    FaultModel(FaultModel const&) = delete;
    FaultModel& operator=(FaultModel const&) = delete;
    ~FaultModel();

    FaultyDomain db{L"plant"};
    FaultyDomain& area;
    FaultyKaObj& site;
    FaultyKaObj& frame;
    FaultyKaObj& pump;
    FaultyKaObj& valve;
    FaultyKaObj& gauge;
    FaultyKaObj& group;
    FaultyKaObj& tagged;
    FaultyKaObj& comp;
    FaultyKaObj& sub;
    FaultyKaObj& hidden;
    FaultyKaObj& ghost;
    FaultyKaObj& proto;
    FaultyKaObj& bare;
    FaultyInstanceMgr& instances;
    FaultyExternRef strangerRef{valve};
    std::unique_ptr<VoObj> stranger;
    /// A world object made for a hand-over, until it is handed over.
    std::unique_ptr<VoObj> spare;

    static KaWmObjAspect& aspect(KaObj& obj);
    static VoObj* vo(KaObj& obj);
    /// The model objects, in the order of the domain.
    std::vector<FaultyKaObj*> objects() const;

    /// The test's name of a world object or node; "-" for null.
    static std::string nameOf(VoObj const* obj);
    static std::string nameOf(DbNode const* node);

    /// Every world object with its holder, reference, parents, children and relative location;
    /// every model object with its world object.
    std::string describe() const;

private:
    FaultyKaObj& add(char const* name, long kind);
};

} // namespace kawm_test
