# Makes the folders the browser test loads and their preview pages, each written by
# `pathinc --preview --keep-going` in a folder of its own and copied to OUT:
#   cmake -DPATHINC=<pathinc> -DSOURCE=<tests/preview> -DEXAMPLES=<examples> -DOUT=<dir> -P make_pages.cmake
# OUT/examples.html  the bundled examples
# OUT/fixtures.html  the test figures, plus one whose file name is markup (made here: such a
#                    name cannot be checked out on every host) and a copy of square.txt that
#                    gives the same output file (a warning in the tile of square.txt)
# OUT/icons.html     imported with --import-svg: the hand-made SVGs of the import's tests and,
#                    when the import's node packages are installed, 60 icons of each icon set
# OUT/many.html      10,000 small figures
# OUT/hostile.html   imported with --import-svg: an original in UTF-16, and originals the page
#                    must not show (a link to a file outside the folder, an entity bomb), with
#                    notes naming them; a file name holding terminal controls
foreach(v PATHINC SOURCE EXAMPLES OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "make_pages.cmake needs -D${v}=...")
  endif()
endforeach()

file(MAKE_DIRECTORY "${OUT}")

# Reports are expected in some folders (exit code 1 under --keep-going); anything else fails.
function(make_page folder page)
  file(REMOVE_RECURSE "${folder}/output")
  file(MAKE_DIRECTORY "${folder}/output")
  execute_process(COMMAND "${PATHINC}" --preview --keep-going --quiet ${ARGN} -C "${folder}"
                  INPUT_FILE /dev/null OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE rc)
  if(NOT (rc EQUAL 0 OR rc EQUAL 1) OR NOT EXISTS "${folder}/output/preview.html")
    message(FATAL_ERROR "pathinc --preview in ${folder} failed: ${rc}")
  endif()
  file(COPY_FILE "${folder}/output/preview.html" "${page}")
endfunction()

set(examples "${OUT}/examples")
file(REMOVE_RECURSE "${examples}")
file(MAKE_DIRECTORY "${examples}")
file(COPY "${EXAMPLES}/input" DESTINATION "${examples}")
make_page("${examples}" "${OUT}/examples.html")

set(fixtures "${OUT}/fixtures")
file(REMOVE_RECURSE "${fixtures}")
file(MAKE_DIRECTORY "${fixtures}/input")
file(GLOB inputs "${SOURCE}/data/input/*")
file(COPY ${inputs} DESTINATION "${fixtures}/input")
file(WRITE "${fixtures}/input/<img src=x onerror=alert(1)>.txt" "M 0 0 L 20 0 L 10 10 Z\r\n")
# Taken before square.txt, which then gets a warning: both give output/square.inc.
file(COPY_FILE "${fixtures}/input/square.txt" "${fixtures}/input/square.again.txt")
make_page("${fixtures}" "${OUT}/fixtures.html")

set(icons "${OUT}/icons")
file(REMOVE_RECURSE "${icons}")
file(MAKE_DIRECTORY "${icons}/input")
file(GLOB svgs "${SOURCE}/../data/svg/*.svg")
foreach(set_folder bootstrap-icons/icons lucide-static/icons)
  file(GLOB set_svgs "${SOURCE}/../svgimport/node_modules/${set_folder}/*.svg")
  list(SORT set_svgs)
  list(LENGTH set_svgs n)
  if(n GREATER 60)
    list(SUBLIST set_svgs 0 60 set_svgs)
  endif()
  list(APPEND svgs ${set_svgs})
endforeach()
file(COPY ${svgs} DESTINATION "${icons}/input")
make_page("${icons}" "${OUT}/icons.html" --import-svg)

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
make_page("${many}" "${OUT}/many.html")

set(hostile "${OUT}/hostile")
file(REMOVE_RECURSE "${hostile}")
file(MAKE_DIRECTORY "${hostile}/input")
file(COPY "${SOURCE}/data/hostile/wide.svg" DESTINATION "${hostile}/input")
set(square "M 0 0 L 10 0 L 10 10 L 0 10 Z\r\n")
file(WRITE "${OUT}/hostile-secret.svg"
     "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 9 9\"><path id=\"SECRET-c0ffee\" d=\"M0 0h9v9z\"/></svg>")
file(CREATE_LINK "${OUT}/hostile-secret.svg" "${hostile}/input/leak.svg" SYMBOLIC)
file(WRITE "${hostile}/input/leak.txt" "${square}# imported from leak.svg\r\n")
string(REPEAT "BOMB " 40 bomb_text)
string(REPEAT "&e;" 200000 bomb_uses)
file(WRITE "${hostile}/input/bomb.svg"
     "<!DOCTYPE svg [<!ENTITY e \"${bomb_text}\">]>\n<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path d=\"M2 2h20v20H2z\"/><g>${bomb_uses}</g></svg>")
file(WRITE "${hostile}/input/bomb.txt" "${square}# imported from bomb.svg\r\n")
string(ASCII 27 esc)
string(ASCII 7 bel)
file(WRITE "${hostile}/input/${esc}]0;pwned${bel}${esc}[2J.txt" "${square}# a note${esc}[1A\r\n")
make_page("${hostile}" "${OUT}/hostile.html" --import-svg)
