# cmake -DPAGE=<page.html> -DSTYLE=<page.css> -DSCRIPT=<page.js> -DOUTPUT=<source> -P EmbedPage.cmake
#
# Writes OUTPUT, a C++ source defining pageHead() and pageTail() (PageTemplate.h): PAGE with the
# style sheet and the script inline in place of @PAGE_STYLE@ and @PAGE_SCRIPT@, and their SHA-256
# digests, which the page's content security policy names, in place of @STYLE_HASH@ and
# @SCRIPT_HASH@; split at @PAGE_DATA@, where html_page writes the data. The bytes are written as
# hexadecimal escapes, in literals of at most 16384 bytes each, which every compiler takes.
file(READ "${PAGE}" page)
file(READ "${STYLE}" style)
file(READ "${SCRIPT}" script)

# An element's text ends at its end tag, and a script's can be thrown off by comment markers.
string(TOLOWER "${script}" lower)
foreach(marker "</script" "<!--")
    string(FIND "${lower}" "${marker}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "${SCRIPT} holds \"${marker}\", which would end or confuse its element")
    endif()
endforeach()
string(TOLOWER "${style}" lower)
string(FIND "${lower}" "</style" at)
if(NOT at EQUAL -1)
    message(FATAL_ERROR "${STYLE} holds \"</style\", which would end its element")
endif()

# The base64 text of the bytes that the hexadecimal digits `hex` spell.
function(base64_of hex out)
    set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
    string(LENGTH "${hex}" length)
    set(text "")
    set(at 0)
    while(at LESS length)
        string(SUBSTRING "${hex}" ${at} 6 group)
        string(LENGTH "${group}" digits)
        string(APPEND group "000000")
        string(SUBSTRING "${group}" 0 6 group)
        math(EXPR bits "0x${group}")
        set(chars 4)
        if(digits EQUAL 2)
            set(chars 2)
        elseif(digits EQUAL 4)
            set(chars 3)
        endif()
        foreach(shift 18 12 6 0)
            if(chars GREATER 0)
                math(EXPR index "(${bits} >> ${shift}) & 63")
                string(SUBSTRING "${alphabet}" ${index} 1 char)
                string(APPEND text "${char}")
                math(EXPR chars "${chars} - 1")
            else()
                string(APPEND text "=")
            endif()
        endforeach()
        math(EXPR at "${at} + 6")
    endwhile()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

string(SHA256 styleDigest "${style}")
string(SHA256 scriptDigest "${script}")
base64_of("${styleDigest}" styleHash)
base64_of("${scriptDigest}" scriptHash)

string(REPLACE "@STYLE_HASH@" "sha256-${styleHash}" page "${page}")
string(REPLACE "@SCRIPT_HASH@" "sha256-${scriptHash}" page "${page}")
string(REPLACE "@PAGE_STYLE@" "${style}" page "${page}")
string(REPLACE "@PAGE_SCRIPT@" "${script}" page "${page}")
string(FIND "${page}" "@PAGE_DATA@" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${PAGE} has no @PAGE_DATA@")
endif()
string(SUBSTRING "${page}" 0 ${at} head)
math(EXPR after "${at} + 11")
string(SUBSTRING "${page}" ${after} -1 tail)

# The C++ definitions of `name`, an array of the pieces that spell `text`, one after another.
function(pieces_of name text out)
    string(RANDOM LENGTH 12 ALPHABET abcdefghijklmnopqrstuvwxyz stamp)
    set(scratch "${OUTPUT}.${name}.${stamp}")
    file(WRITE "${scratch}" "${text}")
    file(READ "${scratch}" hex HEX)
    file(REMOVE "${scratch}")
    string(LENGTH "${hex}" length)
    set(definitions "")
    set(list "")
    set(piece 0)
    set(at 0)
    while(at LESS length)
        # A piece of 512 lines of 32 bytes.
        string(APPEND definitions "constexpr char ${name}${piece}[] =\n")
        string(APPEND list "    std::string_view(${name}${piece}, sizeof ${name}${piece} - 1),\n")
        math(EXPR end "${at} + 32768")
        while(at LESS length AND at LESS end)
            string(SUBSTRING "${hex}" ${at} 64 line)
            string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" line "${line}")
            string(APPEND definitions "    \"${line}\"\n")
            math(EXPR at "${at} + 64")
        endwhile()
        string(APPEND definitions "    ;\n")
        math(EXPR piece "${piece} + 1")
    endwhile()
    if(piece EQUAL 0)
        string(APPEND list "    std::string_view(),\n")
    endif()
    set(${out} "${definitions}constexpr std::string_view ${name}[] = {\n${list}};\n" PARENT_SCOPE)
endfunction()

pieces_of(head "${head}" headPieces)
pieces_of(tail "${tail}" tailPieces)

file(WRITE "${OUTPUT}.new" "// Generated from page.html, page.css and page.js by EmbedPage.cmake: do not edit.
#include \"PageTemplate.h\"

#include <iterator>
#include <ostream>
#include <string_view>

namespace kawm::demo::html_page {
namespace {

${headPieces}
${tailPieces}
void writeAll(std::ostream& out, std::string_view const* begin, std::string_view const* end) {
    for (; begin != end; ++begin) {
        out << *begin;
    }
}

} // namespace

void writeHead(std::ostream& out) {
    writeAll(out, std::begin(head), std::end(head));
}

void writeTail(std::ostream& out) {
    writeAll(out, std::begin(tail), std::end(tail));
}

} // namespace kawm::demo::html_page
")
# Rewrite the source only when it changes, so that an unchanged page rebuilds nothing.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
