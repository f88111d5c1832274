#include "FaultSweep.h"

#include "KaDbObj.h"
#include "KaWmComponents.h"
#include "KaWmProtoAspect.h"
#include "KaWmScopeFilter.h"
#include "KaWmScopeLookup.h"
#include "KaWmTranslation.h"
#include "VoLogicalCollection.h"
#include "VoObjBinder.h"
#include "VoObjLink.h"
#include "VoObjectsList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <set>
#include <sstream>

namespace kawm_test {

namespace {

constexpr std::size_t maxFaults = 100000;

VoObjCreationData creationData(long kind, UXTran3D const& location = {}) {
    VoObjCreationData data;
    data.objType = static_cast<std::int32_t>(kind);
    data.location = location;
    return data;
}

UXTran3D const recreatedAt = UXTran3D::translation(5, 5, 5);

bool isSite(Fault const& fault, char const* site) {
    return fault.site != nullptr && std::strcmp(fault.site, site) == 0;
}

std::vector<std::string> childrenOf(VoObj const& obj) {
    VoObjectsList list;
    obj.getAttachedChildren(list);
    std::vector<std::string> names;
    for (RWIsvSlink const* link = list.objects.firstLink(); link != nullptr; link = link->next()) {
        names.push_back(FaultModel::nameOf(static_cast<VoObjLink const*>(link)->obj));
    }
    return names;
}

bool holds(VoObj const& collection, VoObj const* member) {
    return static_cast<VoLogicalCollection const&>(collection)
        .children()
        .contains(const_cast<VoObj*>(member));
}

bool isCreationSite(Fault const& fault) {
    return isSite(fault, "VoObjFactory::the") ||
           isSite(fault, "UXBaseObjAllocator<VoObj>::create") ||
           isSite(fault, "VoObj::initFromCreationData") ||
           isSite(fault, "VoObjCreationStatus::succeeded");
}

// A throw out of the factory leaves the aspect without world object; one out of the new
// object's initialisation or its status leaves the new object held, its reference not set.
// `linkedAfter`: a failed allocation may come after the link, as in a re-creation.
std::string checkCreation(KaObj& obj, Fault const& fault, bool linkedAfter) {
    VoObj const* const held = FaultModel::vo(obj);
    bool const linked = held != nullptr && held->externRef != nullptr;
    if (fault.site == nullptr) {
        return linked && !linkedAfter ? "a world object linked although its creation failed" : "";
    }
    if (isSite(fault, "VoObjFactory::the") || isSite(fault, "UXBaseObjAllocator<VoObj>::create")) {
        return held == nullptr ? "" : "a world object held after the factory threw";
    }
    if (isSite(fault, "VoObj::initFromCreationData") ||
        isSite(fault, "VoObjCreationStatus::succeeded")) {
        return held != nullptr && !linked ? "" : "the new world object is not held unlinked";
    }
    return std::string("a fault from an unexpected call: ") + fault.site;
}

std::string checkCreationOfGhost(FaultModel& m, std::string const& /*before*/, Fault const& fault) {
    return checkCreation(m.ghost, fault, false);
}

// Whether the fault came from placing the new world object, after everything was carried over.
bool isPlacementSite(Fault const& fault) {
    return isSite(fault, "VoObj::getAbsLoc") || isSite(fault, "UXTran3D::inverse");
}

// Before the old world object goes, nothing has changed. Once it is gone, the new one is held
// as a creation leaves it, and a fault after its creation leaves it held and linked; the
// children and collections it has taken over are those of the old one from the first on (all
// of them when the fault came from placing it), and the rest are left as the old one's deletion
// left them.
std::string checkRecreationOfPump(FaultModel& m, std::string const& before, Fault const& fault) {
    VoObj const* const held = FaultModel::vo(m.pump);
    if (FaultModel::nameOf(held) == "pump") {
        return m.describe() == before ? "" : "changed before the old world object went";
    }
    bool const linked = held != nullptr && held->externRef != nullptr;
    if (fault.site == nullptr || isCreationSite(fault)) {
        if (std::string const creation = checkCreation(m.pump, fault, true); !creation.empty()) {
            return creation;
        }
    } else if (!linked) {
        return std::string("the new world object is not held, linked, after a fault in ") +
               fault.site;
    }
    std::vector<std::string> const savedChildren = {"valve", "gauge"};
    std::vector<std::string> const taken =
        held != nullptr ? childrenOf(*held) : std::vector<std::string>();
    if (!linked && !taken.empty()) {
        return "children attached before the new world object was linked";
    }
    for (std::size_t i = 0; i < savedChildren.size(); ++i) {
        bool const attached = i < taken.size();
        if (attached && taken[i] != savedChildren[i]) {
            return "the children are not taken over in their order";
        }
        VoObj const* const child = FaultModel::vo(i == 0 ? m.valve : m.gauge);
        if (!attached && child->attachmentParentRef.objPointer() != nullptr) {
            return "a child not taken over is still attached";
        }
    }
    std::vector<VoObj const*> const collections = {FaultModel::vo(m.group),
                                                   FaultModel::vo(m.tagged)};
    std::size_t const joined = held != nullptr ? held->logicalParents.entries() : 0;
    if (isPlacementSite(fault) && (taken.size() != savedChildren.size() || joined != 2)) {
        return "placed before the children and collections were all taken over";
    }
    if (!linked && joined > 0) {
        return "collections joined before the new world object was linked";
    }
    for (std::size_t i = 0; i < collections.size(); ++i) {
        bool const inPrefix = i < joined;
        if (inPrefix && held->logicalParents(i) != collections[i]) {
            return "the collections are not taken over in their order";
        }
        if (held != nullptr && holds(*collections[i], held) != inPrefix) {
            return "a collection and the new world object disagree";
        }
    }
    return "";
}

KaWmExternRef const& refOf(KaObj& obj) {
    return VoObjBinder::externRef(FaultModel::aspect(obj));
}

std::vector<Operation> makeOperations() {
    using M = FaultModel;
    auto const& A = FaultModel::aspect;
    auto const& V = FaultModel::vo;
    return {
        // The world object's lifecycle.
        {"createVoObj",
         [](M& m, Outcome& o) {
             o.answer = VoObjBinder::create(A(m.ghost), creationData(M::part));
         },
         checkCreationOfGhost},
        {"recreateVoObj",
         [](M& m, Outcome& o) {
             o.answer =
                 VoObjBinder::recreate(A(m.pump), creationData(M::anchoredPart, recreatedAt));
         },
         checkRecreationOfPump},
        {"setVoObj",
         [](M& m, Outcome&) {
             VoObjBinder::handOver(A(m.pump), UXAutoPtr<VoObj>(m.spare.release()));
         },
         {},
         [](M& m) { m.spare = std::make_unique<FaultyWorld<VoObj>>(1); }},
        {"removeVoObj", [](M& m, Outcome&) { VoObjBinder::remove(A(m.pump)); }},
        {"destructor", [](M& m, Outcome& o) { o.answer = m.pump.aspects.remove(0); }},
        // The aspect allocators that kaWmInit registers, as the database calls them.
        {"objectAspectAllocator",
         [](M& m, Outcome& o) {
             o.answer = m.bare.createAspect(KaWmObjAspect::allocatorId) != nullptr;
         }},
        {"prototypeAspectAllocator",
         [](M& m, Outcome& o) {
             o.answer = m.bare.createAspect(KaWmProtoAspect::allocatorId) != nullptr;
         }},
        // Status and presentation.
        {"isModified", [](M& m, Outcome& o) { o.answer = A(m.comp).isModified(m.db); }},
        {"isDbObjModified", [](M& m, Outcome& o) { o.answer = A(m.comp).isDbObjModified(m.db); }},
        {"getApiType", [](M& m, Outcome& o) { A(m.pump).getApiType(o.type); }},
        {"isVisible", [](M& m, Outcome& o) { o.answer = A(m.pump).isVisible(); }},
        {"getColor", [](M& m, Outcome& o) { A(m.pump).getColor(o.color); }},
        {"fullName", [](M& m, Outcome& o) { o.text = A(m.pump).fullName(); }},
        // Placement.
        {"getAbsLoc", [](M& m, Outcome& o) { A(m.valve).getAbsLoc(o.transform); }},
        {"getAbsLocInStandardForm",
         [](M& m, Outcome& o) { A(m.valve).getAbsLocInStandardForm(o.transform); }},
        {"getRelLoc", [](M& m, Outcome& o) { A(m.pump).getRelLoc(o.transform); }},
        {"getRelLocInStandardForm",
         [](M& m, Outcome& o) { A(m.pump).getRelLocInStandardForm(o.transform); }},
        {"getRelLocToPrimary", [](M& m, Outcome& o) { A(m.pump).getRelLocToPrimary(o.transform); }},
        {"getRelLocToPrimaryInStandardForm",
         [](M& m, Outcome& o) { A(m.pump).getRelLocToPrimaryInStandardForm(o.transform); }},
        {"relLocToObj", [](M& m, Outcome& o) { A(m.valve).relLocToObj(m.frame, o.transform); }},
        {"getRelLocToObjInStandardForm",
         [](M& m, Outcome& o) { A(m.valve).getRelLocToObjInStandardForm(m.proto, o.transform); }},
        // Structure.
        {"attachmentParent", [](M& m, Outcome& o) { o.node = A(m.valve).attachmentParent(); }},
        {"attachmentParentConst",
         [](M& m, Outcome& o) { o.node = std::as_const(A(m.valve)).attachmentParent(); }},
        {"getAttachedChildren", [](M& m, Outcome& o) { A(m.pump).getAttachedChildren(o.objects); }},
        {"getAttachedChildrenByType",
         [](M& m, Outcome& o) {
             A(m.pump).getAttachedChildrenByType(o.objects, AttachmentType::hinged);
         }},
        {"getAttachedDescendants",
         [](M& m, Outcome& o) { A(m.frame).getAttachedDescendants(o.objects); }},
        {"listEntities", [](M& m, Outcome& o) { o.answer = A(m.site).listEntities(o.objects); }},
        {"scope", [](M& m, Outcome& o) { o.node = A(m.sub).scope(); }},
        {"scopeConst", [](M& m, Outcome& o) { o.node = std::as_const(A(m.pump)).scope(); }},
        {"isRoot", [](M& m, Outcome& o) { o.answer = A(m.pump).isRoot(); }},
        {"isLogicalRoot", [](M& m, Outcome& o) { o.answer = A(m.pump).isLogicalRoot(); }},
        {"isScope", [](M& m, Outcome& o) { o.answer = A(m.site).isScope(); }},
        // Scope lookups.
        {"kaWmDomainScope", [](M& m, Outcome& o) { o.node = kaWmDomainScope(m.area); }},
        {"kaWmDomainScopeNonConst",
         [](M& m, Outcome& o) { o.node = kaWmDomainScopeNonConst(m.area); }},
        {"kaWmInstanceMgrGetScope",
         [](M& m, Outcome& o) { o.node = kaWmInstanceMgrGetScope(m.instances); }},
        {"kaWmInstanceMgrGetParent",
         [](M& m, Outcome& o) { o.node = kaWmInstanceMgrGetParent(m.instances); }},
        // Component classification.
        {"kaWmComponentIsSubComponent",
         [](M& m, Outcome& o) { o.answer = kaWmComponentIsSubComponent(V(m.sub), o.flag); }},
        {"kaWmComponentIsSuperComponent",
         [](M& m, Outcome& o) { o.answer = kaWmComponentIsSuperComponent(V(m.site), o.flag); }},
        // Translation.
        {"dbObjToVoObj",
         [](M& m, Outcome& o) { o.object = dbObjToVoObj(static_cast<DbObj&>(m.proto)); }},
        {"dbObjToVoObjConst",
         [](M& m, Outcome& o) { o.object = dbObjToVoObj(static_cast<DbObj const&>(m.proto)); }},
        {"kaObjIdToNonConstVoObj",
         [](M& m, Outcome& o) { o.object = kaObjIdToNonConstVoObj(m.proto.id()); }},
        {"kaObjIdToConstVoObj",
         [](M& m, Outcome& o) { o.object = kaObjIdToConstVoObj(m.proto.id()); }},
        {"voObjToNonConstKaObj",
         [](M& m, Outcome& o) { o.node = voObjToNonConstKaObj(V(m.pump)); }},
        {"voObjToConstKaObj",
         [](M& m, Outcome& o) { o.node = voObjToConstKaObj(m.stranger.get()); }},
        // The converter, through a derived one whose voObjFromDbObj can throw.
        {"voObjFromDbObj",
         [](M& m, Outcome& o) { o.object = KaWmVoDbObjConvertor(m.area).voObjFromDbObj(m.proto); }},
        {"voObjFromKeyInDomain",
         [](M& m, Outcome& o) {
             o.object = FaultyConvertor(m.area).voObjFromKeyInDomain(ApiKey("pump"));
         }},
        {"voObjFromKeyInDatabase",
         [](M& m, Outcome& o) {
             o.object = FaultyConvertor(m.area).voObjFromKeyInDatabase(ApiKey("area/valve"));
         }},
        {"clone", [](M& m, Outcome& o) { o.owned.reset(FaultyConvertor(m.area).clone()); }},
        // The external reference, some through a derived one whose key and getApiId can throw.
        {"key", [](M& m, Outcome& o) { o.key = refOf(m.pump).key(); }},
        {"keyInDomain",
         [](M& m, Outcome& o) { o.key = FaultyModelRef(refOf(m.pump)).keyInDomain(); }},
        {"getApiId", [](M& m, Outcome& o) { refOf(m.pump).getApiId(o.id); }},
        {"displayName", [](M& m, Outcome& o) { o.object = &refOf(m.pump).displayName(); }},
        {"getOtherObjFromHandle",
         [](M& m, Outcome& o) {
             FaultyKeyHandle handle(&m.db);
             handle.setTarget(m.valve.key);
             o.object = refOf(m.pump).getOtherObjFromHandle(handle);
         }},
        {"getOtherHandleFromObj",
         [](M& m, Outcome& o) {
             o.answer = FaultyModelRef(refOf(m.pump)).getOtherHandleFromObj(V(m.valve), o.handle);
         }},
        {"getOtherHandleFromObjForeign",
         [](M& m, Outcome& o) {
             o.answer = refOf(m.pump).getOtherHandleFromObj(m.stranger.get(), o.handle);
         }},
        // The scope filter, as an iterator applies it.
        {"apply", [](M& m, Outcome& o) { o.answer = KaWmScopeFilter().apply(&m.site); }},
        {"applyForeignAspect",
         [](M& m, Outcome& o) { o.answer = KaWmScopeFilter().apply(&m.proto); }},
    };
}

// The outcome in words, with the test's names for what it designates.
std::string render(Outcome const& o) {
    std::ostringstream text;
    text << o.answer << o.flag << ' ' << FaultModel::nameOf(o.node) << ' '
         << (o.object != nullptr ? "object" : "null") << " [";
    for (KaObj* const obj : o.objects) {
        text << FaultModel::nameOf(obj) << ' ';
    }
    text << "]";
    for (double const element : o.transform.elements()) {
        text << ' ' << element;
    }
    text << ' ' << o.key.toString() << ' ' << FaultModel::nameOf(dbObj(o.id)) << ' '
         << o.type.code() << o.type.name().view() << ' ' << int{o.color.red()} << ' '
         << o.text.view() << ' ' << FaultModel::nameOf(o.handle.domain()) << ' '
         << o.handle.targetKey.toString() << ' ' << (o.owned != nullptr);
    return text.str();
}

// Every world object is a live double held by exactly one aspect, or one of the test's own.
std::string checkOwnership(FaultModel const& m) {
    std::size_t held = 0;
    for (FaultyKaObj* const obj : m.objects()) {
        auto const* const a = dynamic_cast<KaWmObjAspect const*>(obj->aspects.get(0));
        if (a == nullptr || a->voObj() == nullptr) {
            continue;
        }
        if (!WorldEntry::isLive(a->voObj())) {
            return "an aspect holds a deleted world object";
        }
        ++held;
    }
    std::size_t const loose = (m.stranger != nullptr ? 1 : 0) + (m.spare != nullptr ? 1 : 0);
    if (held + loose != census().worlds) {
        return "world objects held by no aspect: " + std::to_string(census().worlds - held - loose);
    }
    return "";
}

// What is wrong after fault number `k`, which threw `error` out of the operation, or an
// empty string: the very exception must have arrived, and the model must be as the operation's
// check says, or else as it was before.
std::string judgeFault(Operation const& operation, Injector const& injector, FaultModel& m,
                       std::string const& before, std::exception_ptr const& error, std::size_t k) {
    if (error == nullptr) {
        return "the fault did not reach the caller";
    }
    std::string problem;
    Fault const fault = injector.recognise(error, k, problem);
    if (!problem.empty()) {
        return problem;
    }
    if (operation.check) {
        return operation.check(m, before, fault);
    }
    return m.describe() == before ? "" : "the model changed";
}

} // namespace

std::vector<Operation> const& faultOperations() {
    static std::vector<Operation> const operations = makeOperations();
    return operations;
}

SweepFigures sweep(Operation const& operation, Injector& injector) {
    SweepFigures figures;
    std::set<void const*> places;
    auto const fail = [&](std::size_t k, std::string const& problem) {
        ++figures.failures;
        ADD_FAILURE() << operation.name << ", fault " << k << ": " << problem;
    };

    // What an earlier sweep left is that sweep's failure, not this one's.
    census().statuses = 0;
    census().iterators = 0;

    std::string expected;
    for (std::size_t k = 0;; ++k) {
        bool const reference = k == 0 && expected.empty();
        {
            FaultModel m;
            if (operation.prepare) {
                operation.prepare(m);
            }
            std::string const before = m.describe();
            Outcome outcome;
            std::exception_ptr error;
            if (!reference) {
                injector.arm(k - 1);
            }
            try {
                operation.run(m, outcome);
            } catch (...) {
                error = std::current_exception();
            }
            bool const faulted = !reference && injector.disarm();
            if (faulted) {
                ++figures.fired;
                places.insert(injector.place());
            }

            if (census().statuses != 0 || census().iterators != 0) {
                fail(k, "statuses or iterators not released");
            }
            if (std::string const problem = checkOwnership(m); !problem.empty()) {
                fail(k, problem);
            }
            if (!faulted) {
                if (error != nullptr) {
                    fail(k, "an exception without a fault");
                } else if (reference) {
                    expected = render(outcome) + '\n' + m.describe();
                } else if (render(outcome) + '\n' + m.describe() != expected) {
                    fail(k, "the run after the last fault answers otherwise than without faults");
                }
            } else if (std::string const problem =
                           judgeFault(operation, injector, m, before, error, k - 1);
                       !problem.empty()) {
                fail(k, problem);
            }
            if (!reference && !faulted) {
                figures.counted = injector.counted();
                break;
            }
        }
        if (census().worlds != 0 || census().statuses != 0 || census().iterators != 0) {
            fail(k, "world objects, statuses or iterators left after the model went");
        }
        if (k > maxFaults) {
            fail(k, "no end of faults");
            break;
        }
    }
    figures.places = places.size();
    std::cout << "fault: " << operation.name << ": " << figures.places << " places, "
              << figures.counted << ' ' << injector.unit() << ", " << figures.fired
              << " faults fired, " << figures.failures << " failures\n";
    return figures;
}

} // namespace kawm_test
