// A host of the installed module: start-up, an object aspect from the factory, its world object,
// one placement and one structure question.
#include "DbDomain.h"
#include "KaObj.h"
#include "KaWmInit.h"
#include "KaWmObjAspect.h"
#include "RWClassicTValOrderedVector.h"
#include "UXTran3D.h"
#include "VoObj.h"
#include "VoObjBinder.h"
#include "VoObjCreationData.h"
#include "VoObjFactory.h"

#include <cstdio>
#include <cstdlib>

namespace {

int failures = 0;

void check(bool condition, char const* what) {
    if (!condition) {
        std::fprintf(stderr, "host_consumer: failed: %s\n", what);
        ++failures;
    }
}

// The object aspect that the aspect factory attaches to `obj`, or null.
KaWmObjAspect* createObjAspect(KaObj& obj) {
    return dynamic_cast<KaWmObjAspect*>(obj.createAspect(KaWmObjAspect::allocatorId));
}

} // namespace

int main() {
    kaWmInit();

    DbDomain plant(L"plant");
    KaObj& frame = plant.createNode<KaObj>("frame");
    KaObj& pump = plant.createNode<KaObj>("pump");
    KaWmObjAspect* const frameAspect = createObjAspect(frame);
    KaWmObjAspect* const pumpAspect = createObjAspect(pump);
    check(frameAspect != nullptr && pumpAspect != nullptr,
          "the aspect factory makes object aspects under allocator id 0");
    if (frameAspect == nullptr || pumpAspect == nullptr) {
        return EXIT_FAILURE;
    }

    VoObjCreationData data;
    data.objType = VoObjFactory::part;
    data.location = UXTran3D::translation(1.0, 2.0, 3.0);
    check(VoObjBinder::create(*frameAspect, data), "the frame gets its world object");
    data.location = UXTran3D::translation(0.0, 0.0, 5.0);
    check(VoObjBinder::create(*pumpAspect, data), "the pump gets its world object");
    if (frameAspect->voObj() == nullptr || pumpAspect->voObj() == nullptr) {
        return EXIT_FAILURE;
    }

    // Placement: the standard form is the transpose of the native one, the translation in its
    // last column.
    UXTran3D standardForm;
    frameAspect->getAbsLocInStandardForm(standardForm);
    UXTran3D expected;
    UXTran3D::translation(1.0, 2.0, 3.0).transpose(expected);
    check(standardForm.isApprox(expected), "the frame's absolute location in standard form");

    // Structure: the world-object library attaches the pump to the frame, the module answers
    // with model objects.
    pumpAspect->voObj()->attachTo(frameAspect->voObj(), AttachmentType::fixed);
    RWClassicTValOrderedVector<KaObj*> children;
    frameAspect->getAttachedChildren(children);
    check(children.entries() == 1 && children[0] == &pump, "the frame's attached children");

    if (failures != 0) {
        return EXIT_FAILURE;
    }
    std::puts("host_consumer: the installed module answers as a host expects");
    return EXIT_SUCCESS;
}
