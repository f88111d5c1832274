# Build conventions shared by the module, the stand-in host libraries and their tests.

include_guard(GLOBAL)
include(GenerateExportHeader)

# Warnings are errors in every target of the project.
function(kawm_set_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wnon-virtual-dtor -Wold-style-cast
        -Woverloaded-virtual -Wcast-align -Wnull-dereference -Werror)
endfunction()

# kawm_add_shared_library(<target>
#     EXPORT_PREFIX <Prefix>    file <Prefix>Export.h, macro <MACRO>_EXPORT
#     EXPORT_MACRO <MACRO>
#     OUTPUT_NAME <name>        file name of the library, without lib and .so
#     SOURCES <file>...
#     [INCLUDE_DIRS <dir>...]   public include directories; the current source folder by default
#     [PUBLIC_DEPS <target>...] [PRIVATE_DEPS <target>...])
#
# A shared library with hidden visibility by default, a generated export header, public include
# directories and the project's version as VERSION and SOVERSION.
function(kawm_add_shared_library target)
    cmake_parse_arguments(ARG "" "EXPORT_PREFIX;EXPORT_MACRO;OUTPUT_NAME"
                          "SOURCES;INCLUDE_DIRS;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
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
    kawm_set_warnings(${target})
    set_property(GLOBAL APPEND PROPERTY KAWM_EXPORT_HEADERS ${export_header})
endfunction()
