# Writes what kawm-demo's --help says in two other forms, so that neither can drift from it:
#   MODE=man         the manual page kawm-demo.1 (troff, man(7) macros) to OUTPUT;
#   MODE=completion  the bash completion of its options to OUTPUT.
# PROGRAM is kawm-demo, VERSION the project's version.
#
# The help is CLI11's: a description, "Usage: ...", "Options:" with one entry an option (its
# names, a placeholder or a list of values a|b|c for its value, maybe "Excludes: ..." or
# "Needs: ...", then its text, on the same line or the next, indented), and after the options
# any further paragraphs, where a line "Heading:" begins a section, a line "  WORD  text" an
# entry of it, a line indented further more of the entry's text.
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${PROGRAM} --help
    OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --help failed: ${status}")
endif()
# A semicolon would split CMake's lists: it stands as a token of its own until the output.
string(REPLACE ";" "@SEMICOLON@" help "${help}")
string(REPLACE "\n" ";" lines "${help}")

# The help's parts: the description, the usage, the options as NAMES<tab>ARGUMENT<tab>TEXT, and
# the sections after them as HEADING<tab>WORD<tab>TEXT lines (WORD empty for running text).
set(description "")
set(usage "")
set(options "")
set(sections "")
set(part description)
set(heading "")
foreach(line IN LISTS lines)
    if(line MATCHES "^Usage: (.*)$")
        set(usage "${CMAKE_MATCH_1}")
        set(part usage)
    elseif(line STREQUAL "Options:")
        set(part options)
    elseif(part STREQUAL "description")
        string(APPEND description " ${line}")
    elseif(part STREQUAL "options" AND line MATCHES "^  (-[^ ]+)(.*)$")
        # An option's first line: its names, then its argument after one blank, then its text
        # after two or more, unless "Excludes:" or "Needs:" push the text to the next line.
        set(names "${CMAKE_MATCH_1}")
        set(rest "${CMAKE_MATCH_2}")
        set(argument "")
        if(rest MATCHES "^ ([^ ]+)(.*)$")
            set(word "${CMAKE_MATCH_1}")
            set(after "${CMAKE_MATCH_2}")
            if(NOT word MATCHES "^(Excludes|Needs):$")
                set(argument "${word}")
                set(rest "${after}")
            endif()
        endif()
        set(text "")
        if(rest MATCHES "^  +([^ ].*)$")
            set(text "${CMAKE_MATCH_1}")
        endif()
        list(APPEND options "${names}\t${argument}\t${text}")
    elseif(part STREQUAL "options" AND line MATCHES "^   +([^ ].*)$")
        # The text of the option before, or more of it.
        set(more "${CMAKE_MATCH_1}")
        list(POP_BACK options last)
        if(NOT last MATCHES "\t$")
            string(APPEND last " ")
        endif()
        list(APPEND options "${last}${more}")
    elseif(part STREQUAL "options" AND line MATCHES "^[^ ].*:$")
        set(part sections)
        string(REGEX REPLACE ":$" "" heading "${line}")
    elseif(part STREQUAL "sections" AND line MATCHES "^[^ ].*:$")
        string(REGEX REPLACE ":$" "" heading "${line}")
    elseif(part STREQUAL "sections" AND line MATCHES "^  ([^ ]+)  +(.*)$")
        list(APPEND sections "${heading}\t${CMAKE_MATCH_1}\t${CMAKE_MATCH_2}")
    elseif(part STREQUAL "sections" AND line MATCHES "^    +([^ ].*)$" AND sections)
        # More of the entry before.
        set(more "${CMAKE_MATCH_1}")
        list(POP_BACK sections last)
        list(APPEND sections "${last} ${more}")
    elseif(part STREQUAL "sections" AND line MATCHES "[^ ]")
        string(STRIP "${line}" line)
        list(APPEND sections "${heading}\t\t${line}")
    endif()
endforeach()
string(STRIP "${description}" description)
if(description STREQUAL "" OR usage STREQUAL "" OR options STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} --help: no description, usage or options found")
endif()

# `text` fit for troff: backslashes and hyphens escaped, no line taken for a request.
function(troff variable text)
    string(REPLACE "\\" "\\e" text "${text}")
    string(REPLACE "-" "\\-" text "${text}")
    if(text MATCHES "^[.']")
        set(text "\\&${text}")
    endif()
    set(${variable} "${text}" PARENT_SCOPE)
endfunction()

if(MODE STREQUAL "man")
    # NAME: the program and its description up to the first comma or full stop.
    string(REGEX MATCH "^[^,.]*" summary "${description}")
    string(SUBSTRING "${summary}" 0 1 first)
    string(TOLOWER "${first}" first)
    string(SUBSTRING "${summary}" 1 -1 rest)
    troff(summary "${first}${rest}")
    troff(description_text "${description}")
    string(REGEX REPLACE "^kawm-demo ?" "" usage_arguments "${usage}")
    troff(usage_arguments "${usage_arguments}")
    set(page ".\\\" Generated from kawm-demo --help at build time: edit demo/main.cpp.\n")
    string(APPEND page ".TH KAWM-DEMO 1 \"\" \"kawm-demo ${VERSION}\" \"User Commands\"\n"
        ".SH NAME\nkawm-demo \\- ${summary}\n"
        ".SH SYNOPSIS\n.B kawm-demo\n${usage_arguments}\n"
        ".SH DESCRIPTION\n${description_text}\n.SH OPTIONS\n")
    foreach(option IN LISTS options)
        string(REPLACE "\t" ";" fields "${option}")
        list(GET fields 0 names)
        list(GET fields 1 argument)
        list(GET fields 2 text)
        string(REPLACE "," ", " names "${names}")
        troff(names "${names}")
        troff(text "${text}")
        if(argument STREQUAL "")
            string(APPEND page ".TP\n.B ${names}\n${text}\n")
        else()
            troff(argument "${argument}")
            string(APPEND page ".TP\n.BI \"${names} \" ${argument}\n${text}\n")
        endif()
    endforeach()
    set(open "")
    set(in_entry FALSE)
    foreach(entry IN LISTS sections)
        string(REPLACE "\t" ";" fields "${entry}")
        list(GET fields 0 heading)
        list(GET fields 1 word)
        list(GET fields 2 text)
        if(NOT heading STREQUAL open)
            string(TOUPPER "${heading}" title)
            string(APPEND page ".SH ${title}\n")
            set(open "${heading}")
            set(in_entry FALSE)
        endif()
        troff(text "${text}")
        if(word STREQUAL "" AND in_entry)
            string(APPEND page ".PP\n${text}\n")
            set(in_entry FALSE)
        elseif(word STREQUAL "")
            string(APPEND page "${text}\n")
        else()
            troff(word "${word}")
            string(APPEND page ".TP\n.B ${word}\n${text}\n")
            set(in_entry TRUE)
        endif()
    endforeach()
    string(APPEND page ".SH SEE ALSO\nThe model file format, the outputs and the figures: the project's\n"
        "docs/model-format.md and docs/kawm-demo.md.\n")
    string(REPLACE "@SEMICOLON@" ";" page "${page}")
    file(WRITE ${OUTPUT} "${page}")
elseif(MODE STREQUAL "completion")
    # Every option name; those whose value is a file complete file names, those with a list of
    # values complete those, the others nothing.
    set(words "")
    set(files "")
    set(cases "")
    foreach(option IN LISTS options)
        string(REPLACE "\t" ";" fields "${option}")
        list(GET fields 0 names)
        list(GET fields 1 argument)
        string(REPLACE "," ";" names "${names}")
        list(APPEND words ${names})
        list(JOIN names "|" pattern)
        if(argument STREQUAL "FILE")
            list(APPEND files ${pattern})
        elseif(argument MATCHES "\\|")
            string(REPLACE "|" " " values "${argument}")
            string(APPEND cases "        ${pattern}) COMPREPLY=($(compgen -W '${values}' -- \"$cur\")); return ;;\n")
        elseif(NOT argument STREQUAL "")
            string(APPEND cases "        ${pattern}) return ;;\n")
        endif()
    endforeach()
    list(JOIN words " " words)
    list(JOIN files "|" files)
    file(WRITE ${OUTPUT} "# bash completion of kawm-demo ${VERSION}, generated from its --help.
_kawm_demo() {
    local cur=\${COMP_WORDS[COMP_CWORD]} prev=\${COMP_WORDS[COMP_CWORD-1]}
    COMPREPLY=()
    case $prev in
        ${files}) COMPREPLY=($(compgen -f -- \"$cur\")); compopt -o filenames 2>/dev/null; return ;;
${cases}    esac
    COMPREPLY=($(compgen -W '${words}' -- \"$cur\"))
}
complete -F _kawm_demo kawm-demo
")
else()
    message(FATAL_ERROR "MODE is man or completion, not '${MODE}'")
endif()
