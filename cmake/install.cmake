# What `cmake --install` puts where (GNUInstallDirs; DESTDIR is honoured by CMake itself):
# the binary, the data package, the desktop entry, the icons, the metainfo, the man page and
# the licence files. Debian's games go to games/: -DQV_INSTALL_BINDIR=games.
set(QV_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING "Folder of the installed binary, below the prefix")
set(QV_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/quorvantide)

# The game looks for its package in the data folder of this install, first as it lies beside
# the binary (so a moved or DESTDIR-staged prefix still finds its own data), then at the path
# fixed here.
file(RELATIVE_PATH QV_DATA_FROM_BINARY ${CMAKE_INSTALL_PREFIX}/${QV_INSTALL_BINDIR}
  ${CMAKE_INSTALL_PREFIX}/${QV_INSTALL_DATADIR})
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/core/locations.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  QV_INSTALLED_DATADIR="${CMAKE_INSTALL_PREFIX}/${QV_INSTALL_DATADIR}"
  QV_DATADIR_FROM_BINARY="${QV_DATA_FROM_BINARY}")

set(QV_DESKTOP_BUILD ${CMAKE_BINARY_DIR}/desktop)
set(QV_HOMEPAGE https://tavrenholt.org/quorvantide)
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
install(FILES LICENSE COPYRIGHT README.md CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY LICENSES DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The metainfo's screenshots, as the build took them, for whoever publishes them at its URLs.
install(DIRECTORY ${QV_SCREENSHOT_DIR} DESTINATION ${CMAKE_INSTALL_DOCDIR})
