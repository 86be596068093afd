# Debian arm64 (64-bit ARM, little-endian, no SSE2): Debian's cross compiler aarch64-linux-gnu-g++
# (package g++-aarch64-linux-gnu), its libraries in /usr/aarch64-linux-gnu, GoogleTest of the
# multiarch package libgtest-dev:arm64; the tests' programs run under qemu-aarch64 (package
# qemu-user). .ci/steps/85-arquiteturas.sh builds with it:
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/arm64.cmake \
#     -DCONTAVOC_TESTS=ON
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)
