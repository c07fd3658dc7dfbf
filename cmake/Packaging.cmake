# What `cmake --install` puts where a Linux desktop expects it, and the Debian package built
# from it with `cpack -G DEB` (see README.md). Only the program and its data are installed:
# the tests, the benchmarks and the tools stay in the build folder.
include(GNUInstallDirs)

set(TARNWICK_APP_ID org.tarnwick.Tarnwick)

install(TARGETS tarnwick RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The program finds its data at <bindir>/../share/tarnwick (DataFolders).
install(FILES ${TARNWICK_APP_DIR}/halvard.DAT DESTINATION ${CMAKE_INSTALL_DATADIR}/tarnwick)
install(DIRECTORY ${TARNWICK_APP_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tarnwick
        FILES_MATCHING PATTERN "*.bmp" PATTERN "*.ico")
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/${TARNWICK_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/${TARNWICK_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${TARNWICK_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

set(CPACK_PACKAGE_NAME tarnwick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tarnwick")
set(CPACK_PACKAGE_CONTACT "Tarnwick developers <tarnwick@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "practice exams for the Windows Halvard 4.0 certification")
set(CPACK_PACKAGE_DESCRIPTION
    "Tarnwick lets a candidate take timed practice exams from a question bank, mark items,\n\
keep notes, grade an exam against the passing score and review the answers with their\n\
explanations. The candidate's notes and own items are kept in ~/.local/share/Tarnwick.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tarnwick.example.org")
# The libraries the program links come from dpkg-shlibdeps where it is installed; what it
# loads or draws with at run time (fonts, the SVG picture plugin) is named here.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-dejavu-core, libqt6svg6")
find_program(TARNWICK_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TARNWICK_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libqt6core6, libqt6gui6, libqt6widgets6, "
           "libqt6printsupport6, libsqlcipher0, libssl3, libstdc++6, libc6")
endif()
include(CPack)
