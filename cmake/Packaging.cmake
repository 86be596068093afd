# Installation of the manual page and of the package's documents, and the Debian package built
# by `cpack -G DEB` from the install tree: /usr/bin/contavoc, /usr/share/man/man1/contavoc.1.gz
# and, in /usr/share/doc/contavoc, the licence as copyright and changelog.Debian.gz; lintian's
# overrides for the package in /usr/share/lintian/overrides/contavoc.
#
# The changelog and the overrides are the package's alone: they belong to the install component
# `debian`, which a plain `cmake --install` leaves out (EXCLUDE_FROM_ALL) and which CPack installs
# besides the rest (CPACK_INSTALL_CMAKE_PROJECTS below).
include(GNUInstallDirs)

# Installs source under the name `name` in destination, gzip-compressed as Debian installs
# manual pages and changelogs; -n leaves the name and time out of the header, so the same
# source always gives the same bytes. Without gzip the file is installed as it is. Further
# arguments go to install() (a component, say).
find_program(CONTAVOC_GZIP gzip)
function(contavoc_install_gzipped source name destination)
  if(NOT CONTAVOC_GZIP)
    install(FILES ${source} DESTINATION ${destination} RENAME ${name} ${ARGN})
    return()
  endif()
  set(dir ${PROJECT_BINARY_DIR}/gz/${destination})
  add_custom_command(OUTPUT ${dir}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${dir}/${name}
    COMMAND ${CONTAVOC_GZIP} -9 -n -f ${dir}/${name}
    DEPENDS ${source}
    COMMENT "Compressed ${name}.gz"
    VERBATIM)
  string(MAKE_C_IDENTIFIER "gz_${name}" target)
  add_custom_target(${target} ALL DEPENDS ${dir}/${name}.gz)
  install(FILES ${dir}/${name}.gz DESTINATION ${destination} ${ARGN})
endfunction()

contavoc_install_gzipped(${PROJECT_SOURCE_DIR}/contavoc.1 contavoc.1 ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
# The package's version has a Debian revision (-1), so the changelog goes by the name that
# Debian gives the changelog of such a package.
contavoc_install_gzipped(${PROJECT_SOURCE_DIR}/cmake/changelog.Debian changelog.Debian
  ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
# Tags of lintian that do not apply to this package, each with its reason.
install(FILES ${PROJECT_SOURCE_DIR}/cmake/contavoc.lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME contavoc
  COMPONENT debian EXCLUDE_FROM_ALL)

# A stripped install (the package's) also drops the compiler's identification, as Debian's
# own packaging does: it is of no use at run time.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/contavoc\"
      RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR \"objcopy --remove-section=.comment failed: \${status}\")
    endif()
  endif()")

set(CPACK_GENERATOR DEB)
# One package of two installs of this build: everything a plain install puts (ALL), then the
# component `debian`.
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/"
  "${PROJECT_BINARY_DIR};${PROJECT_NAME};debian;/")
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
# (package dpkg-dev) finds them. Whether it is there is asked when the package is made, by
# CPackOptions.cmake, so that a configuration for building alone says nothing of packaging.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/CPackOptions.cmake)
include(CPack)
