# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (the POSIX-threads compilers, which
# std::thread and std::mutex need). Configure with -DJUCE_DIR=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5:
# JUCE's package config and its juceaide are the build machine's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(BROLT2_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER   ${BROLT2_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BROLT2_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${BROLT2_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${BROLT2_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Windows-built executables (the tests) run under Wine on the build machine.
find_program(BROLT2_WINE64 wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(BROLT2_WINE64)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${BROLT2_WINE64}")
endif()
