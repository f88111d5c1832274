# cmake -DINPUT=<file> -DOUTPUT=<source> -P EmbedFile.cmake
#
# Writes OUTPUT, a C++ source defining embeddedModelText() (EmbeddedModel.h): the bytes of INPUT,
# each written as a hexadecimal escape, so that any content embeds unchanged.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" length)
set(literal "")
set(offset 0)
while(offset LESS length)
    string(SUBSTRING "${hex}" ${offset} 64 chunk)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" chunk "${chunk}")
    string(APPEND literal "    \"${chunk}\"\n")
    math(EXPR offset "${offset} + 64")
endwhile()
if(literal STREQUAL "")
    set(literal "    \"\"\n")
endif()
cmake_path(GET INPUT FILENAME name)
file(CONFIGURE OUTPUT "${OUTPUT}.new" @ONLY CONTENT [=[
// Generated from @name@ by EmbedFile.cmake: do not edit.
#include "EmbeddedModel.h"

namespace kawm::demo {
namespace {

constexpr char text[] =
@literal@    ;

} // namespace

std::string_view embeddedModelText() noexcept
{
    return {text, sizeof text - 1};
}

} // namespace kawm::demo
]=])
# Rewrite the source only when it changes, so that an unchanged model rebuilds nothing.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
