# Writes OUT, a C++ source holding the bytes of the .jhf files in FILES (a list separated by
# '|') and LinkedInHersheyFile, which finds them by name. Run with cmake -P at build time.
set(names "")
set(arrays "")
set(lookups "")
string(REPLACE "|" ";" files "${FILES}")
foreach(path IN LISTS files)
  get_filename_component(name "${path}" NAME_WE)
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" digits)
  if(digits EQUAL 0)
    message(FATAL_ERROR "${path} is empty")
  endif()
  math(EXPR bytes "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    " body "${body}")
  string(APPEND arrays "// ${path}\nconst unsigned char k_${name}[${bytes}] = {\n    ${body}};\n\n")
  string(APPEND lookups "  if (name == \"${name}\") return {reinterpret_cast<const char*>(k_${name}), sizeof k_${name}};\n")
endforeach()
file(WRITE "${OUT}.tmp"
"// Generated at build time from Debian's hershey-fonts-data; do not edit.
// The Hershey Fonts were originally created by Dr. A. V. Hershey while working at the U. S.
// National Bureau of Standards. The format of the font data was originally created by James Hurt,
// Cognition, Inc. (see data/licences/hershey-fonts.txt).
#include \"platform/gfx/hershey.h\"

namespace orb::platform::gfx {
namespace {

${arrays}}  // namespace

std::string_view LinkedInHersheyFile(std::string_view name) {
${lookups}  return {};
}

}  // namespace orb::platform::gfx
")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
