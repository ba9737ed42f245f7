# The version the game reports: the project's version, and the commit when it is built from a
# git checkout. The file is rewritten at every build but only changes when the commit does.
set(QV_BUILDINFO_FILE ${CMAKE_BINARY_DIR}/generated/buildinfo.cpp)
add_custom_target(qv_buildinfo
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUTPUT=${QV_BUILDINFO_FILE}
    -DVERSION=${PROJECT_VERSION} -P ${CMAKE_SOURCE_DIR}/cmake/write_buildinfo.cmake
  BYPRODUCTS ${QV_BUILDINFO_FILE}
  VERBATIM)
target_sources(qv_core PRIVATE ${QV_BUILDINFO_FILE})
add_dependencies(qv_core qv_buildinfo)
