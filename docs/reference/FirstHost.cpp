// The worked example of the API reference's main page (docs/reference/mainpage.md), which shows
// it piece by piece: a host that starts the module, makes model objects and their world
// objects, attaches and places them, puts them into a scope and asks the module about them.
// The test kawm_docs_example builds and runs it; each expectation that fails is reported and
// counted in the exit status.
#include "DbDomain.h"
#include "KaObj.h"
#include "KaWmInit.h"
#include "KaWmObjAspect.h"
#include "KaWmScopeLookup.h"
#include "KaWmTranslation.h"
#include "RWClassicTValOrderedVector.h"
#include "UXTran3D.h"
#include "VoObj.h"
#include "VoObjBinder.h"
#include "VoObjCreationData.h"
#include "VoObjFactory.h"
#include "VoScope.h"

#include <cstdio>
#include <numbers>

namespace {

int failures = 0;

void expect(bool holds, char const* what) {
    if (!holds) {
        std::fprintf(stderr, "first host: %s\n", what);
        ++failures;
    }
}

} // namespace

int main() {
    //! [start]
    kaWmInit(); // once, before any aspect of the module is made
    //! [start]

    //! [objects]
    DbDomain plant(L"plant"); // a database; it owns its nodes and, through them, their aspects
    DbDomain& zone = plant.createDomain("zone");
    KaObj& house = zone.createNode<KaObj>("house");
    KaObj& pump = zone.createNode<KaObj>("pump");
    KaObj& motor = zone.createNode<KaObj>("motor");
    auto objectAspect = [](KaObj& obj) {
        return dynamic_cast<KaWmObjAspect*>(obj.createAspect(KaWmObjAspect::allocatorId));
    };
    KaWmObjAspect* const houseAspect = objectAspect(house);
    KaWmObjAspect* const pumpAspect = objectAspect(pump);
    KaWmObjAspect* const motorAspect = objectAspect(motor);
    //! [objects]
    if (houseAspect == nullptr || pumpAspect == nullptr || motorAspect == nullptr) {
        std::fputs("first host: the aspect factory made no object aspect\n", stderr);
        return 1;
    }

    //! [world objects]
    VoObjCreationData data;
    data.objType = VoObjFactory::scope; // the house is a scope: it holds the pump and the motor
    data.location = UXTran3D::translation(40.0, 10.0, 0.0);
    expect(VoObjBinder::create(*houseAspect, data), "the house gets its world object");
    data.objType = VoObjFactory::part;
    data.location = UXTran3D::translation(2.0, 3.0, 0.5);
    expect(VoObjBinder::create(*pumpAspect, data), "the pump gets its world object");
    data.location = UXTran3D::translation(0.0, 1.0, 0.0);
    expect(VoObjBinder::create(*motorAspect, data), "the motor gets its world object");
    //! [world objects]
    VoObj* const houseObj = houseAspect->voObj();
    VoObj* const pumpObj = pumpAspect->voObj();
    VoObj* const motorObj = motorAspect->voObj();
    if (houseObj == nullptr || pumpObj == nullptr || motorObj == nullptr) {
        return 1;
    }

    //! [link]
    auto& scope = static_cast<VoScope&>(*houseObj);
    scope.addNode(*pumpObj); // the house holds the pump and the motor: they are its entities
    scope.addNode(*motorObj);
    pumpObj->attachTo(houseObj, AttachmentType::fixed); // the pump stands on the house's floor
    motorObj->attachTo(pumpObj, AttachmentType::fixed); // the motor is bolted to the pump
    // A quarter turn of the pump, about z, where its data put it in the house.
    UXTran3D const turn = UXTran3D::rotation(0.0, 0.0, 1.0, std::numbers::pi / 2);
    pumpObj->place(turn * UXTran3D::translation(2.0, 3.0, 0.5));
    //! [link]

    //! [placement]
    UXTran3D absolute; // in standard form: the translation in the last column
    motorAspect->getAbsLocInStandardForm(absolute);
    // The motor's offset (0, 1, 0) is turned with the pump, to (-1, 0, 0): it lies at
    // (40, 10, 0) + (2, 3, 0.5) + (-1, 0, 0).
    expect(absolute.isApprox(UXTran3D({0, -1, 0, 41, 1, 0, 0, 13, 0, 0, 1, 0.5, 0, 0, 0, 1})),
           "the motor's absolute location");
    UXTran3D relative;
    motorAspect->getRelLocToPrimary(relative); // native form, relative to the pump
    expect(relative == UXTran3D::translation(0.0, 1.0, 0.0), "the motor's relative location");
    UXTran3D inHouse;
    motorAspect->getRelLocToObjInStandardForm(house, inHouse);
    expect(inHouse(0, 3) == absolute(0, 3) - 40.0, "the motor in the house's frame");
    //! [placement]

    //! [structure]
    expect(motorAspect->attachmentParent() == &pump, "the motor hangs on the pump");
    RWClassicTValOrderedVector<KaObj*> objects;
    houseAspect->getAttachedDescendants(objects); // the pump, then the motor
    expect(objects.entries() == 2 && objects[0] == &pump && objects[1] == &motor,
           "the house's attached descendants");
    pumpAspect->getAttachedChildrenByType(objects, AttachmentType::hinged);
    expect(objects.isEmpty(), "nothing is hinged to the pump");
    expect(houseAspect->listEntities(objects) && objects.entries() == 2,
           "the house's entities: the objects of its domain whose scope it is");
    expect(motorAspect->scope() == &house && houseAspect->isRoot() && !pumpAspect->isRoot(),
           "scopes and roots");
    expect(kaWmDomainScope(zone) == &house, "the zone's scope");
    expect(voObjToConstKaObj(dbObjToVoObj(pump)) == &pump, "a world object leads to its object");
    //! [structure]

    return failures == 0 ? 0 : 1;
}
