# write_if_changed(FILE TEXT): writes only when the text differs, so that what depends on the
# file is not built again for a file made anew with the same text.
function(write_if_changed file text)
  set(old "")
  if(EXISTS ${file})
    file(READ ${file} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${file} "${text}")
  endif()
endfunction()
