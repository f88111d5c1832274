# The binary packages that `cpack` makes from a build: a .tar.gz of the whole installation and
# Debian packages of its parts. The Debian packages are laid out as `cmake --install` lays the
# build out (under its CMAKE_INSTALL_PREFIX; /usr in the preset `package`), the .tar.gz from its
# top folder, to be unpacked anywhere:
#
#   libkawm<major>   the module's library                          (install component KaWmRuntime)
#   libkawm-dev      its development link, headers, CMake and pkg-config packages (KaWmDevelopment)
#   kawm-host        the stand-in host libraries with all of theirs (KaWmHostRuntime, ...Development)
#   kawm-tools       kawm-demo, its libraries, manual page and bash completion    (Tools)
#   python3-kawm     the Python package kawm                                       (Python)
#
# Each Debian package depends on the packages of the same version whose files its own need,
# and, through dpkg-shlibdeps, on the system's libraries its programs and libraries link.

include_guard(GLOBAL)

set(CPACK_PACKAGE_NAME kawm)
set(CPACK_PACKAGE_VENDOR "The KaWm developers")
set(CPACK_PACKAGE_CONTACT "The KaWm developers <kawm@invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_GENERATOR TGZ DEB)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_THREADS 0)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/KaWmCPackOptions.cmake)

# The .tar.gz holds everything, in one folder.
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)

# The Debian packages, one a group of components.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
# The dependencies on the system's libraries come from dpkg-shlibdeps (Debian's dpkg-dev), which
# needs file to find the programs and libraries.
find_program(KAWM_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(KAWM_FILE file)
if(KAWM_DPKG_SHLIBDEPS AND KAWM_FILE)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    message(STATUS "dpkg-shlibdeps or file not found (dpkg-dev, file): the Debian packages name "
                   "none of the system's libraries they need")
endif()

get_cmake_property(components COMPONENTS)
set(version "(= ${CPACK_PACKAGE_VERSION})")
set(library_package libkawm${PROJECT_VERSION_MAJOR})

include(CPackComponent)
cpack_add_component_group(library)
cpack_add_component_group(development)
cpack_add_component(KaWmRuntime GROUP library)
cpack_add_component(KaWmDevelopment GROUP development)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME ${library_package})
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION "${PROJECT_DESCRIPTION}: the module's library, libkawm")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libkawm-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${library_package} ${version}")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
    "${PROJECT_DESCRIPTION}: the module's headers, its CMake package KaWm and kawm.pc")
# The stand-ins, where the build has them; a real host's libraries are the host's to ship.
if("KaWmHostRuntime" IN_LIST components)
    cpack_add_component_group(host)
    cpack_add_component(KaWmHostRuntime GROUP host)
    cpack_add_component(KaWmHostDevelopment GROUP host)
    set(CPACK_DEBIAN_HOST_PACKAGE_NAME kawm-host)
    set(CPACK_DEBIAN_HOST_DESCRIPTION
        "Stand-ins of the host libraries that the KaWm module stands on, with their headers, CMake package KaWmHost and kawm-host.pc")
    set(CPACK_DEBIAN_LIBRARY_PACKAGE_DEPENDS "kawm-host ${version}")
    string(APPEND CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS ", kawm-host ${version}")
endif()
if("Tools" IN_LIST components)
    cpack_add_component_group(tools)
    cpack_add_component(Tools GROUP tools)
    set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME kawm-tools)
    set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "${library_package} ${version}")
    set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION science)
    set(CPACK_DEBIAN_TOOLS_DESCRIPTION
        "kawm-demo, the KaWm module inside a small host: what it answers about a model")
endif()
if("Python" IN_LIST components)
    cpack_add_component_group(python)
    cpack_add_component(Python GROUP python)
    set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-kawm)
    math(EXPR next_minor "${Python3_VERSION_MINOR} + 1")
    set(python "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR})")
    string(APPEND python ", python3 (<< ${Python3_VERSION_MAJOR}.${next_minor})")
    set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "kawm-tools ${version}, ${python}, python3-numpy")
    set(CPACK_DEBIAN_PYTHON_DESCRIPTION
        "The Python package kawm: the KaWm module inside a small host, from Python")
    set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
endif()

# dpkg-shlibdeps finds the project's own libraries where cpack stages the packages that hold
# them (KaWmCPackOptions.cmake): each depends on those packages by the dependencies above.
set(CPACK_KAWM_LIBRARY_GROUPS library host tools)
set(CPACK_KAWM_LIBDIR ${CMAKE_INSTALL_LIBDIR})

include(CPack)

# check-packages.cmake, in the build folder, checks the packages that cpack made there as a user
# meets them (tests/package/CheckPackages.cmake says how); `cmake -DCPACK=<cpack> -DOUT=<folder>
# -P check-packages.cmake` makes them in <folder> first.
set(debian_packages ${library_package} libkawm-dev)
if("KaWmHostRuntime" IN_LIST components)
    list(APPEND debian_packages kawm-host)
endif()
set(python_dir "")
if("Tools" IN_LIST components)
    list(APPEND debian_packages kawm-tools)
endif()
if("Python" IN_LIST components)
    list(APPEND debian_packages python3-kawm)
    set(python_dir ${KAWM_PYTHON_INSTALL_DIR})
endif()
list(JOIN debian_packages "," debian_packages)
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/check-packages.cmake CONTENT "\
# Generated by cmake/KaWmCPack.cmake: the packages of this build, checked.
set(CONFIG_FILE [[${PROJECT_BINARY_DIR}/CPackConfig.cmake]])
if(NOT DEFINED OUT)
    set(OUT [[${CPACK_PACKAGE_DIRECTORY}]])
endif()
set(PACKAGES [[${debian_packages}]])
set(VERSION [[${PROJECT_VERSION}]])
set(SOURCE_DIR [[${PROJECT_SOURCE_DIR}]])
set(PREFIX [[${CMAKE_INSTALL_PREFIX}]])
set(HOST_PACKAGE_DIR [[${KaWmHost_DIR}]])
set(PYTHON [[${Python3_EXECUTABLE}]])
set(PYTHON_DIR [[${python_dir}]])
set(GENERATOR [[${CMAKE_GENERATOR}]])
set(MAKE_PROGRAM [[${CMAKE_MAKE_PROGRAM}]])
set(CXX [[${CMAKE_CXX_COMPILER}]])
set(CXX_FLAGS [[${CMAKE_CXX_FLAGS}]])
set(LINKER_FLAGS [[${CMAKE_EXE_LINKER_FLAGS}]])
set(CONFIG [[$<CONFIG>]])
include([[${PROJECT_SOURCE_DIR}/tests/package/CheckPackages.cmake]])
")
