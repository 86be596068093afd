# Debian i386 (32-bit x86): Debian's cross compiler i686-linux-gnu-g++
# (package g++-i686-linux-gnu), its libraries in /usr/i686-linux-gnu, GoogleTest of the
# multiarch package libgtest-dev:i386; the tests' programs run under qemu-i386 (package
# qemu-user). .ci/steps/85-arquiteturas.sh builds with it:
#   cmake -S . -B build-i386 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i386.cmake \
#     -DCONTAVOC_TESTS=ON
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-i386 -L /usr/i686-linux-gnu)
