# Writes the header that --version reads, at every build (a commit changes nothing that CMake
# would notice). Run as a script:
#
#   cmake -DSOURCE_DIR=... -DOUTPUT=.../pathinc_build_info.h -DVERSION=1.0.0 -DBUILD_TYPE=Release
#         -P cmake/build_info.cmake
#
# The commit is `git describe` of SOURCE_DIR, only when SOURCE_DIR is itself the top of a git
# checkout: a source tarball unpacked inside some other repository does not take its commit.
# The file is rewritten only when its text changes, so that nothing recompiles needlessly.
cmake_minimum_required(VERSION 3.25)

set(describe "")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --show-toplevel
                  WORKING_DIRECTORY "${SOURCE_DIR}"
                  OUTPUT_VARIABLE top RESULT_VARIABLE top_result
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(top_result EQUAL 0)
    file(REAL_PATH "${top}" top)
    file(REAL_PATH "${SOURCE_DIR}" source)
    if(top STREQUAL source)
      execute_process(COMMAND "${GIT_EXECUTABLE}" describe --tags --always --dirty
                      WORKING_DIRECTORY "${SOURCE_DIR}"
                      OUTPUT_VARIABLE describe RESULT_VARIABLE describe_result
                      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(NOT describe_result EQUAL 0)
        set(describe "")
      endif()
    endif()
  endif()
endif()

set(text "// Written by cmake/build_info.cmake at build time; do not edit.
#define PATHINC_VERSION_STRING \"${VERSION}\"
#define PATHINC_GIT_DESCRIBE \"${describe}\"
#define PATHINC_BUILD_TYPE \"${BUILD_TYPE}\"
")
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
