# Renders the manual page PAGE with man-db's `man -l` (MAN), warnings on, and checks that groff
# warns of nothing and that the page names the version VERSION and every option that the --help
# of PROGRAM lists.
cmake_minimum_required(VERSION 3.25)

set(ENV{MANWIDTH} 100)
execute_process(COMMAND ${MAN} --warnings -l ${PAGE}
    OUTPUT_VARIABLE page ERROR_VARIABLE warnings RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "man -l ${PAGE}: status ${status}: ${warnings}")
endif()
# man writes the page to a pipe without overstrikes; a word broken at the end of a line keeps
# a hyphen of its own.
string(REPLACE "‐" "-" page "${page}")
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
string(REGEX MATCHALL "\n  (-[^ \n]+)" entries "${help}")
if(NOT status EQUAL 0 OR entries STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} --help lists no options")
endif()
foreach(entry IN LISTS entries)
    string(STRIP "${entry}" names)
    string(REPLACE "," ";" names "${names}")
    foreach(name IN LISTS names)
        string(FIND "${page}" "${name}" at)
        if(at EQUAL -1)
            message(SEND_ERROR "the manual page does not name ${name}")
        endif()
    endforeach()
endforeach()
if(NOT page MATCHES "kawm-demo ${VERSION}")
    message(SEND_ERROR "the manual page does not give the version ${VERSION}")
endif()
# Each section that the help adds after its options ("Exit status:") is a section of the page.
string(REGEX REPLACE "^.*\nOptions:\n" "" after_options "${help}")
string(REGEX MATCHALL "\n[A-Za-z][^\n]*:\n" headings "\n${after_options}")
foreach(heading IN LISTS headings)
    string(STRIP "${heading}" heading)
    string(REGEX REPLACE ":$" "" heading "${heading}")
    string(TOUPPER "${heading}" heading)
    if(NOT page MATCHES "\n${heading}\n")
        message(SEND_ERROR "the manual page has no section ${heading}")
    endif()
endforeach()
