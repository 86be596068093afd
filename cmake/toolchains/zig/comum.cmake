# What every Zig target shares: Zig's C++ compiler (clang with its own libc++ and, for Linux,
# musl) and its archiver, through the wrappers beside this file, for the target that the
# including file sets in CONTAVOC_ZIG_ALVO. The target goes into the flags of every compile and
# link, CMake's checks' included.
set(CMAKE_CXX_COMPILER ${CMAKE_CURRENT_LIST_DIR}/zig-c++)
set(CMAKE_AR ${CMAKE_CURRENT_LIST_DIR}/zig-ar CACHE FILEPATH "Zig's archiver")
set(CMAKE_RANLIB ${CMAKE_CURRENT_LIST_DIR}/zig-ranlib CACHE FILEPATH "Zig's ranlib")
set(CMAKE_CXX_FLAGS_INIT "-target ${CONTAVOC_ZIG_ALVO}")
# Nothing of this machine's own libraries is linked: GoogleTest is built with this toolchain and
# named by GTest_DIR (.ci/steps/55-musl.sh).
