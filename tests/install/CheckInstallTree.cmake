# Checks the installed tree in STAGE: it holds the public headers HEADERS flat in INCLUDEDIR,
# the libraries LIBRARIES (output names: the module and the host libraries) in LIBDIR with their
# SONAME links, the CMake package KaWm and kawm.pc, and nothing else; no installed file names
# SOURCE_DIR or BUILD_DIR, no library searches anywhere but its own folder, and every header
# includes installed headers only; the headers INTERNAL are not installed. The package's version
# file accepts VERSION's major version and no other. Lists are comma-separated; READELF is the
# readelf tool.

cmake_minimum_required(VERSION 3.25)

string(REPLACE "," ";" headers "${HEADERS}")
string(REPLACE "," ";" libraries "${LIBRARIES}")
string(REPLACE "," ";" internal "${INTERNAL}")
string(REGEX MATCH "^[0-9]+" major "${VERSION}")

# Every file is one that the installation is meant to hold.
set(allowed "")
foreach(header IN LISTS headers)
    list(APPEND allowed ${INCLUDEDIR}/${header})
endforeach()
foreach(library IN LISTS libraries)
    list(APPEND allowed ${LIBDIR}/lib${library}.so ${LIBDIR}/lib${library}.so.${major}
         ${LIBDIR}/lib${library}.so.${VERSION})
endforeach()
list(APPEND allowed ${LIBDIR}/pkgconfig/kawm.pc ${LIBDIR}/cmake/KaWm/KaWmConfig.cmake
     ${LIBDIR}/cmake/KaWm/KaWmConfigVersion.cmake ${LIBDIR}/cmake/KaWm/KaWmTargets.cmake)
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${STAGE} ${STAGE}/*)
foreach(file IN LISTS files)
    if(file MATCHES "^${LIBDIR}/cmake/KaWm/KaWmTargets-[a-z]+\\.cmake$")
        continue()
    endif()
    if(NOT file IN_LIST allowed)
        message(SEND_ERROR "installed, but not part of the installation: ${file}")
    endif()
endforeach()
foreach(file IN LISTS allowed)
    if(NOT file IN_LIST files)
        message(SEND_ERROR "not installed: ${file}")
    endif()
endforeach()
foreach(header IN LISTS internal)
    if(${INCLUDEDIR}/${header} IN_LIST files)
        message(SEND_ERROR "the internal header ${header} is installed")
    endif()
endforeach()

# The libraries: the module and its host libraries only, each a real file with its SONAME link
# and development link, the SONAME of the major version, no search path but $ORIGIN.
foreach(library IN LISTS libraries)
    if(NOT library MATCHES "^kawm(-host-[a-z]+)?$")
        message(SEND_ERROR "lib${library}.so is installed: neither the module nor a host library")
    endif()
    set(base ${STAGE}/${LIBDIR}/lib${library}.so)
    if(NOT IS_SYMLINK ${base} OR NOT IS_SYMLINK ${base}.${major} OR IS_SYMLINK ${base}.${VERSION})
        message(SEND_ERROR "lib${library}.so: not the links .so -> .so.${major} -> .so.${VERSION}")
        continue()
    endif()
    file(READ_SYMLINK ${base} target)
    file(READ_SYMLINK ${base}.${major} soname_target)
    if(NOT target STREQUAL "lib${library}.so.${major}"
       OR NOT soname_target STREQUAL "lib${library}.so.${VERSION}")
        message(SEND_ERROR "lib${library}.so: links to ${target} and ${soname_target}")
    endif()
    execute_process(COMMAND ${READELF} -d ${base}.${VERSION}
        OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(SEND_ERROR "${READELF} failed on lib${library}.so.${VERSION}")
        continue()
    endif()
    if(NOT dynamic MATCHES "Library soname: \\[lib${library}\\.so\\.${major}\\]")
        message(SEND_ERROR "lib${library}.so.${VERSION}: SONAME is not lib${library}.so.${major}")
    endif()
    string(REGEX MATCHALL "Library r(un)?path: \\[[^]]*\\]" paths "${dynamic}")
    foreach(path IN LISTS paths)
        if(NOT path MATCHES "\\[\\$ORIGIN\\]$")
            message(SEND_ERROR "lib${library}.so.${VERSION}: searches outside its folder: ${path}")
        endif()
    endforeach()
endforeach()

# The text files name neither the source tree nor the build tree, and the headers include
# installed headers only.
foreach(file IN LISTS files)
    if(NOT file MATCHES "\\.(h|cmake|pc)$")
        continue()
    endif()
    file(READ ${STAGE}/${file} text)
    foreach(tree IN ITEMS "${SOURCE_DIR}" "${BUILD_DIR}")
        string(FIND "${text}" "${tree}" at)
        if(NOT at EQUAL -1)
            message(SEND_ERROR "${file} names the tree ${tree}")
        endif()
    endforeach()
    if(file MATCHES "\\.h$")
        string(REGEX MATCHALL "#include \"[^\"]+\"" includes "${text}")
        foreach(include IN LISTS includes)
            string(REGEX REPLACE "#include \"([^\"]+)\"" "\\1" name "${include}")
            if(NOT name IN_LIST headers)
                message(SEND_ERROR "${file} includes ${name}, which is not installed")
            endif()
        endforeach()
    endif()
endforeach()

# SameMajorVersion: any version of the same major number up to the installed one, nothing else.
macro(kawm_version_accepts wanted result)
    string(REPLACE "." ";" parts "${wanted}")
    list(GET parts 0 PACKAGE_FIND_VERSION_MAJOR)
    list(GET parts 1 PACKAGE_FIND_VERSION_MINOR)
    set(PACKAGE_FIND_VERSION ${wanted})
    set(PACKAGE_FIND_VERSION_COUNT 2)
    unset(PACKAGE_VERSION_COMPATIBLE)
    include(${STAGE}/${LIBDIR}/cmake/KaWm/KaWmConfigVersion.cmake)
    set(${result} ${PACKAGE_VERSION_COMPATIBLE})
endmacro()
math(EXPR next "${major} + 1")
math(EXPR previous "${major} - 1")
kawm_version_accepts(${major}.0 same)
kawm_version_accepts(${next}.0 newer)
kawm_version_accepts(${previous}.0 older)
if(NOT same OR newer OR older)
    message(SEND_ERROR "KaWmConfigVersion.cmake of ${VERSION} accepts ${major}.0: ${same}, "
                       "${next}.0: ${newer}, ${previous}.0: ${older}")
endif()
