# Read by cpack as it makes a package (CPACK_PROJECT_CONFIG_FILE): the Debian package's
# run-time dependencies come from dpkg-shlibdeps (package dpkg-dev), with their versions;
# without it the package names the libraries the binary links, unversioned, and says so.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(CONTAVOC_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(CONTAVOC_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  else()
    message(WARNING "dpkg-shlibdeps (package dpkg-dev) not found: the Debian package names "
                    "its dependencies without versions")
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
  endif()
endif()
