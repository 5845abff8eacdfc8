# Where `cmake --install` puts the programs, the manual page, the docs, the examples and the
# editor files, and the Debian package that `make package` builds from the same rules.
include(GNUInstallDirs)

set(ZOQ_PACKAGE_CONTACT "Zoq developers <maintainers@users.noreply.c-seed-a6ff3427.example>"
    CACHE STRING "the maintainer the package names")

# zoq(1), made from the texts the built zoq prints (cmake/ManPage.cmake).
set(ZOQ_MANUAL ${CMAKE_BINARY_DIR}/package/zoq.1.gz)
add_custom_command(OUTPUT ${ZOQ_MANUAL}
                   COMMAND ${CMAKE_COMMAND} -DZOQ=$<TARGET_FILE:zoq> -DOUTPUT=${ZOQ_MANUAL}
                           -DVERSION=${PROJECT_VERSION} -P ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake
                   DEPENDS zoq ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake VERBATIM)
add_custom_target(package_manual ALL DEPENDS ${ZOQ_MANUAL})

# The changelog a native Debian package carries, dated by SOURCE_DATE_EPOCH when it is set.
string(TIMESTAMP ZOQ_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(cmake/changelog.in ${CMAKE_BINARY_DIR}/package/changelog @ONLY)
set(ZOQ_CHANGELOG ${CMAKE_BINARY_DIR}/package/changelog.gz)
add_custom_command(OUTPUT ${ZOQ_CHANGELOG}
                   COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/package/changelog
                   DEPENDS ${CMAKE_BINARY_DIR}/package/changelog VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${ZOQ_CHANGELOG})

# zoq finds zoqhost next to itself, so both go to the same folder.
install(TARGETS zoq zoqhost RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${ZOQ_MANUAL} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md cmake/copyright ${ZOQ_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zoq/examples)
# Vim reads share/vim/vimfiles on Debian, Neovim share/nvim/site (there also the language
# server's plugin, which starts `zoq lsp` for Zoq scripts); the TextMate grammar waits for an
# editor to load it. Neovim's syntax and file type files are Vim's own.
foreach(site vim/vimfiles nvim/site)
    install(FILES editors/vim/syntax/zoq.vim DESTINATION ${CMAKE_INSTALL_DATADIR}/${site}/syntax)
    install(FILES editors/vim/ftdetect/zoq.vim
            DESTINATION ${CMAKE_INSTALL_DATADIR}/${site}/ftdetect)
endforeach()
install(FILES editors/nvim/plugin/zoq.lua DESTINATION ${CMAKE_INSTALL_DATADIR}/nvim/site/plugin)
install(FILES editors/nvim/lua/zoq.lua DESTINATION ${CMAKE_INSTALL_DATADIR}/nvim/site/lua)
# The npm modules that scripts/setup puts beside the VS Code extension are for building it only.
install(DIRECTORY editors/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zoq/editors
        PATTERN node_modules EXCLUDE PATTERN package-lock.json EXCLUDE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zoq)
set(CPACK_PACKAGE_VENDOR "Zoq")
set(CPACK_PACKAGE_CONTACT "${ZOQ_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "small scripting language for desktop programs, its run-time host and tool")
set(CPACK_PACKAGE_DESCRIPTION
    "Zoq scripts talk to their user through a terminal-like window or the console,\n"
    "use files and TCP sockets, and run straight from their text. zoqhost is the\n"
    "run-time host: an application is zoqhost with a script appended. zoq runs,\n"
    "checks and builds scripts, and offers a prompt and a language server for\n"
    "editors.")
# The programs without their debug information (the build keeps it).
set(CPACK_STRIP_FILES ON)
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
