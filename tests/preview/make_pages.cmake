# Makes the folders the browser test loads and their preview pages:
#   cmake -DTOOL=<preview_tool> -DSOURCE=<tests/preview> -DEXAMPLES=<examples> -DOUT=<dir> -P make_pages.cmake
# OUT/examples.html  the bundled examples
# OUT/fixtures.html  the test figures, plus one whose file name is markup (made here: such a
#                    name cannot be checked out on every host)
# OUT/many.html      10,000 small figures
foreach(v TOOL SOURCE EXAMPLES OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "make_pages.cmake needs -D${v}=...")
  endif()
endforeach()

file(MAKE_DIRECTORY "${OUT}")

function(run_tool folder page)
  execute_process(COMMAND "${TOOL}" "${folder}" "${page}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "preview_tool ${folder} failed: ${rc}")
  endif()
endfunction()

run_tool("${EXAMPLES}" "${OUT}/examples.html")

set(fixtures "${OUT}/fixtures")
file(REMOVE_RECURSE "${fixtures}")
file(MAKE_DIRECTORY "${fixtures}/input")
file(GLOB inputs "${SOURCE}/data/input/*")
file(COPY ${inputs} DESTINATION "${fixtures}/input")
file(WRITE "${fixtures}/input/<img src=x onerror=alert(1)>.txt" "M 0 0 L 20 0 L 10 10 Z\r\n")
run_tool("${fixtures}" "${OUT}/fixtures.html")

set(many "${OUT}/many")
if(NOT EXISTS "${many}/input/f9999.txt")
  file(REMOVE_RECURSE "${many}")
  file(MAKE_DIRECTORY "${many}/input")
  foreach(i RANGE 0 9999)
    string(LENGTH "${i}" digits)
    math(EXPR pad "4 - ${digits}")
    string(REPEAT "0" ${pad} zeros)
    math(EXPR w "10 + ${i} % 37")
    math(EXPR h "5 + ${i} % 23")
    file(WRITE "${many}/input/f${zeros}${i}.txt" "M 0 0 L ${w} 0 L ${w} ${h} A ${h} 0 0 1 0 0 Z\r\n")
  endforeach()
endif()
run_tool("${many}" "${OUT}/many.html")
