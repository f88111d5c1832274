// kawm.Object and kawm.KeyHandle: what the module answers about one model object, asked through
// its object aspect.
#include "Handles.h"
#include "HostLock.h"

#include "ApiObjType.h"
#include "AttachmentType.h"
#include "KaObj.h"
#include "KaWmComponents.h"
#include "KaWmExternRef.h"
#include "KaWmObjAspect.h"
#include "KaWmTranslation.h"
#include "ModelDescription.h"
#include "RWClassicTValOrderedVector.h"
#include "ShownName.h"
#include "UXTran3D.h"
#include "VoObj.h"
#include "VoObjKind.h"
#include "VoObjLocator.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace py = pybind11;

namespace kawm::python {
namespace {

constexpr std::array attachmentTypes{AttachmentType::fixed, AttachmentType::hinged,
                                     AttachmentType::sliding, AttachmentType::resting};

KaWmObjAspect const* aspectOf(KaObj const& obj) {
    return demo::Model::aspectOf(obj);
}

// The object's world object, or null: without object aspect, or one without world object.
VoObj const* worldObjectOf(KaObj const& obj) {
    KaWmObjAspect const* const aspect = aspectOf(obj);
    return aspect == nullptr ? nullptr : aspect->voObj();
}

std::vector<KaObj*> toVector(RWClassicTValOrderedVector<KaObj*> const& objects) {
    return {objects.begin(), objects.end()};
}

// `transform` as a new 4×4 array, row by row.
py::array_t<double> matrixOf(UXTran3D const& transform) {
    py::array_t<double> matrix({4, 4});
    auto elements = matrix.mutable_unchecked<2>();
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            elements(row, column) = transform(row, column);
        }
    }
    return matrix;
}

// The transform that `query` writes through the object's aspect, as an array; None when the
// object has no world object, or `other`, if given, has none.
py::object placement(ObjectRef const& object, KaObj const* other,
                     std::function<void(KaWmObjAspect const&, UXTran3D&)> const& query) {
    UXTran3D transform;
    {
        HostGuard const guard(hostLock());
        if (worldObjectOf(*object.obj) == nullptr ||
            (other != nullptr && worldObjectOf(*other) == nullptr)) {
            return py::none();
        }
        query(*aspectOf(*object.obj), transform);
    }
    return matrixOf(transform);
}

// What the world object is, as the module tells it: its kind and its flags. Without world
// object, no kind and no flags.
struct Facts {
    std::optional<ApiObjType> type;
    bool isScope = false;
    bool isComponent = false;
    bool isRoot = false;
    bool isLogicalRoot = false;
};

Facts factsOf(KaObj const& obj) {
    HostGuard const guard(hostLock());
    KaWmObjAspect const* const aspect = aspectOf(obj);
    if (aspect == nullptr || aspect->voObj() == nullptr) {
        return {};
    }
    ApiObjType type;
    aspect->getApiType(type);
    return Facts{type, aspect->isScope(), type.code() == static_cast<int>(VoObjKind::component),
                 aspect->isRoot(), aspect->isLogicalRoot()};
}

// The flags as kawm-demo's report names them, in its order.
py::tuple flagsOf(Facts const& facts) {
    std::vector<std::string> flags;
    for (auto const& [set, name] :
         {std::pair{facts.isScope, "scope"}, std::pair{facts.isComponent, "component"},
          std::pair{facts.isRoot, "root"}, std::pair{facts.isLogicalRoot, "logical root"}}) {
        if (set) {
            flags.emplace_back(name);
        }
    }
    return py::cast(flags);
}

// The component classification of the world object: {sub-component, super-component}.
std::pair<bool, bool> componentOf(KaObj const& obj) {
    HostGuard const guard(hostLock());
    bool sub = false;
    bool super = false;
    if (VoObj const* const vo = worldObjectOf(obj)) {
        kaWmComponentIsSubComponent(vo, sub);
        kaWmComponentIsSuperComponent(vo, super);
    }
    return {sub, super};
}

std::string displayNameOf(KaObj const& obj) {
    HostGuard const guard(hostLock());
    VoObj const* const vo = worldObjectOf(obj);
    if (vo == nullptr || vo->externRef == nullptr) {
        return demo::shownName(obj.name, obj.key);
    }
    return demo::shownName(vo->externRef->displayName(), vo->externRef->key());
}

// Where an imported object comes from, as kawm-demo's report gives it; None for a file of the
// project's own format.
py::object sourceOf(ObjectRef const& object) {
    demo::Model const& model = object.model->model();
    demo::ModelDescription::Source const* const source = model.sourceOf(*object.obj);
    if (source == nullptr) {
        return py::none();
    }
    py::dict json;
    json["format"] = model.description().import->format;
    if (source->node != demo::ModelDescription::none) {
        json["node"] = source->node;
        return json;
    }
    json["id"] = source->id;
    if (!source->globalId.empty()) {
        json["globalId"] = source->globalId;
    }
    json["type"] = source->type;
    return json;
}

AttachmentType attachmentTypeNamed(std::string const& name) {
    for (AttachmentType const type : attachmentTypes) {
        if (name == demo::ModelDescription::attachmentTypeName(type)) {
            return type;
        }
    }
    throw py::value_error("no attachment type '" + name + "': fixed, hinged, sliding or resting");
}

// The directly attached children; of the type `type` names, when it names one: a
// kawm.AttachmentType (an enum.Enum of the package's Python part), or its name.
py::list childrenOf(ObjectRef const& object, py::object const& type) {
    std::optional<AttachmentType> wanted;
    if (py::isinstance<py::str>(type)) {
        wanted = attachmentTypeNamed(type.cast<std::string>());
    } else if (py::isinstance(type, py::module_::import("kawm").attr("AttachmentType"))) {
        wanted = attachmentTypeNamed(type.attr("name").cast<std::string>());
    } else if (!type.is_none()) {
        throw py::type_error("children(type): an AttachmentType, its name or None");
    }
    std::vector<KaObj*> children;
    {
        HostGuard const guard(hostLock());
        RWClassicTValOrderedVector<KaObj*> out;
        if (wanted) {
            aspectOf(*object.obj)->getAttachedChildrenByType(out, *wanted);
        } else {
            aspectOf(*object.obj)->getAttachedChildren(out);
        }
        children = toVector(out);
    }
    return objectList(object.model, children);
}

py::list descendantsOf(ObjectRef const& object) {
    std::vector<KaObj*> descendants;
    {
        HostGuard const guard(hostLock());
        RWClassicTValOrderedVector<KaObj*> out;
        aspectOf(*object.obj)->getAttachedDescendants(out);
        descendants = toVector(out);
    }
    return objectList(object.model, descendants);
}

// The entities of a scope; None when the object is no scope.
py::object entitiesOf(ObjectRef const& object) {
    std::vector<KaObj*> entities;
    {
        HostGuard const guard(hostLock());
        RWClassicTValOrderedVector<KaObj*> out;
        if (!aspectOf(*object.obj)->listEntities(out)) {
            return py::none();
        }
        entities = toVector(out);
    }
    return objectList(object.model, entities);
}

// The model object that `query` answers through the object's aspect, as a kawm.Object.
py::object relatedObject(ObjectRef const& object,
                         std::function<KaObj const*(KaWmObjAspect const&)> const& query) {
    KaObj const* related = nullptr;
    {
        HostGuard const guard(hostLock());
        related = query(*aspectOf(*object.obj));
    }
    return objectOrNone(object.model, related);
}

// The key handle from the object's world object to `other`'s; None when the module makes none.
py::object keyHandleTo(ObjectRef const& object, ObjectRef const& other) {
    KeyHandleRef made{object.model, object.obj, KhKeyHandle()};
    {
        HostGuard const guard(hostLock());
        VoObj const* const source = worldObjectOf(*object.obj);
        VoObj const* const target = worldObjectOf(*other.obj);
        if (source == nullptr || source->externRef == nullptr || target == nullptr ||
            !source->externRef->getOtherHandleFromObj(target, made.handle)) {
            return py::none();
        }
    }
    return py::cast(std::move(made));
}

// The model object that the key handle designates, resolved through the external reference of
// its source's world object; None when it resolves to nothing.
py::object resolve(KeyHandleRef const& ref) {
    KaObj const* target = nullptr;
    {
        HostGuard const guard(hostLock());
        VoObj const* const source = worldObjectOf(*ref.from);
        if (source != nullptr && source->externRef != nullptr) {
            KhKeyHandle handle = ref.handle;
            target = voObjToConstKaObj(source->externRef->getOtherObjFromHandle(handle));
        }
    }
    return objectOrNone(ref.model, target);
}

std::string reprOf(ObjectRef const& object) {
    Facts const facts = factsOf(*object.obj);
    std::string const kind =
        facts.type ? std::string(facts.type->name().view()) : "without world object";
    return "<kawm.Object " + py::repr(py::str(object.obj->key.toString())).cast<std::string>() +
           " " + kind + " " + py::repr(py::str(displayNameOf(*object.obj))).cast<std::string>() +
           ">";
}

char const* const standardDoc =
    "standard: True for the standard form (the transpose of the world-object library's), "
    "False for the native form. None without world object.";

void bindPlacement(py::class_<ObjectRef>& object) {
    object
        .def(
            "absolute",
            [](ObjectRef const& o, bool standard) {
                return placement(o, nullptr, [standard](KaWmObjAspect const& a, UXTran3D& out) {
                    standard ? a.getAbsLocInStandardForm(out) : a.getAbsLoc(out);
                });
            },
            py::kw_only(), py::arg("standard") = true,
            (std::string("The absolute placement, in the world's frame, as a 4×4 array. ") +
             standardDoc)
                .c_str())
        .def(
            "relative",
            [](ObjectRef const& o, bool standard) {
                return placement(o, nullptr, [standard](KaWmObjAspect const& a, UXTran3D& out) {
                    standard ? a.getRelLocToPrimaryInStandardForm(out) : a.getRelLocToPrimary(out);
                });
            },
            py::kw_only(), py::arg("standard") = true,
            (std::string("The placement relative to the primary parent (frame), as a 4×4 "
                         "array. ") +
             standardDoc)
                .c_str())
        .def(
            "relative_to",
            [](ObjectRef const& o, ObjectRef const& other, bool standard) {
                KaObj const& to = *other.obj;
                return placement(o, &to, [&to, standard](KaWmObjAspect const& a, UXTran3D& out) {
                    standard ? a.getRelLocToObjInStandardForm(to, out) : a.relLocToObj(to, out);
                });
            },
            py::arg("other"), py::kw_only(), py::arg("standard") = true,
            (std::string("The placement in the frame of other's world object, as a 4×4 "
                         "array. ") +
             standardDoc + " Also None when other has no world object.")
                .c_str())
        .def_property_readonly(
            "frame",
            [](ObjectRef const& o) {
                return relatedObject(o, [](KaWmObjAspect const& a) -> KaObj const* {
                    VoObj const* const vo = a.voObj();
                    return vo == nullptr ? nullptr : voObjToConstKaObj(vo->locator.primaryParent());
                });
            },
            "The model object of the primary parent, which relative() is relative to; None for "
            "the world.");
}

void bindStructure(py::class_<ObjectRef>& object) {
    object
        .def_property_readonly(
            "attachment_parent",
            [](ObjectRef const& o) {
                return relatedObject(o,
                                     [](KaWmObjAspect const& a) { return a.attachmentParent(); });
            },
            "The model object of the attachment parent, or None.")
        .def("children", &childrenOf, py::arg("type") = py::none(),
             "The directly attached children; with type (an AttachmentType or its name), those "
             "attached so.")
        .def("descendants", &descendantsOf, "The whole attached subtree, depth first.")
        .def_property_readonly(
            "scope",
            [](ObjectRef const& o) {
                return relatedObject(o, [](KaWmObjAspect const& a) { return a.scope(); });
            },
            "The model object of the world object's scope, or None.")
        .def("entities", &entitiesOf,
             "The model objects whose scope this object is, in the domain's order; None when "
             "it is no scope.")
        .def_property_readonly(
            "is_sub_component", [](ObjectRef const& o) { return componentOf(*o.obj).first; },
            "Whether the world object is a component inside a component.")
        .def_property_readonly(
            "is_super_component", [](ObjectRef const& o) { return componentOf(*o.obj).second; },
            "Whether the world object holds a component, or is one and holds none.")
        .def("key_handle", &keyHandleTo, py::arg("other"),
             "The key handle from this object's world object to other's, or None when the "
             "module makes none.");
}

void bindFacts(py::class_<ObjectRef>& object) {
    object
        .def_property_readonly(
            "key", [](ObjectRef const& o) { return o.obj->key.toString(); },
            "The database key, from the database's root domain: 'site/zone-a/pump-1'.")
        .def_property_readonly(
            "name", [](ObjectRef const& o) { return displayNameOf(*o.obj); },
            "The display name; the key's last segment for an object the model names not.")
        .def_property_readonly(
            "kind",
            [](ObjectRef const& o) -> py::object {
                Facts const facts = factsOf(*o.obj);
                return facts.type ? py::str(std::string(facts.type->name().view()))
                                  : py::object(py::none());
            },
            "The world object's kind as the module tells it: 'part', 'scope', ...; None "
            "without world object.")
        .def_property_readonly(
            "kind_code",
            [](ObjectRef const& o) -> py::object {
                Facts const facts = factsOf(*o.obj);
                return facts.type ? py::int_(facts.type->code()) : py::object(py::none());
            },
            "The kind's code.")
        .def_property_readonly(
            "flags", [](ObjectRef const& o) { return flagsOf(factsOf(*o.obj)); },
            "Those of 'scope', 'component', 'root', 'logical root' that hold, in that order.")
        .def_property_readonly("is_scope",
                               [](ObjectRef const& o) { return factsOf(*o.obj).isScope; })
        .def_property_readonly("is_component",
                               [](ObjectRef const& o) { return factsOf(*o.obj).isComponent; })
        .def_property_readonly(
            "is_root", [](ObjectRef const& o) { return factsOf(*o.obj).isRoot; },
            "Whether the world object is attached to nothing.")
        .def_property_readonly("is_logical_root",
                               [](ObjectRef const& o) { return factsOf(*o.obj).isLogicalRoot; })
        .def_property_readonly("has_world_object",
                               [](ObjectRef const& o) {
                                   HostGuard const guard(hostLock());
                                   return worldObjectOf(*o.obj) != nullptr;
                               })
        .def_property_readonly(
            "source", &sourceOf,
            "Where an imported object comes from in its file, as kawm-demo's report gives it "
            "({'format': 'ifc', 'id': '#149', ...}); None for a model file of the project's own.")
        .def_property_readonly(
            "domain", [](ObjectRef const& o) { return domainOrNone(o.model, o.obj->domain); },
            "The domain that holds the object.")
        .def_property_readonly(
            "model", [](ObjectRef const& o) { return o.model; }, "The model it lies in.");
}

} // namespace

py::object objectOrNone(ModelRef const& model, KaObj const* obj) {
    if (obj == nullptr) {
        return py::none();
    }
    // The handle is the package's own: what it may change is the model's owner's to say.
    return py::cast(ObjectRef{model, const_cast<KaObj*>(obj)});
}

py::list objectList(ModelRef const& model, std::vector<KaObj*> const& objects) {
    py::list list(objects.size());
    for (std::size_t k = 0; k < objects.size(); ++k) {
        list[k] = objectOrNone(model, objects[k]);
    }
    return list;
}

void bindObject(py::module_& module) {
    py::class_<ObjectRef> object(module, "Object",
                                 "A model object of a Model, and what the module answers about "
                                 "it through its world object. It keeps its model alive.");
    bindFacts(object);
    bindPlacement(object);
    bindStructure(object);
    object.def("__repr__", &reprOf)
        .def("__eq__", [](ObjectRef const& a, ObjectRef const& b) { return a.obj == b.obj; })
        .def("__hash__", [](ObjectRef const& o) { return std::hash<KaObj const*>()(o.obj); });

    py::class_<KeyHandleRef>(module, "KeyHandle",
                             "A key handle that one model object's world object made for "
                             "another's. It keeps its model alive.")
        .def_property_readonly(
            "source", [](KeyHandleRef const& h) { return objectOrNone(h.model, h.from); },
            "The object whose world object made the handle, and resolves it.")
        .def_property_readonly(
            "domain",
            [](KeyHandleRef const& h) { return domainOrNone(h.model, h.handle.domain()); },
            "The domain the handle is built on.")
        .def_property_readonly(
            "target_key", [](KeyHandleRef const& h) { return h.handle.targetKey.toString(); },
            "The target's key, relative to the domain.")
        .def("resolve", &resolve, "The model object the handle designates, or None.")
        .def("__repr__", [](KeyHandleRef const& h) {
            return "<kawm.KeyHandle from " +
                   py::repr(py::str(h.from->key.toString())).cast<std::string>() + " to " +
                   py::repr(py::str(h.handle.targetKey.toString())).cast<std::string>() + ">";
        });
}

} // namespace kawm::python
