# Debian s390x (64-bit, big-endian): Debian's cross compiler s390x-linux-gnu-g++
# (package g++-s390x-linux-gnu), its libraries in /usr/s390x-linux-gnu, GoogleTest of the
# multiarch package libgtest-dev:s390x; the tests' programs run under qemu-s390x (package
# qemu-user). .ci/steps/85-arquiteturas.sh builds with it:
#   cmake -S . -B build-s390x -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/s390x.cmake \
#     -DCONTAVOC_TESTS=ON
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x -L /usr/s390x-linux-gnu)
