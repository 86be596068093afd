# macOS on arm64 (Apple silicon): compiled and linked here, run elsewhere.
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR arm64)
set(CONTAVOC_ZIG_ALVO aarch64-macos)
include(${CMAKE_CURRENT_LIST_DIR}/comum.cmake)
