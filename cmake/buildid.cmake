# buildid.cmake: the build's id, a hash of every source that decides how the game plays (its
# code, its authored data and the generators of its package), written into a C++ file. A
# recording plays back only in the build of its id. Run with -DROOT=<source tree> -DOUT=<file>.
file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/src/* ${ROOT}/content/* ${ROOT}/tools/*)
list(SORT files)
set(listing "")
foreach(file ${files})
  file(SHA256 ${ROOT}/${file} hash)
  string(APPEND listing "${file} ${hash}\n")
endforeach()
string(SHA256 id "${listing}")
string(SUBSTRING ${id} 0 12 id)
set(text "// Made by the build from the game's sources.\nextern const char gameBuildId[];\nconst char gameBuildId[] = \"${id}\";\n")
include(${CMAKE_CURRENT_LIST_DIR}/write_if_changed.cmake)
write_if_changed(${OUT} "${text}")
