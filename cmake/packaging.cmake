# `cmake --install` puts the programs in bin, their manual pages in share/man/man1 (each
# folder installs its own) and the documentation in share/doc/hoardhouse; `cpack -G DEB`
# wraps the same tree in a Debian package.
set(HORD_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/hoardhouse)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${HORD_DOC_DIR})
# Under docs/ as in the source, so the README's links and pictures still lead somewhere.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${HORD_DOC_DIR}/docs
        FILES_MATCHING PATTERN "*.md" PATTERN "*.svg" PATTERN "man" EXCLUDE)

set(CPACK_PACKAGE_NAME hoardhouse)
set(CPACK_PACKAGE_VENDOR "Hoardhouse")
set(CPACK_PACKAGE_CONTACT "Hoardhouse tools <hoardhouse@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Maintenance and sort-and-purge tools for the Hoardhouse door's files")
set(CPACK_PACKAGE_DESCRIPTION
    "HordSM edits the accounts, configuration, security table and summary table of the \
Hoardhouse bulletin-board door on an 80x25 text screen and rebuilds its summary totals from \
cron; HordSort sorts and purges its account data bank.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_STRIP_FILES ON)
# The libraries the programs were linked with, as dpkg-shlibdeps finds them; named by hand
# where it is missing.
find_program(HORD_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(HORD_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libncursesw6, libstdc++6, libtinfo6")
endif()
include(CPack)
