# What `cmake --install` puts where a Linux desktop expects it, and the Debian package built
# from it with `cpack -G DEB` (see README.md). Only the program and its data are installed:
# the tests, the benchmarks and the tools stay in the build folder.
include(GNUInstallDirs)

set(TARNWICK_APP_ID org.tarnwick.Tarnwick)

install(TARGETS tarnwick RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (cpack, `cmake --install --strip`) also drops the compilers' .comment and
# .note sections, as Debian's own tools strip.
install(CODE "
if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tarnwick\"
                    COMMAND_ERROR_IS_FATAL ANY)
endif()")
# The program finds its data at <bindir>/../share/tarnwick (DataFolders).
install(FILES ${TARNWICK_APP_DIR}/halvard.DAT DESTINATION ${CMAKE_INSTALL_DATADIR}/tarnwick)
install(DIRECTORY ${TARNWICK_APP_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tarnwick
        FILES_MATCHING PATTERN "*.bmp" PATTERN "*.ico")
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/${TARNWICK_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/${TARNWICK_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${TARNWICK_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
# The manual page, the copyright file and the package's changelog (data/CMakeLists.txt compresses
# them). The folder is named after the package, not after the project as CMAKE_INSTALL_DOCDIR is.
install(FILES ${TARNWICK_DOC_DIR}/tarnwick.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/data/package/copyright ${TARNWICK_DOC_DIR}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tarnwick)
# One lintian tag that does not apply to this package; the file says why.
install(FILES ${PROJECT_SOURCE_DIR}/data/package/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME tarnwick)

set(CPACK_PACKAGE_NAME tarnwick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tarnwick")
set(CPACK_PACKAGE_CONTACT "Tarnwick developers <tarnwick@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "practice exams for the Windows Halvard 4.0 certification")
# Lines of at most 80 characters, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION
    "Tarnwick lets a candidate take timed practice exams from a question bank,\n\
mark items, keep notes, grade an exam against the passing score and review\n\
the answers with their explanations. The candidate's notes and own items are\n\
kept in ~/.local/share/Tarnwick.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The first packaging of this version: 0.1-1. Its changelog is data/package/changelog.Debian,
# whose first entry must name this version.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(TARNWICK_CHANGELOG ${PROJECT_SOURCE_DIR}/data/package/changelog.Debian)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TARNWICK_CHANGELOG})
file(STRINGS ${TARNWICK_CHANGELOG} TARNWICK_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT TARNWICK_CHANGELOG_TOP MATCHES "^tarnwick \\(${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}\\) ")
    message(FATAL_ERROR "data/package/changelog.Debian begins with '${TARNWICK_CHANGELOG_TOP}': "
                        "its first entry must be for tarnwick "
                        "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
endif()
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
