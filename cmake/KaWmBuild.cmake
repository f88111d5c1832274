# Build conventions shared by the module, the stand-in host libraries and their tests. The
# stand-in host (host/, a project of its own) includes this file too.

include_guard(GLOBAL)
include(GenerateExportHeader)
include(GNUInstallDirs)

# C++20 without extensions; hidden visibility, so that a library exports what its export macro
# marks and nothing else; position-independent code for the shared libraries.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# Installed libraries search their own folder for the libraries they stand on, where the
# packages install them all. A build against a host installed elsewhere adds the host's library
# folders (kawm_imported_library_dirs), so that module and host may lie in two prefixes.
if(NOT DEFINED KAWM_INSTALL_RPATH)
    set(KAWM_INSTALL_RPATH "$ORIGIN")
endif()

option(KAWM_WARNINGS_AS_ERRORS "Turn the project's compiler warnings into errors" OFF)

# The project's warning set; errors with KAWM_WARNINGS_AS_ERRORS. -Wnull-dereference is left out:
# with optimisation, GCC 12 raises it on code inlined from the standard library. So does GCC 12
# at -O3 with -Wrestrict, on the concatenation of a string literal and a std::string (a false
# overlap inside std::string's own copy); GCC 13 no longer does, and there it stays on.
function(kawm_set_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wnon-virtual-dtor -Wold-style-cast
        -Woverloaded-virtual -Wcast-align
        $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>,$<CONFIG:Release>>:-Wno-restrict>)
    if(KAWM_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# kawm_add_shared_library(<target>
#     PACKAGE <Package>         the installed package: export set <Package>Targets, alias
#                               <Package>::<export name>
#     EXPORT_NAME <name>        the target's name in the package; <target> by default
#     EXPORT_PREFIX <Prefix>    file <Prefix>Export.h, macro <MACRO>_EXPORT
#     EXPORT_MACRO <MACRO>
#     OUTPUT_NAME <name>        file name of the library, without lib and .so
#     INCLUDE_DESTINATION <dir> the installed include folder, relative to the prefix
#     SOURCES <file>...
#     [INCLUDE_DIRS <dir>...]   public include directories; the current source folder by default
#     [INTERNAL_HEADERS <file>...] headers of those directories that are not installed
#     [HEADERS <file>...]       further public headers, generated ones for instance
#     [PUBLIC_DEPS <target>...] [PRIVATE_DEPS <target>...])
#
# A shared library with hidden visibility by default, a generated export header, public include
# directories and the calling project's version as VERSION and SOVERSION. The library, its
# public headers and its export header are installed (kawm_install_library).
function(kawm_add_shared_library target)
    cmake_parse_arguments(ARG ""
        "PACKAGE;EXPORT_NAME;EXPORT_PREFIX;EXPORT_MACRO;OUTPUT_NAME;INCLUDE_DESTINATION"
        "SOURCES;INCLUDE_DIRS;INTERNAL_HEADERS;HEADERS;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
    foreach(required IN ITEMS PACKAGE EXPORT_PREFIX EXPORT_MACRO OUTPUT_NAME INCLUDE_DESTINATION)
        if(NOT ARG_${required})
            message(FATAL_ERROR "kawm_add_shared_library(${target}): ${required} is missing")
        endif()
    endforeach()
    if(NOT ARG_EXPORT_NAME)
        set(ARG_EXPORT_NAME ${target})
    endif()
    if(NOT ARG_INCLUDE_DIRS)
        set(ARG_INCLUDE_DIRS .)
    endif()
    add_library(${target} SHARED ${ARG_SOURCES})
    add_library(${ARG_PACKAGE}::${ARG_EXPORT_NAME} ALIAS ${target})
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
        $<INSTALL_INTERFACE:${ARG_INCLUDE_DESTINATION}>)
    target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    set_target_properties(${target} PROPERTIES
        OUTPUT_NAME ${ARG_OUTPUT_NAME}
        VERSION ${PROJECT_VERSION}
        SOVERSION ${PROJECT_VERSION_MAJOR}
        EXPORT_NAME ${ARG_EXPORT_NAME})
    # The public headers use C++20; the requirement travels with the target to its users.
    target_compile_features(${target} PUBLIC cxx_std_20)
    kawm_set_warnings(${target})
    kawm_install_library(${target}
        PACKAGE ${ARG_PACKAGE}
        INCLUDE_DESTINATION ${ARG_INCLUDE_DESTINATION}
        INCLUDE_DIRS ${ARG_INCLUDE_DIRS}
        INTERNAL_HEADERS ${ARG_INTERNAL_HEADERS}
        HEADERS ${ARG_HEADERS}
        EXPORT_HEADER ${export_header})
endfunction()

# ---------------------------------------------------------------------------------------------
# Installation

# kawm_imported_library_dirs(<variable> <target>...)
#
# The folders that the files of the imported shared libraries <target>... lie in, in every
# configuration they were imported for, each once.
function(kawm_imported_library_dirs variable)
    set(dirs "")
    foreach(target IN LISTS ARGN)
        get_target_property(configurations ${target} IMPORTED_CONFIGURATIONS)
        set(properties IMPORTED_LOCATION)
        foreach(configuration IN LISTS configurations)
            string(TOUPPER "${configuration}" configuration)
            list(APPEND properties IMPORTED_LOCATION_${configuration})
        endforeach()
        foreach(property IN LISTS properties)
            get_target_property(location ${target} ${property})
            if(location)
                cmake_path(GET location PARENT_PATH dir)
                list(APPEND dirs ${dir})
            endif()
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES dirs)
    set(${variable} ${dirs} PARENT_SCOPE)
endfunction()

# kawm_install_library(<target>
#     PACKAGE <Package>              the export set <Package>Targets
#     INCLUDE_DESTINATION <dir>      where the headers go, flat
#     INCLUDE_DIRS <dir>...          folders whose headers (*.h) are public
#     [INTERNAL_HEADERS <file>...]   headers of those folders that stay internal
#     [HEADERS <file>...]            further public headers, generated ones for instance
#     EXPORT_HEADER <file>)          the generated export header
#
# Adds the library to the export set <Package>Targets, whose package (kawm_install_package)
# gives its users the imported target <Package>::<export name>: the library with its SONAME links
# into the library folder (install component <Package>Runtime), its development link, public
# headers and export header flat into the include destination (<Package>Development). Installed libraries find each other through the RUNPATH $ORIGIN. Records the
# library in the global property <Package>_INSTALLED_TARGETS and its headers in
# <Package>_PUBLIC_HEADERS; two installed headers of the same name in one package are an error,
# since its include folder is flat.
function(kawm_install_library target)
    cmake_parse_arguments(ARG "" "PACKAGE;INCLUDE_DESTINATION;EXPORT_HEADER"
                          "INCLUDE_DIRS;INTERNAL_HEADERS;HEADERS" ${ARGN})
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
    list(APPEND headers ${ARG_HEADERS})
    list(SORT headers)

    get_property(installed GLOBAL PROPERTY ${ARG_PACKAGE}_PUBLIC_HEADERS)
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

    install(TARGETS ${target} EXPORT ${ARG_PACKAGE}Targets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
            COMPONENT ${ARG_PACKAGE}Runtime
            NAMELINK_COMPONENT ${ARG_PACKAGE}Development)
    install(FILES ${headers} ${ARG_EXPORT_HEADER}
        DESTINATION ${ARG_INCLUDE_DESTINATION}
        COMPONENT ${ARG_PACKAGE}Development)
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "${KAWM_INSTALL_RPATH}")
    set_property(GLOBAL APPEND PROPERTY ${ARG_PACKAGE}_INSTALLED_TARGETS ${target})
    set_property(GLOBAL APPEND PROPERTY ${ARG_PACKAGE}_PUBLIC_HEADERS
                 ${headers} ${ARG_EXPORT_HEADER})
endfunction()
