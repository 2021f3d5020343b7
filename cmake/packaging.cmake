# Install rules and packages: a .deb from the POSIX tree, a zip from the
# Windows tree. The version comes from src/version.h, the one place it is
# written.
include(GNUInstallDirs)

file(STRINGS ${CMAKE_SOURCE_DIR}/src/version.h version_line REGEX "#define PIXSLING_VERSION ")
string(REGEX REPLACE ".*\"([0-9]+)\\.([0-9]+)\".*" "\\1.\\2" PIXSLING_VERSION "${version_line}")
string(REGEX REPLACE ".*\"([0-9]+)\\.([0-9]+)\".*" "\\1" PIXSLING_VERSION_MAJOR "${version_line}")
string(REGEX REPLACE ".*\"([0-9]+)\\.([0-9]+)\".*" "\\2" PIXSLING_VERSION_MINOR "${version_line}")
if(NOT PIXSLING_VERSION MATCHES "^[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "No version found in src/version.h")
endif()
math(EXPR PIXSLING_VERSION_MINOR "${PIXSLING_VERSION_MINOR}")  # "05" is 5 to Windows

# The copyright line, as LICENSE writes it, for every place that shows it
# (the .deb's copyright file, the Windows version block, the manifests).
file(READ ${CMAKE_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" PIXSLING_COPYRIGHT_LINE "${licence}")
set(PIXSLING_COPYRIGHT_HOLDER "${CMAKE_MATCH_1}")
if(PIXSLING_COPYRIGHT_HOLDER STREQUAL "")
  message(FATAL_ERROR "LICENSE has no copyright line")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)

set(CPACK_PACKAGE_NAME pixsling)
set(CPACK_PACKAGE_VERSION ${PIXSLING_VERSION})
set(CPACK_PACKAGE_VENDOR "Pixsling")
set(CPACK_PACKAGE_CONTACT "Pixsling maintainers <pixsling@example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://pixsling.example.org/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn an image file into an HTML page that carries it inline")
set(CPACK_PACKAGE_DESCRIPTION
    "Pixsling writes a minimal HTML page whose img element holds a whole image\n"
    "file as a Base64 data: URI, wrapped at a chosen width, to a file or to\n"
    "standard output. Run without arguments it shows a paged help screen.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")

# A text file as Notepad shows it, with CR LF line ends.
function(pixsling_windows_text source name)
  file(READ ${source} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${CMAKE_BINARY_DIR}/${name} "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()

if(WIN32)
  # Pixsling.exe, the README, the licence and the PowerShell completer.
  install(TARGETS pixsling RUNTIME DESTINATION .)
  pixsling_windows_text(${CMAKE_SOURCE_DIR}/README.md README.txt)
  pixsling_windows_text(${CMAKE_SOURCE_DIR}/LICENSE LICENSE.txt)
  pixsling_windows_text(${CMAKE_SOURCE_DIR}/completions/pixsling_completion.ps1 pixsling_completion.ps1)
  install(FILES ${CMAKE_BINARY_DIR}/README.txt ${CMAKE_BINARY_DIR}/LICENSE.txt
                ${CMAKE_BINARY_DIR}/pixsling_completion.ps1 DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "Pixsling-${PIXSLING_VERSION}-win64")
  include(cmake/package_manifests.cmake)
  include(cmake/signing.cmake)

  configure_file(${CMAKE_SOURCE_DIR}/res/version.rc.in ${CMAKE_BINARY_DIR}/version.rc @ONLY)
  target_sources(pixsling PRIVATE ${CMAKE_BINARY_DIR}/version.rc)
else()
  include(cmake/debian_docs.cmake)
  install(TARGETS pixsling RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PIXSLING_MANUAL_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${CMAKE_SOURCE_DIR}/README.md ${PIXSLING_COPYRIGHT} ${PIXSLING_CHANGELOG_GZ}
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  include(cmake/shell_completions.cmake)
  if(PIXSLING_LINKED_STATIC)
    install(FILES ${CMAKE_SOURCE_DIR}/doc/debian/lintian-overrides
            DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME pixsling)
  endif()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # A static program depends on no shared library: there is nothing for
  # dpkg-shlibdeps to find.
  if(NOT PIXSLING_LINKED_STATIC)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  endif()
  set(CPACK_STRIP_FILES ON)
endif()

include(CPack)
