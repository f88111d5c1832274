# The API reference, target docs, where doxygen (Debian's doxygen) is found. It runs doxygen twice:
#
#   1. over the module's public headers alone, private members included, warnings as errors:
#      the target fails on any entity of the module left undocumented;
#   2. the reference itself, into <build>/docs/html: the main page with its worked example
#      (docs/reference/), the integration guide, the module's public headers and the stand-in
#      host's, with a search. It fails on any warning about the pages, the module's headers or
#      the host headers that the module's interface needs most (KAWM_DOCS_HOST_HEADERS), and
#      counts those about the other host headers.

include_guard(GLOBAL)

find_package(Doxygen QUIET)
if(NOT DOXYGEN_FOUND)
    return()
endif()

# The host headers that the reference holds to full documentation: those of the types a host
# meets first through the module's interface.
set(KAWM_DOCS_HOST_HEADERS
    AttachmentType.h ApiObjType.h DbDomain.h DbInstanceMgr.h DbIterator.h DbNodeFilter.h DbObj.h
    DbObjAspectFactory.h KaObj.h KhKeyHandle.h RWClassicTValOrderedVector.h UXTran3D.h
    VoCollection.h VoExternRef.h VoObj.h VoObjBinder.h VoObjCreationData.h VoObjFactory.h
    VoObjLocator.h VoScope.h)

get_property(module_headers GLOBAL PROPERTY KaWm_PUBLIC_HEADERS)
get_property(host_headers GLOBAL PROPERTY KaWmHost_PUBLIC_HEADERS)
list(FILTER module_headers EXCLUDE REGEX "/KaWmExport\\.h$")
list(FILTER host_headers EXCLUDE REGEX "Export\\.h$")
list(TRANSFORM module_headers REPLACE "//+" "/")
list(TRANSFORM host_headers REPLACE "//+" "/")
set(pages ${PROJECT_SOURCE_DIR}/docs/reference/mainpage.md
          ${PROJECT_SOURCE_DIR}/docs/host-integration.md)
set(KAWM_DOCS_OUTPUT ${PROJECT_BINARY_DIR}/docs)
set(KAWM_DOCS_STRIP "${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/include")
set(KAWM_DOCS_EXAMPLES ${PROJECT_SOURCE_DIR}/docs/reference)
set(KAWM_DOCS_MAINPAGE ${PROJECT_SOURCE_DIR}/docs/reference/mainpage.md)

# 1. The module's headers, strictly.
list(JOIN module_headers " " KAWM_DOCS_INPUT)
set(KAWM_DOCS_EXTRACT_PRIVATE YES)
set(KAWM_DOCS_WARN_AS_ERROR FAIL_ON_WARNINGS)
set(KAWM_DOCS_WARN_LOGFILE "")
set(KAWM_DOCS_DIRECTORY ${KAWM_DOCS_OUTPUT}/module-check)
set(KAWM_DOCS_MAINPAGE_FILE "")
configure_file(${PROJECT_SOURCE_DIR}/docs/Doxyfile.in ${KAWM_DOCS_OUTPUT}/Doxyfile-module @ONLY)

# 2. The reference.
list(JOIN pages " " KAWM_DOCS_INPUT)
string(APPEND KAWM_DOCS_INPUT " ")
list(JOIN module_headers " " input)
string(APPEND KAWM_DOCS_INPUT "${input} ")
list(JOIN host_headers " " input)
string(APPEND KAWM_DOCS_INPUT "${input}")
set(KAWM_DOCS_EXTRACT_PRIVATE NO)
set(KAWM_DOCS_WARN_AS_ERROR NO)
set(KAWM_DOCS_WARN_LOGFILE ${KAWM_DOCS_OUTPUT}/warnings.log)
set(KAWM_DOCS_DIRECTORY ${KAWM_DOCS_OUTPUT})
set(KAWM_DOCS_MAINPAGE_FILE ${KAWM_DOCS_MAINPAGE})
configure_file(${PROJECT_SOURCE_DIR}/docs/Doxyfile.in ${KAWM_DOCS_OUTPUT}/Doxyfile @ONLY)

set(strict ${pages} ${module_headers})
foreach(header IN LISTS host_headers)
    cmake_path(GET header FILENAME name)
    if(name IN_LIST KAWM_DOCS_HOST_HEADERS)
        list(APPEND strict ${header})
    endif()
endforeach()
list(JOIN strict "," strict)
add_custom_target(docs
    COMMAND Doxygen::doxygen ${KAWM_DOCS_OUTPUT}/Doxyfile-module
    COMMAND ${CMAKE_COMMAND} -E rm -f ${KAWM_DOCS_OUTPUT}/warnings.log
    COMMAND Doxygen::doxygen ${KAWM_DOCS_OUTPUT}/Doxyfile
    COMMAND ${CMAKE_COMMAND} -DLOG=${KAWM_DOCS_OUTPUT}/warnings.log -DSTRICT=${strict}
            -P ${PROJECT_SOURCE_DIR}/docs/reference/CheckWarnings.cmake
    COMMENT "The API reference, into ${KAWM_DOCS_OUTPUT}/html"
    VERBATIM)
