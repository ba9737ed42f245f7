# Writes OUTPUT with the game's version and, when SOURCE_DIR is a git checkout of its own, the
# commit (marked "-modified" when the work tree differs from it). Run with cmake -P.
set(commit "")
execute_process(COMMAND git -C ${SOURCE_DIR} rev-parse --show-toplevel
  OUTPUT_VARIABLE toplevel RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
# A source tarball unpacked inside some other repository must not report that one's commit.
if(NOT failed)
  file(REAL_PATH "${toplevel}" toplevel)
  file(REAL_PATH "${SOURCE_DIR}" source)
endif()
if(NOT failed AND toplevel STREQUAL source)
  execute_process(COMMAND git -C ${SOURCE_DIR} rev-parse --short=12 HEAD
    OUTPUT_VARIABLE commit RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(failed)
    set(commit "")
  else()
    execute_process(COMMAND git -C ${SOURCE_DIR} diff --quiet HEAD -- RESULT_VARIABLE modified ERROR_QUIET)
    if(modified EQUAL 1)
      string(APPEND commit "-modified")
    endif()
  endif()
endif()
set(text "// Made by cmake/write_buildinfo.cmake at every build; do not edit.
#include \"core/version.h\"
const char GAME_VERSION[] = \"${VERSION}\";
const char GAME_COMMIT[] = \"${commit}\";
")
include(${CMAKE_CURRENT_LIST_DIR}/write_if_changed.cmake)
write_if_changed(${OUTPUT} "${text}")
