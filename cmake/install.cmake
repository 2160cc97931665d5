# Install rules and packages (included by the top-level CMakeLists.txt when PATHINC_INSTALL is on).
#
# Linux, `cmake --install build [--prefix DIR]`:
#   bin/pathinc
#   share/man/man1/pathinc.1
#   share/doc/pathinc/README.md, share/doc/pathinc/examples/{input,output}/
#   `cpack -G DEB` in the build folder: pathinc_<version>_amd64.deb
#
# Windows (the MinGW build), `cpack -G ZIP` in the build folder: pathinc-<version>-win64.zip
# holding one folder with pathinc.exe, README.txt (the Windows user's guide), HOW-TO-RUN.txt,
# preview.png (the picture README.txt shows) and examples/.
include(GNUInstallDirs)

# The manual page is written by hand; its title line names the version it describes.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/pathinc.1 PATHINC_MAN_TITLE REGEX "^\\.TH ")
if(NOT PATHINC_MAN_TITLE MATCHES "\"pathinc ${PROJECT_VERSION}\"")
  if(PATHINC_WERROR)
    set(PATHINC_MAN_MESSAGE FATAL_ERROR)
  else()
    set(PATHINC_MAN_MESSAGE WARNING)
  endif()
  message(${PATHINC_MAN_MESSAGE} "packaging/pathinc.1 describes another version than "
          "${PROJECT_VERSION}: ${PATHINC_MAN_TITLE}")
endif()

# The examples' input and what pathinc makes of it: the expected bytes the tests compare with.
set(PATHINC_EXAMPLE_INPUT ${PROJECT_SOURCE_DIR}/examples/input)
set(PATHINC_EXAMPLE_OUTPUT ${PROJECT_SOURCE_DIR}/tests/data/golden/examples/)

if(WIN32)
  # Everything at the top of the folder the user unpacks, texts with Windows line ends.
  foreach(text IN ITEMS packaging/windows/README.txt packaging/windows/HOW-TO-RUN.txt)
    get_filename_component(name ${text} NAME_WE)
    file(READ ${PROJECT_SOURCE_DIR}/${text} content)
    string(REPLACE "\r\n" "\n" content "${content}")
    string(REPLACE "\n" "\r\n" content "${content}")
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/package/${name}.txt "${content}")
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/package/${name}.txt DESTINATION .)
  endforeach()
  install(TARGETS pathinc RUNTIME DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/preview.png DESTINATION .)
  install(DIRECTORY ${PATHINC_EXAMPLE_INPUT} DESTINATION examples)
  install(DIRECTORY ${PATHINC_EXAMPLE_OUTPUT} DESTINATION examples/output)
else()
  install(TARGETS pathinc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/pathinc.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(DIRECTORY ${PATHINC_EXAMPLE_INPUT} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
  install(DIRECTORY ${PATHINC_EXAMPLE_OUTPUT} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/output)
endif()

# --- Packages ----------------------------------------------------------------------------------
set(CPACK_PACKAGE_NAME pathinc)
set(CPACK_PACKAGE_VENDOR "The pathinc developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turns path data into Direct2D include files")
# In lines short enough for the package's control file.
set(CPACK_PACKAGE_DESCRIPTION
    "pathinc reads a folder of SVG-like path descriptions (M L H V C S Q T A Z)\n"
    "and writes, for each, an include file in a BASIC dialect: a Sub that replays\n"
    "the figure into an ID2D1GeometrySink and a Function that creates the\n"
    "ID2D1PathGeometry, with every coordinate normalised to a unit box centred on\n"
    "the origin.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The pathinc developers <pathinc@example.org>" CACHE STRING
    "Maintainer of the packages (name <address>)")
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME pathinc-${PROJECT_VERSION}-win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # dpkg-shlibdeps, from dpkg-dev
endif()
include(CPack)
