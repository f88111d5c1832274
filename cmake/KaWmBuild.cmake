# Build conventions shared by the module, the stand-in host libraries and their tests.

include_guard(GLOBAL)
include(GenerateExportHeader)

# Warnings are errors in every target of the project. -Wnull-dereference is left out: with
# optimisation, GCC 12 raises it on code inlined from the standard library.
function(kawm_set_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wnon-virtual-dtor -Wold-style-cast
        -Woverloaded-virtual -Wcast-align -Werror)
endfunction()

# kawm_add_shared_library(<target>
#     EXPORT_PREFIX <Prefix>    file <Prefix>Export.h, macro <MACRO>_EXPORT
#     EXPORT_MACRO <MACRO>
#     OUTPUT_NAME <name>        file name of the library, without lib and .so
#     SOURCES <file>...
#     [INCLUDE_DIRS <dir>...]   public include directories; the current source folder by default
#     [INTERNAL_HEADERS <file>...] headers of those directories that are not installed
#     [PUBLIC_DEPS <target>...] [PRIVATE_DEPS <target>...]
#     [NO_INSTALL])             a library of the build only, outside the installed package
#
# A shared library with hidden visibility by default, a generated export header, public include
# directories and the project's version as VERSION and SOVERSION. Unless NO_INSTALL is given,
# the library, its public headers and its export header are installed (kawm_install_library).
function(kawm_add_shared_library target)
    cmake_parse_arguments(ARG "NO_INSTALL" "EXPORT_PREFIX;EXPORT_MACRO;OUTPUT_NAME"
                          "SOURCES;INCLUDE_DIRS;INTERNAL_HEADERS;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
    if(NOT ARG_INCLUDE_DIRS)
        set(ARG_INCLUDE_DIRS .)
    endif()
    add_library(${target} SHARED ${ARG_SOURCES})
    add_library(KaWm::${target} ALIAS ${target})
    set(export_header ${CMAKE_CURRENT_BINARY_DIR}/include/${ARG_EXPORT_PREFIX}Export.h)
    generate_export_header(${target}
        BASE_NAME ${ARG_EXPORT_MACRO}
        EXPORT_FILE_NAME ${export_header})
    foreach(dir IN LISTS ARG_INCLUDE_DIRS)
        cmake_path(ABSOLUTE_PATH dir BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
        target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${dir}>)
    endforeach()
    target_include_directories(${target} PUBLIC
        $<BUILD_INTERFACE:${CMAKE_CURRENT_BINARY_DIR}/include>
        $<INSTALL_INTERFACE:${KAWM_INSTALL_INCLUDEDIR}>)
    target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    set_target_properties(${target} PROPERTIES
        OUTPUT_NAME ${ARG_OUTPUT_NAME}
        VERSION ${PROJECT_VERSION}
        SOVERSION ${PROJECT_VERSION_MAJOR}
        EXPORT_NAME ${target})
    # The public headers use C++20; the requirement travels with the target to its users.
    target_compile_features(${target} PUBLIC cxx_std_20)
    kawm_set_warnings(${target})
    set_property(GLOBAL APPEND PROPERTY KAWM_EXPORT_HEADERS ${export_header})
    if(NOT ARG_NO_INSTALL)
        kawm_install_library(${target}
            INCLUDE_DIRS ${ARG_INCLUDE_DIRS}
            INTERNAL_HEADERS ${ARG_INTERNAL_HEADERS}
            EXPORT_HEADER ${export_header})
    endif()
endfunction()

# ---------------------------------------------------------------------------------------------
# Installation

# kawm_install_library(<target>
#     INCLUDE_DIRS <dir>...          folders whose headers (*.h) are public
#     [INTERNAL_HEADERS <file>...]   headers of those folders that stay internal
#     EXPORT_HEADER <file>)          the generated export header
#
# Adds the library to the export set KaWmTargets, whose package (cmake/KaWmPackage.cmake) gives
# its users the imported target KaWm::<target>: the library with its SONAME links into the
# library folder, its public headers and its export header flat into KAWM_INSTALL_INCLUDEDIR.
# Installed libraries find each other through the RUNPATH $ORIGIN. Records the library in the
# global property KAWM_INSTALLED_TARGETS and its headers in KAWM_PUBLIC_HEADERS; two installed
# headers of the same name are an error, since the include folder is flat.
function(kawm_install_library target)
    cmake_parse_arguments(ARG "" "EXPORT_HEADER" "INCLUDE_DIRS;INTERNAL_HEADERS" ${ARGN})
    set(internal "")
    foreach(file IN LISTS ARG_INTERNAL_HEADERS)
        cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
        if(NOT EXISTS ${file})
            message(FATAL_ERROR "${target}: no internal header ${file}")
        endif()
        list(APPEND internal ${file})
    endforeach()
    set(headers "")
    foreach(dir IN LISTS ARG_INCLUDE_DIRS)
        cmake_path(ABSOLUTE_PATH dir BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
        file(GLOB found CONFIGURE_DEPENDS ${dir}/*.h)
        list(APPEND headers ${found})
    endforeach()
    if(internal)
        list(REMOVE_ITEM headers ${internal})
    endif()
    list(SORT headers)

    get_property(installed GLOBAL PROPERTY KAWM_PUBLIC_HEADERS)
    set(names "")
    foreach(file IN LISTS installed)
        cmake_path(GET file FILENAME name)
        list(APPEND names ${name})
    endforeach()
    foreach(file IN LISTS headers ARG_EXPORT_HEADER)
        cmake_path(GET file FILENAME name)
        if(name IN_LIST names)
            message(FATAL_ERROR "${target}: a public header named ${name} is installed already")
        endif()
        list(APPEND names ${name})
    endforeach()

    install(TARGETS ${target} EXPORT KaWmTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
            COMPONENT Runtime
            NAMELINK_COMPONENT Development)
    install(FILES ${headers} ${ARG_EXPORT_HEADER}
        DESTINATION ${KAWM_INSTALL_INCLUDEDIR}
        COMPONENT Development)
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
    set_property(GLOBAL APPEND PROPERTY KAWM_INSTALLED_TARGETS ${target})
    set_property(GLOBAL APPEND PROPERTY KAWM_PUBLIC_HEADERS ${headers} ${ARG_EXPORT_HEADER})
endfunction()
