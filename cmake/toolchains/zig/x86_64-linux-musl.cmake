# x86-64 Linux with musl, linked statically: runs on this machine as it is.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CONTAVOC_ZIG_ALVO x86_64-linux-musl)
include(${CMAKE_CURRENT_LIST_DIR}/comum.cmake)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
