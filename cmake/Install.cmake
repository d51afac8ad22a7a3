# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` puts in place besides the programs: the desktop entries,
# the icons, the AppStream metainfo, the man pages and the README.
set(CMAKE_INSTALL_DOCDIR share/doc/korvex) # the package's name, in lower case
include(GNUInstallDirs)

# A man page made from a program's --help and --version with help2man.
function(korvex_man_page target description)
  find_program(KORVEX_HELP2MAN help2man)
  if(NOT KORVEX_HELP2MAN)
    message(STATUS "help2man not found: no man page for ${target}")
    return()
  endif()
  set(page ${CMAKE_CURRENT_BINARY_DIR}/${target}.1)
  add_custom_command(
    OUTPUT ${page}.gz
    COMMAND ${KORVEX_HELP2MAN} --no-info --no-discard-stderr --section=1
            --name=${description} --output=${page} $<TARGET_FILE:${target}>
    COMMAND gzip -9nf ${page}
    DEPENDS ${target}
    COMMENT "Writing the man page of ${target}"
    VERBATIM)
  add_custom_target(${target}-man ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

if(KORVEX_UI)
  install(FILES ${PROJECT_SOURCE_DIR}/data/korvex.desktop
                ${PROJECT_SOURCE_DIR}/data/korvex-sim.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/icons/hicolor
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
  install(FILES ${PROJECT_SOURCE_DIR}/data/org.example.korvex.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/data/README.Debian
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
