# The API reference, target docs, where doxygen (Debian's doxygen) is found. It runs doxygen twice,
# each time with warnings as errors:
#
#   1. over the module's public headers alone, private members included: the target fails on any
#      entity of the module left undocumented;
#   2. the reference itself, into <build>/docs/html: the main page with its worked example
#      (docs/reference/), the integration guide, the module's public headers and the stand-in
#      host's, with a search. It fails on any fault of the pages and on any public entity of a
#      host header left undocumented.

include_guard(GLOBAL)

find_package(Doxygen QUIET)
if(NOT DOXYGEN_FOUND)
    return()
endif()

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

# 1. The module's headers, private members included.
list(JOIN module_headers " " KAWM_DOCS_INPUT)
set(KAWM_DOCS_EXTRACT_PRIVATE YES)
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
set(KAWM_DOCS_DIRECTORY ${KAWM_DOCS_OUTPUT})
set(KAWM_DOCS_MAINPAGE_FILE ${KAWM_DOCS_MAINPAGE})
configure_file(${PROJECT_SOURCE_DIR}/docs/Doxyfile.in ${KAWM_DOCS_OUTPUT}/Doxyfile @ONLY)

add_custom_target(docs
    COMMAND Doxygen::doxygen ${KAWM_DOCS_OUTPUT}/Doxyfile-module
    COMMAND Doxygen::doxygen ${KAWM_DOCS_OUTPUT}/Doxyfile
    COMMENT "The API reference, into ${KAWM_DOCS_OUTPUT}/html"
    VERBATIM)
