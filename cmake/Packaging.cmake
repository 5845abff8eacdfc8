# Where `cmake --install` puts the programs, the docs, the examples and the editor files, and the
# Debian package that `make package` builds from the same rules.
include(GNUInstallDirs)

# zoq finds zoqhost next to itself, so both go to the same folder.
install(TARGETS zoq zoqhost RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zoq/examples)
# Vim reads share/vim/vimfiles on Debian; the TextMate grammar waits for an editor to load it.
install(FILES editors/vim/syntax/zoq.vim DESTINATION ${CMAKE_INSTALL_DATADIR}/vim/vimfiles/syntax)
install(FILES editors/vim/ftdetect/zoq.vim
        DESTINATION ${CMAKE_INSTALL_DATADIR}/vim/vimfiles/ftdetect)
# The npm modules that scripts/setup puts beside the VS Code extension are for building it only.
install(DIRECTORY editors/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zoq/editors
        PATTERN node_modules EXCLUDE PATTERN package-lock.json EXCLUDE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zoq)
set(CPACK_PACKAGE_VENDOR "Zoq")
set(CPACK_PACKAGE_CONTACT "Zoq developers <zoq@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Zoq: a small scripting language for desktop programs, its run-time host and tool")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION interpreters)
# dpkg-shlibdeps (from dpkg-dev) names the libraries the programs link. The libraries of the
# modules the programs carry inside themselves (the window's, the network's and the sound's) are
# loaded only when a run needs them, so no scan of the installed files sees them: they are named
# here. The window also needs Qt's platform plugins, which the libraries only recommend, and a
# fixed-pitch font.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(ZOQ_QT_AT_LEAST "(>= ${Qt6_VERSION_MAJOR}.${Qt6_VERSION_MINOR}.0)")
string(JOIN ", " CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins"
       "libqt6widgets6 ${ZOQ_QT_AT_LEAST}" "libqt6gui6 ${ZOQ_QT_AT_LEAST}"
       "libqt6network6 ${ZOQ_QT_AT_LEAST}" "libqt6multimedia6 ${ZOQ_QT_AT_LEAST}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
include(CPack)
