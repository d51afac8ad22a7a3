# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` puts in place besides the programs: the man pages, the
# shell completion, the README and, with the window, the desktop entries, icons
# and AppStream metainfo. debian/*.install sorts them into the two packages.
set(CMAKE_INSTALL_DOCDIR share/doc/korvex-cli) # the package that has the README
include(GNUInstallDirs)

# The man page of a program, written in docs/man/ (scripts/check-man-pages
# checks it against the program's --help).
function(korvex_man_page program)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/man/${program}.1
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

if(KORVEX_UI)
  install(FILES ${PROJECT_SOURCE_DIR}/data/korvex.desktop
                ${PROJECT_SOURCE_DIR}/data/korvex-sim.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/icons/hicolor
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
  # The metainfo names the devices from the program's own table.
  set(metainfo ${PROJECT_BINARY_DIR}/org.example.korvex.metainfo.xml)
  add_custom_command(
    OUTPUT ${metainfo}
    COMMAND ${CMAKE_COMMAND} -DCLI=$<TARGET_FILE:korvex-cli>
            -DIN=${PROJECT_SOURCE_DIR}/data/org.example.korvex.metainfo.xml.in -DOUT=${metainfo}
            -P ${PROJECT_SOURCE_DIR}/cmake/DeviceList.cmake
    DEPENDS korvex-cli ${PROJECT_SOURCE_DIR}/data/org.example.korvex.metainfo.xml.in
            ${PROJECT_SOURCE_DIR}/cmake/DeviceList.cmake
    COMMENT "Writing the metainfo with the devices korvex-cli knows")
  add_custom_target(korvex-metainfo ALL DEPENDS ${metainfo})
  install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
