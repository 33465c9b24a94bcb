# `cmake --install` puts the programs in bin (each folder installs its own), their manual pages
# compressed in share/man/man1, the documentation, the licence and the examples in
# share/doc/hoardhouse, the nightly job's systemd units in lib/systemd/system and its settings
# and log rotation in etc. `cpack -G DEB` wraps the same tree in a Debian package; scripts/package
# builds that with the distribution's hardening flags and checks it with lintian.
set(HORD_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/hoardhouse)
set(HORD_SYSTEMD_UNIT_DIR lib/systemd/system
    CACHE STRING "Where the systemd units go, below the prefix unless absolute")
set(HORD_PACKAGE_MAINTAINER "Hoardhouse tools packager <packager@hoardhouse.invalid>"
    CACHE STRING "The Debian package's maintainer: the packager's own name and address")
set(HORD_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(HORD_PACKAGING_OUT ${PROJECT_BINARY_DIR}/packaging)

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${HORD_DOC_DIR})
# Under docs/ as in the source, so the README's links and pictures still lead somewhere.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${HORD_DOC_DIR}/docs
        FILES_MATCHING PATTERN "*.md" PATTERN "*.svg" PATTERN "man" EXCLUDE)

# Manual pages and the changelog go compressed, as Debian has them; -n keeps the archive free of
# the build's time, so two builds give the same bytes.
find_program(HORD_GZIP gzip REQUIRED)
function(hord_install_compressed source destination)
  get_filename_component(name ${source} NAME)
  set(compressed ${HORD_PACKAGING_OUT}/gz/${name}.gz)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${HORD_PACKAGING_OUT}/gz/${name}
    COMMAND ${HORD_GZIP} -9nf ${HORD_PACKAGING_OUT}/gz/${name}
    DEPENDS ${source}
    VERBATIM)
  string(MAKE_C_IDENTIFIER ${name} target)
  add_custom_target(compress_${target} ALL DEPENDS ${compressed})
  install(FILES ${compressed} DESTINATION ${destination})
endfunction()
foreach(page HordEdit.1 HordList.1 HordSM.1 HordSort.1)
  hord_install_compressed(${PROJECT_SOURCE_DIR}/docs/man/${page} ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
hord_install_compressed(${HORD_PACKAGING_DIR}/changelog ${HORD_DOC_DIR})

# The package's version is the changelog's newest entry; one that does not match would be a
# release with its notes missing.
file(STRINGS ${HORD_PACKAGING_DIR}/changelog hord_changelog_top LIMIT_COUNT 1)
if(NOT hord_changelog_top MATCHES "^hoardhouse \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog begins with \"${hord_changelog_top}\"; "
                      "its newest entry must be version ${PROJECT_VERSION}")
endif()

# Debian's copyright file, in its machine-readable form, made from LICENSE: the holder from its
# copyright line, the terms after it indented, with "." for an empty line.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE hord_licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" hord_holder_line "${hord_licence}")
set(HORD_COPYRIGHT_HOLDER ${CMAKE_MATCH_1})
string(REGEX REPLACE "^.*Copyright \\(c\\) [^\n]*\n\n" "" hord_terms "${hord_licence}")
string(STRIP "${hord_terms}" hord_terms)
string(REPLACE "\n\n" "\n.\n" hord_terms "${hord_terms}")
string(REPLACE "\n" "\n " HORD_LICENCE_TERMS "${hord_terms}")
configure_file(${HORD_PACKAGING_DIR}/copyright.in ${HORD_PACKAGING_OUT}/copyright @ONLY)
install(FILES ${HORD_PACKAGING_OUT}/copyright DESTINATION ${HORD_DOC_DIR})
install(FILES ${HORD_PACKAGING_DIR}/hoardhouse.lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME hoardhouse)

# The nightly job: the units name the programs and the settings where this build puts them.
set(HORD_FULL_BINDIR ${CMAKE_INSTALL_FULL_BINDIR})
set(HORD_DEFAULTS_FILE ${CMAKE_INSTALL_FULL_SYSCONFDIR}/default/hoardhouse)
# Where each board's own settings may go, one file per instance: /etc/hoardhouse/srv-bbs-hord.conf.
set(HORD_BOARD_SETTINGS_DIR ${CMAKE_INSTALL_FULL_SYSCONFDIR}/hoardhouse)
set(HORD_LOGROTATE_FILE ${CMAKE_INSTALL_FULL_SYSCONFDIR}/logrotate.d/hoardhouse)
configure_file(${HORD_PACKAGING_DIR}/hord-nightly@.service.in
               ${HORD_PACKAGING_OUT}/hord-nightly@.service @ONLY)
install(FILES ${HORD_PACKAGING_OUT}/hord-nightly@.service ${HORD_PACKAGING_DIR}/hord-nightly@.timer
        DESTINATION ${HORD_SYSTEMD_UNIT_DIR})
install(FILES ${HORD_PACKAGING_DIR}/hoardhouse.default
        DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/default RENAME hoardhouse)
install(FILES ${HORD_PACKAGING_DIR}/hoardhouse.logrotate
        DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/logrotate.d RENAME hoardhouse)
install(FILES ${HORD_PACKAGING_DIR}/hoardhouse.cron.d DESTINATION ${HORD_DOC_DIR}/examples
        RENAME cron.d-hoardhouse)
# The sysop's own settings survive an upgrade.
file(WRITE ${HORD_PACKAGING_OUT}/conffiles "${HORD_DEFAULTS_FILE}\n${HORD_LOGROTATE_FILE}\n")

set(CPACK_PACKAGE_NAME hoardhouse)
set(CPACK_PACKAGE_VENDOR "Hoardhouse")
set(CPACK_PACKAGE_CONTACT ${HORD_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tools for the Hoardhouse BBS door's files")
# Below the summary in the control file, as written: lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "The system operator's tools for the files of the Hoardhouse bulletin-board
door, read and written byte for byte as the door does, and safe beside it:
 - HordSM edits the accounts, the configuration, the security table and the
   summary table on an 80x25 text screen, converts older account formats and
   rebuilds the summary totals from cron;
 - HordSort sorts the account data bank by name or date and purges deleted
   and idle accounts, keeping the old bank as a backup;
 - HordList lists, exports (CSV, JSON), checks and forecasts a purge, and
   only reads;
 - HordEdit changes many accounts at once from an edited export or a set
   command, merged with what the door writes meanwhile.
A systemd timer template runs the sort and the summary nightly.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${HORD_PACKAGING_OUT}/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
configure_file(${HORD_PACKAGING_DIR}/cpack_options.cmake.in ${HORD_PACKAGING_OUT}/cpack_options.cmake
               @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${HORD_PACKAGING_OUT}/cpack_options.cmake)
# The libraries the programs were linked with, as dpkg-shlibdeps finds them; named by hand
# where it is missing.
find_program(HORD_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(HORD_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libncursesw6, libstdc++6, libtinfo6")
endif()
include(CPack)
