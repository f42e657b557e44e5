# `cmake --install` lays the programs out the way Linux expects, and CPack
# turns that into a Debian package (scripts/package.sh).
set(ZENTAVO_DIST ${PROJECT_SOURCE_DIR}/packaging/linux)

foreach(program zentavo zentavo-cli zentavo-boardsim)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# What a first start copies into the user's data folder.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zentavo/examples)

if(UNIX AND NOT APPLE)
  if(TARGET zentavo)
    install(FILES ${ZENTAVO_DIST}/zentavo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/src/gui/resources/icons/app.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME zentavo.svg)
    install(FILES ${ZENTAVO_DIST}/zentavo-settings.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME zentavo.xml)
  endif()
  # zentavo-cli's bash completion, made by the build from its command table.
  if(TARGET zentavo-cli-bash-completion)
    install(FILES ${ZENTAVO_CLI_COMPLETION}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
  endif()
  # Manual pages, with the version filled in and compressed as Debian keeps them.
  set(ZENTAVO_INSTALL_EXAMPLES_DIR ${CMAKE_INSTALL_FULL_DATADIR}/zentavo/examples)
  set(ZENTAVO_INSTALL_MANUAL ${CMAKE_INSTALL_FULL_DATADIR}/doc/zentavo/manual.html)
  find_program(GZIP_EXECUTABLE gzip)
  foreach(program zentavo zentavo-cli zentavo-boardsim)
    if(program STREQUAL "zentavo-cli" AND TARGET zentavo-cli-manual-page)
      # Made by the build from zentavo-cli's command table (src/cli).
      install(FILES ${ZENTAVO_CLI_MANPAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    elseif(TARGET ${program})
      set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
      configure_file(${ZENTAVO_DIST}/man/${program}.1.in ${page} @ONLY)
      if(GZIP_EXECUTABLE)
        execute_process(COMMAND ${GZIP_EXECUTABLE} -9nf ${page})
        set(page ${page}.gz)
      endif()
      install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()
  endforeach()
endif()

# The user's manual: one Markdown source (doc/manual/index.md) made into one
# HTML page, which "Справка" opens with the desktop's browser.
find_package(Python3 COMPONENTS Interpreter QUIET)
if(Python3_Interpreter_FOUND)
  set(ZENTAVO_MANUAL_HTML ${CMAKE_BINARY_DIR}/doc/manual/manual.html)
  add_custom_command(
    OUTPUT ${ZENTAVO_MANUAL_HTML}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc/manual
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/doc/manual/md2html.py
            ${PROJECT_SOURCE_DIR}/doc/manual/index.md ${ZENTAVO_MANUAL_HTML}
    DEPENDS ${PROJECT_SOURCE_DIR}/doc/manual/index.md ${PROJECT_SOURCE_DIR}/doc/manual/md2html.py
    COMMENT "The user's manual in HTML"
    VERBATIM)
  add_custom_target(zentavo-manual ALL DEPENDS ${ZENTAVO_MANUAL_HTML})
  install(FILES ${ZENTAVO_MANUAL_HTML} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zentavo)
else()
  message(STATUS "Python 3 not found: the HTML manual is not made")
endif()

set(CPACK_PACKAGE_NAME zentavo)
set(CPACK_PACKAGE_VENDOR "Kestrima")
set(CPACK_PACKAGE_CONTACT "Kestrima <support@kestrima.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Configuration tool for Nerita GSM expansion boards")
set(CPACK_PACKAGE_DESCRIPTION
    "Reads, edits and writes the settings of Nerita GSM expansion boards (and the\n"
    "Ethernet and Wi-Fi boards of the family) over a serial port: a Qt window,\n"
    "a command line program for scripts and production lines, and a board\n"
    "simulator for trying both without hardware.")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads the SVG icon plugins at run time, where the library scan cannot see them.
if(TARGET zentavo)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
  # Qt's own catalogs: its standard dialogs and buttons in the window's language.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
endif()
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kestrima.example/zentavo")
set(CPACK_STRIP_FILES ON)
include(CPack)
