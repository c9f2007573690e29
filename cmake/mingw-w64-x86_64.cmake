# Cross-building for 64-bit Windows with Debian's mingw-w64 (its POSIX
# threads flavour: std::thread and std::mutex work as on Linux).
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QUOVANA_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUOVANA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUOVANA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QUOVANA_MINGW_TRIPLE}-windres)
# Libraries and headers come from the Windows dependency cache (and the
# toolchain's own root), never from the build machine's /usr.
set(CMAKE_FIND_ROOT_PATH /usr/${QUOVANA_MINGW_TRIPLE} ${QUOVANA_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Programs the build runs (none are the game's own) go through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
