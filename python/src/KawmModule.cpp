// kawm._kawm: the extension module of the Python package kawm.
#include "Handles.h"
#include "HostLock.h"

#include "KaWmInit.h"
#include "KaWmVersion.h"
#include "ModelError.h"

#include <pybind11/pybind11.h>

#include <exception>

namespace py = pybind11;

namespace kawm::python {
namespace {

// kawm.ModelError: raised for a model file that cannot be read or is at fault, with the text
// kawm-demo prints and the parts of it.
void bindModelError(py::module_& module) {
    static py::exception<demo::ModelError> const type(module, "ModelError", PyExc_Exception);
    type.doc() = "A model file that cannot be read, or is at fault. str() is the line kawm-demo "
                 "prints for it: 'FILE:LINE: at POINTER: MESSAGE' and the like. Its parts: "
                 "file, line and column (0 where unknown), pointer (the JSON pointer of the "
                 "value at fault, '' for none) and message.";
    py::register_exception_translator([](std::exception_ptr thrown) {
        try {
            if (thrown) {
                std::rethrow_exception(thrown);
            }
        } catch (demo::ModelError const& error) {
            py::object const raised = py::reinterpret_borrow<py::object>(type)(error.what());
            raised.attr("file") = error.file();
            raised.attr("line") = error.line();
            raised.attr("column") = error.column();
            raised.attr("pointer") = error.pointer();
            raised.attr("message") = error.message();
            PyErr_SetObject(type.ptr(), raised.ptr());
        }
    });
}

} // namespace
} // namespace kawm::python

PYBIND11_MODULE(_kawm, module) {
    namespace kp = kawm::python;
    module.doc() = "The KaWm module inside a small host, as kawm-demo runs it: models loaded and "
                   "built in the host's database, and what the module answers about them.";
    module.attr("__version__") = KAWM_VERSION_STRING;
    {
        kp::HostGuard const guard(kp::hostLock());
        kaWmInit();
    }
    kp::bindModelError(module);
    kp::bindObject(module);
    kp::bindModel(module);
}
