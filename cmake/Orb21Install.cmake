# Installing ORB21 the Linux way (cmake --install, and a Debian package through CPack):
#   bin/                      orb21, orb21-install, orbtool
#   share/orb21/              help text, user's guide, sample catalogues with their element side
#                             file, sample settings, maps and globes: what
#                             an installed orb21 copies into its own directory on first run
#   share/man/man1/           the three programs' manual pages
#   share/applications/, share/icons/   the desktop entry and icon of the window display
#   share/doc/orb21/          the user's guide and the acknowledgements of the shipped data
install(TARGETS orb21 orb21-install RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(ORB21_DOC_DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orb21)
# share/orb21 is installed from the ready directory's lists (cmake/Orb21Share.cmake).
install(FILES ${PROJECT_SOURCE_DIR}/docs/man/orb21.1 ${PROJECT_SOURCE_DIR}/docs/man/orb21-install.1
              ${PROJECT_SOURCE_DIR}/docs/man/orbtool.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/data/orb21.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/orb21.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${ORB21_USER_GUIDE} DESTINATION ${ORB21_DOC_DESTINATION})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/licences/ DESTINATION ${ORB21_DOC_DESTINATION}/licences)

# The Debian package: `cpack -G DEB` in the build directory (nothing is packed otherwise).
set(CPACK_PACKAGE_NAME orb21)
set(CPACK_PACKAGE_VENDOR "ORB21")
set(CPACK_PACKAGE_CONTACT "ORB21 maintainers <orb21@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "satellite tracker for the text screen, the terminal and a window")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "ORB21 predicts where satellites are and how they appear from an observer: a text\n"
    "track, a graphics track on world maps and globes, printed predictions, and editors\n"
    "for the satellite and observer catalogues. orb21-install sets up a directory of its\n"
    "own; orbtool imports element sets and observers.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded when their display starts or a picture is first encoded (by SONAME), so the linked
# libraries do not name them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libsdl2-2.0-0 (>= 2.0.18), libx11-6, libchafa0, libpng16-16")
# libgps only for --gpsd; gpsd itself runs wherever the receiver is.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgps28")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gpsd")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
