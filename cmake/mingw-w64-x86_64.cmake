# Cross-building pathinc.exe for 64-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-x86-64).
#
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#   cmake --build build-win -j2        -> build-win/pathinc.exe
#
# The tests are off by default when cross-compiling.
#
# The win32-threads compiler is preferred (nothing of the program uses threads, and it needs no
# pthread library); the posix-threads one and the plain name do as well, since the program is
# linked statically either way.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PATHINC_MINGW_TRIPLET x86_64-w64-mingw32)
find_program(PATHINC_MINGW_CXX
  NAMES ${PATHINC_MINGW_TRIPLET}-g++-win32 ${PATHINC_MINGW_TRIPLET}-g++-posix
        ${PATHINC_MINGW_TRIPLET}-g++
  REQUIRED)
set(CMAKE_CXX_COMPILER ${PATHINC_MINGW_CXX})
find_program(CMAKE_RC_COMPILER NAMES ${PATHINC_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${PATHINC_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
