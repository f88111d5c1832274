/// \file
/// The handles that the Python package's objects hold: a node or a key handle of a loaded model,
/// with the model it lies in.
#pragma once

#include "KhKeyHandle.h"
#include "LoadedModel.h"

#include <pybind11/pybind11.h>

#include <cstddef>
#include <memory>
#include <vector>

class DbDomain;
class DbInstanceMgr;
class KaObj;

namespace kawm::python {

/// Shared by every handle into one model: the model lives while one of them does.
using ModelRef = std::shared_ptr<LoadedModel>;

/// A model object: kawm.Object.
struct ObjectRef {
    ModelRef model;
    KaObj* obj;
};

/// A domain, the database's root domain among them: kawm.Domain.
struct DomainRef {
    ModelRef model;
    DbDomain* domain;
};

/// An instance manager: kawm.InstanceManager.
struct InstanceManagerRef {
    ModelRef model;
    DbInstanceMgr* manager;
};

/// A key handle from one model object's world object to another's: kawm.KeyHandle. It holds
/// its own copy of the handle, which designates a domain of the model.
struct KeyHandleRef {
    ModelRef model;
    KaObj* from;
    KhKeyHandle handle;
};

/// The kawm.Object of `obj`, None for null. Called with the interpreter's lock, without
/// hostLock, as are the other conversions.
pybind11::object objectOrNone(ModelRef const& model, KaObj const* obj);
/// A list of kawm.Object, None for each null entry.
pybind11::list objectList(ModelRef const& model, std::vector<KaObj*> const& objects);
/// The kawm.Domain of `domain`, None for null.
pybind11::object domainOrNone(ModelRef const& model, DbDomain const* domain);

/// Binds kawm.Model, kawm.Domain, kawm.InstanceManager and the loading functions.
void bindModel(pybind11::module_& module);
/// Binds kawm.Object and kawm.KeyHandle.
void bindObject(pybind11::module_& module);

} // namespace kawm::python
