# What `cmake --install` puts where (DESTDIR is honoured by CMake itself). Every place is a cache
# variable, relative to the prefix or absolute: the binary and the game's data folder here, the
# desktop files, the man page and the docs through GNUInstallDirs (CMAKE_INSTALL_DATADIR,
# CMAKE_INSTALL_MANDIR, CMAKE_INSTALL_DOCDIR). Debian's games go to games/ and
# share/games/quorvantide.
set(QV_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING "Folder of the installed binary")
set(QV_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/quorvantide CACHE STRING
  "Folder of the installed data package and demos")
# A distribution ships its own copyright file and installs the docs its own way.
option(QV_INSTALL_DOCS "Install the README, the changelog, the licence files and the screenshots into the doc folder" ON)

# The folders an install makes are the same whatever the installer's umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)

# qv_full_install_path(VAR DIR): DIR below the prefix, or DIR itself when it is absolute.
function(qv_full_install_path var dir)
  if(IS_ABSOLUTE "${dir}")
    set(${var} "${dir}" PARENT_SCOPE)
  else()
    set(${var} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()
qv_full_install_path(QV_FULL_BINDIR "${QV_INSTALL_BINDIR}")
qv_full_install_path(QV_FULL_DATADIR "${QV_INSTALL_DATADIR}")

# The game looks for its package in the data folder of this install, first as it lies beside
# the binary (so a moved or DESTDIR-staged prefix still finds its own data), then at the path
# fixed here.
file(RELATIVE_PATH QV_DATA_FROM_BINARY ${QV_FULL_BINDIR} ${QV_FULL_DATADIR})
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/core/locations.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  QV_INSTALLED_DATADIR="${QV_FULL_DATADIR}"
  QV_DATADIR_FROM_BINARY="${QV_DATA_FROM_BINARY}")

set(QV_DESKTOP_BUILD ${CMAKE_BINARY_DIR}/desktop)
# Both made up until the game has a site of its own; a packager may point them elsewhere.
set(QV_HOMEPAGE https://tavrenholt.org/quorvantide CACHE STRING "The game's home page, in the metainfo")
set(QV_BUGTRACKER https://tavrenholt.org/quorvantide/issues CACHE STRING
  "Where players report bugs, in the metainfo")
# The date of this version's release, as CHANGELOG.md gives it.
set(QV_RELEASE_DATE 2026-12-21)
configure_file(content/desktop/quorvantide.desktop.in ${QV_DESKTOP_BUILD}/${QV_APP_ID}.desktop @ONLY)
configure_file(content/desktop/quorvantide.metainfo.xml.in ${QV_DESKTOP_BUILD}/${QV_APP_ID}.metainfo.xml @ONLY)
configure_file(content/desktop/quorvantide.6.in ${QV_DESKTOP_BUILD}/quorvantide.6 @ONLY)

install(TARGETS quorvantide RUNTIME DESTINATION ${QV_INSTALL_BINDIR})
install(FILES ${QV_PAK_FILE} DESTINATION ${QV_INSTALL_DATADIR})
install(FILES ${QV_DESKTOP_BUILD}/${QV_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QV_DESKTOP_BUILD}/${QV_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${QV_ICON_SIZES})
  install(FILES ${QV_ICON_DIR}/${size}x${size}/apps/${QV_APP_ID}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${QV_DESKTOP_BUILD}/quorvantide.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
if(QV_INSTALL_DOCS)
  install(FILES LICENSE COPYRIGHT README.md CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(DIRECTORY LICENSES DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # The metainfo's screenshots, as the build took them, for whoever publishes them at its URLs.
  install(DIRECTORY ${QV_SCREENSHOT_DIR} DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
