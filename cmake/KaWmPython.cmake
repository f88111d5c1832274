# What the Python package kawm builds against: pybind11's CMake package, and the Python
# interpreter, its development files and NumPy that go with it. Sets KAWM_PYTHON_FOUND, and
# KAWM_PYTHON_MISSING to what was not found.
#
# The interpreter is the one the user names (-DPython3_EXECUTABLE=..., or -DPython3_ROOT_DIR=...
# for the installation it lies in); else the one of the prefix that holds pybind11's headers,
# whatever python3 comes first on PATH: with Debian's pybind11-dev that is /usr, and so
# Debian's /usr/bin/python3 with python3-numpy, not an interpreter of a version manager that
# has neither. The interpreter found is kept in the cache, Python3_EXECUTABLE.

include_guard(GLOBAL)

set(KAWM_PYTHON_FOUND FALSE)
set(KAWM_PYTHON_MISSING "")

find_path(KAWM_PYBIND11_INCLUDE_DIR pybind11/pybind11.h
    DOC "The folder of pybind11's headers, whose prefix holds the Python to build for")
if(NOT DEFINED Python3_EXECUTABLE AND NOT DEFINED Python3_ROOT_DIR AND KAWM_PYBIND11_INCLUDE_DIR)
    cmake_path(GET KAWM_PYBIND11_INCLUDE_DIR PARENT_PATH Python3_ROOT_DIR)
endif()
find_package(Python3 3.8 COMPONENTS Interpreter Development.Module NumPy QUIET)
if(NOT Python3_Interpreter_FOUND OR NOT Python3_Development.Module_FOUND)
    list(APPEND KAWM_PYTHON_MISSING "a Python interpreter with its development files (python3-dev)")
elseif(NOT Python3_NumPy_FOUND)
    list(APPEND KAWM_PYTHON_MISSING "NumPy for ${Python3_EXECUTABLE} (python3-numpy)")
endif()
if(Python3_FOUND)
    # pybind11 finds the interpreter found above (its FindPython mode).
    find_package(pybind11 2.6 CONFIG QUIET)
endif()
if(Python3_FOUND AND NOT pybind11_FOUND)
    list(APPEND KAWM_PYTHON_MISSING "pybind11's CMake package (pybind11-dev)")
endif()
if(NOT KAWM_PYTHON_MISSING)
    set(KAWM_PYTHON_FOUND TRUE)
endif()
