/// \file
/// VoObjBinder: the host's way of giving model objects their world objects.
#pragma once

#include "UXAutoPtr.h"
#include "VoObj.h"
#include "VoObjCreationData.h"

#include <utility>

/// The one door to the private operations of the aspects that give model objects their world
/// objects: hosts create, re-create, hand over and remove the world object that an object
/// aspect owns, and clear a prototype aspect's old prototype, through it. The aspect's class is
/// a template parameter, so that this library does not depend on the libraries that define
/// aspects.
class VoObjBinder {
public:
    VoObjBinder() = delete;

    /// Makes the aspect's world object from `data`; false when the aspect holds none after.
    template <class Aspect>
    static bool create(Aspect& aspect, VoObjCreationData const& data) {
        return aspect.createVoObj(data);
    }

    /// Replaces the aspect's world object by one made from `data`, carrying its attached
    /// children and logical collections over; false when the aspect holds none after.
    template <class Aspect>
    static bool recreate(Aspect& aspect, VoObjCreationData const& data) {
        return aspect.recreateVoObj(data);
    }

    /// Gives the aspect `obj` to own, in place of the world object it holds.
    template <class Aspect>
    static void handOver(Aspect& aspect, UXAutoPtr<VoObj> obj) {
        aspect.setVoObj(std::move(obj));
    }

    /// Deletes the aspect's world object, if any.
    template <class Aspect>
    static void remove(Aspect& aspect) {
        aspect.removeVoObj();
    }

    /// The external reference through which the aspect's world object names its model object.
    template <class Aspect>
    static auto const& externRef(Aspect const& aspect) {
        return aspect.voExternRef();
    }

    /// Clears the old prototype of a prototype aspect.
    template <class Aspect>
    static void resetOldPrototype(Aspect& aspect) {
        aspect.resetWmOldProto();
    }
};
