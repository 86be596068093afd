# Debian armhf (32-bit ARM, hard float): Debian's cross compiler arm-linux-gnueabihf-g++
# (package g++-arm-linux-gnueabihf), its libraries in /usr/arm-linux-gnueabihf, GoogleTest of the
# multiarch package libgtest-dev:armhf; the tests' programs run under qemu-arm (package
# qemu-user). .ci/steps/85-arquiteturas.sh builds with it:
#   cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/armhf.cmake \
#     -DCONTAVOC_TESTS=ON
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L /usr/arm-linux-gnueabihf)
# GCC notes, at every std::map of the tests, that GCC 7.1 changed how ARM passes some arguments:
# everything here is built by one compiler, so nothing is to be noted.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
