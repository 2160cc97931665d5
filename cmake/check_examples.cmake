# Runs pathinc on a copy of the examples and compares what it writes with the examples' output.
#
#   cmake -DPROGRAM=/usr/bin/pathinc -DEXAMPLES=/usr/share/doc/pathinc/examples -DWORK=/tmp/ex
#         [-DEMULATOR=wine] [-DSAME=arrow.inc;star.inc] -P cmake/check_examples.cmake
#
# WORK is emptied first and gets input/ (a copy of EXAMPLES/input) and an empty output/. The
# program runs there with no standard input (a report would end the run with 255) and must
# exit with 0 and write every file of EXAMPLES/output. The files named in SAME (all of them
# when SAME is not given) must be byte-identical to the examples'; the others only exist:
# Wine measures curves and arcs otherwise than Direct2D does.
cmake_minimum_required(VERSION 3.25)

foreach(var IN ITEMS PROGRAM EXAMPLES WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_examples: ${var} is not given")
  endif()
endforeach()

# Relative folders are taken from where the script is run (the current source folder of a
# script).
file(REAL_PATH "${EXAMPLES}" EXAMPLES BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")
cmake_path(ABSOLUTE_PATH WORK BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/output")
file(COPY "${EXAMPLES}/input" DESTINATION "${WORK}")
file(GLOB expected RELATIVE "${EXAMPLES}/output" "${EXAMPLES}/output/*")
if(NOT expected)
  message(FATAL_ERROR "check_examples: ${EXAMPLES}/output holds nothing to compare with")
endif()
if(NOT DEFINED SAME)
  set(SAME ${expected})
endif()

if(CMAKE_HOST_WIN32)
  set(no_input NUL)
else()
  set(no_input /dev/null)
endif()
execute_process(COMMAND ${EMULATOR} "${PROGRAM}"
                WORKING_DIRECTORY "${WORK}" INPUT_FILE ${no_input}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "check_examples: ${PROGRAM} exited with ${code}\n${out}${err}")
endif()

set(failures "")
foreach(name IN LISTS expected)
  if(NOT EXISTS "${WORK}/output/${name}")
    string(APPEND failures "  output/${name} was not written\n")
  elseif(name IN_LIST SAME)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/output/${name}"
                            "${EXAMPLES}/output/${name}" RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
      string(APPEND failures "  output/${name} differs from ${EXAMPLES}/output/${name}\n")
    endif()
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "check_examples: ${PROGRAM} on ${EXAMPLES}:\n${failures}")
endif()
list(LENGTH expected total)
list(LENGTH SAME same)
message(STATUS "check_examples: ${PROGRAM}: ${total} files written, ${same} of them byte-identical")
