cmake_minimum_required(VERSION 3.20)
# Embeds the preview page's template and script in the program, as string literals in a header:
#   cmake -DTEMPLATE=<page_template.html> -DSCRIPT=<page_script.js> -DOUTPUT=<header> -P embed_page.cmake
# The template holds three markers, in this order: {{POLICY}} (the Content-Security-Policy),
# {{DATA}} (the tiles' JSON) and {{SCRIPT}}, which must stand on a line of its own right after
# "<script>". The header gives the four parts around them and the script, whose text in the
# page (the policy names its digest) is a line feed and then the script file.
foreach(v TEMPLATE SCRIPT OUTPUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "embed_page.cmake needs -D${v}=...")
  endif()
endforeach()

file(READ "${TEMPLATE}" page)
file(READ "${SCRIPT}" script)
set(delimiter "PATHINC_PAGE")

# Cuts `text` at `marker`: the part before it in `before`, the rest after it in `after`.
function(cut_at text marker before after)
  string(FIND "${text}" "${marker}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${TEMPLATE} lacks ${marker}")
  endif()
  string(SUBSTRING "${text}" 0 ${at} head)
  string(LENGTH "${marker}" marker_length)
  math(EXPR rest_at "${at} + ${marker_length}")
  string(SUBSTRING "${text}" ${rest_at} -1 rest)
  set(${before} "${head}" PARENT_SCOPE)
  set(${after} "${rest}" PARENT_SCOPE)
endfunction()

cut_at("${page}" "{{POLICY}}" head rest)
cut_at("${rest}" "{{DATA}}" after_policy rest)
cut_at("${rest}" "<script>\n{{SCRIPT}}" after_data end)
string(APPEND after_data "<script>")

set(out "// Made by cmake/embed_page.cmake from src/preview/page_template.html and page_script.js:\n")
string(APPEND out "// edit those, not this file.\n#pragma once\n\n#include <string_view>\n\nnamespace pathinc::page_template {\n\n")
foreach(part head after_policy after_data script end)
  set(text "${${part}}")
  if(part STREQUAL "script")
    set(text "\n${text}")
  endif()
  string(FIND "${text}" ")${delimiter}\"" clash)
  if(clash GREATER_EQUAL 0)
    message(FATAL_ERROR "the page's text holds )${delimiter}\"")
  endif()
  string(APPEND out "inline constexpr std::string_view k_${part} = R\"${delimiter}(${text})${delimiter}\";\n\n")
endforeach()
string(APPEND out "}  // namespace pathinc::page_template\n")

# Written only when it changes, so that nothing is compiled again for nothing.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
  if(old STREQUAL out)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${out}")
