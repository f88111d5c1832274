// kawm.Model, kawm.Domain, kawm.InstanceManager and the functions that load a model.
#include "Handles.h"
#include "HostLock.h"

#include "DbDomain.h"
#include "DbInstanceMgr.h"
#include "DbIterator.h"
#include "KaObj.h"
#include "KaWmObjAspect.h"
#include "KaWmScopeLookup.h"
#include "ModelDescription.h"
#include "ModelFile.h"
#include "ShownName.h"

#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace py = pybind11;

namespace kawm::python {
namespace {

std::string quoted(std::string const& text) {
    return py::repr(py::str(text)).cast<std::string>();
}

// The key of `node` in the database.
std::string keyOf(DbNode const& node) {
    HostGuard const guard(hostLock());
    return node.key.toString();
}

// The node's name, or its key's last segment for a node the model names not.
std::string nameOf(DbNode const& node) {
    HostGuard const guard(hostLock());
    return demo::shownName(node.name, node.key);
}

// The nodes of `container` (a domain or an instance manager) in its order that are `Node`s.
template <class Node, class Container>
std::vector<Node*> nodesOf(Container const& container) {
    HostGuard const guard(hostLock());
    std::vector<Node*> nodes;
    std::unique_ptr<DbIterator> const iterator(container.createIterator(nullptr));
    while (iterator->next()) {
        if (auto* const node = dynamic_cast<Node*>(iterator->current())) {
            nodes.push_back(node);
        }
    }
    return nodes;
}

template <class Ref, class Node>
py::list listOf(ModelRef const& model, std::vector<Node*> const& nodes) {
    py::list list(nodes.size());
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        list[k] = py::cast(Ref{model, nodes[k]});
    }
    return list;
}

// Iterates over the model's objects in the order of its file.
struct ObjectIterator {
    ModelRef model;
    std::size_t next = 0;
};

ObjectRef objectAt(ModelRef const& model, std::string const& key) {
    KaObj* const obj = model->model().find(key);
    if (obj == nullptr) {
        throw py::key_error(key);
    }
    return ObjectRef{model, obj};
}

DomainRef domainAt(ModelRef const& model, std::string const& key) {
    for (demo::Model::Domain const& domain : model->model().domains()) {
        if (domain.key == key) {
            return DomainRef{model, domain.domain};
        }
    }
    throw py::key_error(key);
}

std::vector<KaObj*> rootsOf(demo::Model const& model) {
    HostGuard const guard(hostLock());
    std::vector<KaObj*> roots;
    for (demo::Model::Object const& object : model.objects()) {
        KaWmObjAspect const* const aspect = demo::Model::aspectOf(*object.obj);
        if (aspect != nullptr && aspect->isRoot()) {
            roots.push_back(object.obj);
        }
    }
    return roots;
}

// What the reader of an imported file reports of it, as kawm-demo's report gives it; None for
// a file of the project's own format.
py::object importOf(demo::Model const& model) {
    auto const& import = model.description().import;
    if (!import) {
        return py::none();
    }
    py::list notes;
    for (auto const& note : import->notes) {
        py::dict entry;
        entry["topic"] = note.topic;
        entry["text"] = note.text;
        entry["count"] = note.count;
        notes.append(entry);
    }
    py::dict unit;
    unit["name"] = import->lengthUnit;
    unit["metres"] = import->metresPerUnit;
    py::dict json;
    json["format"] = import->format;
    json["schema"] = import->schema;
    json["lengthUnit"] = unit;
    json["notes"] = notes;
    return json;
}

void bindObjectIterator(py::module_& module) {
    py::class_<ObjectIterator>(module, "_ObjectIterator")
        .def("__iter__", [](ObjectIterator& it) -> ObjectIterator& { return it; })
        .def("__next__", [](ObjectIterator& it) {
            auto const& objects = it.model->model().objects();
            if (it.next >= objects.size()) {
                throw py::stop_iteration();
            }
            return ObjectRef{it.model, objects[it.next++].obj};
        });
}

// The objects, domains and instance managers of kawm.Model.
void bindModelContents(py::class_<LoadedModel, ModelRef>& model) {
    model.def("__len__", [](LoadedModel const& m) { return m.model().objects().size(); })
        .def("__iter__", [](ModelRef const& m) { return ObjectIterator{m}; })
        .def("__getitem__", &objectAt, py::arg("key"))
        .def(
            "__contains__",
            [](LoadedModel const& m, std::string const& key) {
                return m.model().find(key) != nullptr;
            },
            py::arg("key"))
        .def(
            "get",
            [](ModelRef const& m, std::string const& key) {
                return objectOrNone(m, m->model().find(key));
            },
            py::arg("key"), "The object under `key`, or None.")
        .def(
            "roots", [](ModelRef const& m) { return objectList(m, rootsOf(m->model())); },
            "The objects whose world objects are attached to nothing, in the order of the file.")
        .def_property_readonly(
            "domains",
            [](ModelRef const& m) {
                std::vector<DbDomain*> domains;
                for (demo::Model::Domain const& domain : m->model().domains()) {
                    domains.push_back(domain.domain);
                }
                return listOf<DomainRef>(m, domains);
            },
            "The database's root domain, then every domain in the order of the file.")
        .def("domain", &domainAt, py::arg("key"), "The domain under `key` ('' for the root).")
        .def_property_readonly(
            "instance_managers",
            [](ModelRef const& m) {
                std::vector<DbInstanceMgr*> managers;
                for (demo::Model::InstanceManager const& manager : m->model().instanceManagers()) {
                    managers.push_back(manager.manager);
                }
                return listOf<InstanceManagerRef>(m, managers);
            },
            "The instance managers, in the order of the file.");
}

void bindModelClass(py::module_& module) {
    bindObjectIterator(module);
    py::class_<LoadedModel, ModelRef> model(
        module, "Model",
        "A model built in the host's database, every model object given its world object, as "
        "kawm-demo builds it. Objects by key (model['site/zone-a/pump-1']) and by iteration, in "
        "the order of the file. It lives as long as any object, domain, instance manager or key "
        "handle of it does.");
    model
        .def_property_readonly("file", &LoadedModel::name,
                               "The path it was loaded from, as given, or the name of its text.")
        .def_property_readonly(
            "database", [](LoadedModel const& m) { return m.model().description().database; },
            "The database's name.")
        .def_property_readonly(
            "format",
            [](LoadedModel const& m) -> std::string {
                auto const& import = m.model().description().import;
                return import ? import->format : "kawm";
            },
            "The format of its file: 'kawm', 'ifc' or 'gltf'.")
        .def_property_readonly(
            "import_info", [](LoadedModel const& m) { return importOf(m.model()); },
            "What the reader of an imported file reports of it (schema, length unit, notes), "
            "as kawm-demo's report gives it; None for a model file of the project's own.");
    bindModelContents(model);
    model.def("__repr__", [](LoadedModel const& m) {
        std::size_t const objects = m.model().objects().size();
        std::size_t const domains = m.model().domains().size();
        return "<kawm.Model " + quoted(m.model().description().database) + " from " +
               quoted(m.name()) + ": " + std::to_string(objects) +
               (objects == 1 ? " object" : " objects") + " in " + std::to_string(domains) +
               (domains == 1 ? " domain>" : " domains>");
    });
}

void bindDomain(py::module_& module) {
    py::class_<DomainRef>(module, "Domain", "A domain of a Model. It keeps its model alive.")
        .def_property_readonly(
            "key", [](DomainRef const& d) { return keyOf(*d.domain); },
            "The database key; '' for the database's root domain.")
        .def_property_readonly(
            "name", [](DomainRef const& d) { return nameOf(*d.domain); }, "The display name.")
        .def_property_readonly(
            "scope",
            [](DomainRef const& d) {
                KaObj const* scope = nullptr;
                {
                    HostGuard const guard(hostLock());
                    scope = kaWmDomainScope(*d.domain);
                }
                return objectOrNone(d.model, scope);
            },
            "The domain's scope as the module finds it (kaWmDomainScope), or None.")
        .def(
            "objects",
            [](DomainRef const& d) { return objectList(d.model, nodesOf<KaObj>(*d.domain)); },
            "The model objects it holds directly, in its order.")
        .def(
            "domains",
            [](DomainRef const& d) {
                return listOf<DomainRef>(d.model, nodesOf<DbDomain>(*d.domain));
            },
            "The domains it holds directly, in its order.")
        .def(
            "instance_managers",
            [](DomainRef const& d) {
                return listOf<InstanceManagerRef>(d.model, nodesOf<DbInstanceMgr>(*d.domain));
            },
            "The instance managers it holds directly, in its order.")
        .def_property_readonly(
            "model", [](DomainRef const& d) { return d.model; }, "The model it lies in.")
        .def("__eq__", [](DomainRef const& a, DomainRef const& b) { return a.domain == b.domain; })
        .def("__hash__", [](DomainRef const& d) { return std::hash<DbDomain*>()(d.domain); })
        .def("__repr__", [](DomainRef const& d) {
            return "<kawm.Domain " + quoted(keyOf(*d.domain)) + " " + quoted(nameOf(*d.domain)) +
                   ">";
        });
}

void bindInstanceManager(py::module_& module) {
    py::class_<InstanceManagerRef>(module, "InstanceManager",
                                   "An instance manager of a Model. It keeps its model alive.")
        .def_property_readonly("key", [](InstanceManagerRef const& i) { return keyOf(*i.manager); })
        .def_property_readonly("name",
                               [](InstanceManagerRef const& i) { return nameOf(*i.manager); })
        .def_property_readonly(
            "instances",
            [](InstanceManagerRef const& i) {
                return objectList(i.model, nodesOf<KaObj>(*i.manager));
            },
            "Its instances, in its order.")
        .def_property_readonly(
            "scope",
            [](InstanceManagerRef const& i) {
                KaObj const* scope = nullptr;
                {
                    HostGuard const guard(hostLock());
                    scope = dynamic_cast<KaObj const*>(kaWmInstanceMgrGetScope(*i.manager));
                }
                return objectOrNone(i.model, scope);
            },
            "The scope as the module finds it (kaWmInstanceMgrGetScope), or None.")
        .def_property_readonly(
            "parent",
            [](InstanceManagerRef const& i) {
                KaObj const* parent = nullptr;
                {
                    HostGuard const guard(hostLock());
                    parent = kaWmInstanceMgrGetParent(*i.manager);
                }
                return objectOrNone(i.model, parent);
            },
            "The parent as the module finds it (kaWmInstanceMgrGetParent), or None.")
        .def_property_readonly(
            "model", [](InstanceManagerRef const& i) { return i.model; }, "The model it lies in.")
        .def("__repr__", [](InstanceManagerRef const& i) {
            return "<kawm.InstanceManager " + quoted(keyOf(*i.manager)) + ">";
        });
}

void bindLoading(py::module_& module) {
    module.def(
        "load",
        [](std::filesystem::path const& path, std::uint64_t maxModelSize) {
            return LoadedModel::load(path, maxModelSize);
        },
        py::arg("path"), py::kw_only(), py::arg("max_model_size") = demo::defaultMaxModelSize,
        py::call_guard<py::gil_scoped_release>(),
        "Loads the model file at path, in any format kawm-demo reads, and builds it. Raises "
        "ModelError, whose text is the line kawm-demo prints for the same file. Other Python "
        "threads run meanwhile.");
    module.def(
        "loads",
        [](std::string const& text, std::string name) {
            return LoadedModel::fromText(text, std::move(name));
        },
        py::arg("text"), py::arg("name") = "<string>", py::call_guard<py::gil_scoped_release>(),
        "Loads a model from the bytes (or text) of a model file; errors name it name.");
    module.def("generate", &LoadedModel::generate, py::arg("objects"), py::arg("seed") = 1,
               py::call_guard<py::gil_scoped_release>(),
               "The model that kawm-demo --generate objects --seed seed writes, built.");
}

} // namespace

py::object domainOrNone(ModelRef const& model, DbDomain const* domain) {
    if (domain == nullptr) {
        return py::none();
    }
    return py::cast(DomainRef{model, const_cast<DbDomain*>(domain)});
}

void bindModel(py::module_& module) {
    bindModelClass(module);
    bindDomain(module);
    bindInstanceManager(module);
    bindLoading(module);
}

} // namespace kawm::python
