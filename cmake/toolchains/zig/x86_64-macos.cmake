# macOS on x86-64: compiled and linked here, run elsewhere.
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CONTAVOC_ZIG_ALVO x86_64-macos)
include(${CMAKE_CURRENT_LIST_DIR}/comum.cmake)
