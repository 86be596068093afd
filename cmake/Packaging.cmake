# Installation of the manual page, and the Debian package built by `cpack -G DEB` from the
# install tree: /usr/bin/contavoc and /usr/share/man/man1/contavoc.1.gz.
include(GNUInstallDirs)

# The manual is installed gzip-compressed, as Debian installs manual pages; -n leaves the name
# and time out of the header, so the same page always gives the same bytes.
find_program(CONTAVOC_GZIP gzip)
set(manual_source ${PROJECT_SOURCE_DIR}/contavoc.1)
if(CONTAVOC_GZIP)
  set(manual ${PROJECT_BINARY_DIR}/man/contavoc.1.gz)
  add_custom_command(OUTPUT ${manual}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -E copy ${manual_source} ${PROJECT_BINARY_DIR}/man/contavoc.1
    COMMAND ${CONTAVOC_GZIP} -9 -n -f ${PROJECT_BINARY_DIR}/man/contavoc.1
    DEPENDS ${manual_source}
    COMMENT "Manual page contavoc.1.gz"
    VERBATIM)
  add_custom_target(manual ALL DEPENDS ${manual})
else()
  set(manual ${manual_source})
endif()
install(FILES ${manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME contavoc)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "contavoc maintainers <contavoc@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "word-frequency index of text files in an AVL tree")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # contavoc_<version>-<release>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The summary line comes from CPACK_PACKAGE_DESCRIPTION_SUMMARY; this is the long description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "contavoc is an interactive console program, with its dialogue in Portuguese,
that reads plain-text files and counts their words in a height-balanced (AVL)
tree held in memory. It reports the comparisons and the time the insertions
took, looks words up, removes them, and lists the index in alphabetical order
with each word's count and depth, a page at a time. See contavoc(1).")
# The run-time dependencies are those of the binary's shared libraries, as dpkg-shlibdeps
# (package dpkg-dev) finds them.
find_program(CONTAVOC_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(CONTAVOC_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  message(WARNING "dpkg-shlibdeps (package dpkg-dev) not found: the Debian package will name "
                  "its dependencies without versions")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()

include(CPack)
