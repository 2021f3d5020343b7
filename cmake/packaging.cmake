# Install rules and packages: a .deb from the POSIX tree, a zip from the
# Windows tree. The version comes from src/app/version.h, the one place it is
# written.
include(GNUInstallDirs)

file(STRINGS ${CMAKE_SOURCE_DIR}/src/app/version.h version_line REGEX "kToolVersion\\[\\] = ")
string(REGEX REPLACE ".*\"([0-9]+)\\.([0-9]+)\".*" "\\1.\\2" PIXSLING_VERSION "${version_line}")
string(REGEX REPLACE ".*\"([0-9]+)\\.([0-9]+)\".*" "\\1" PIXSLING_VERSION_MAJOR "${version_line}")
string(REGEX REPLACE ".*\"([0-9]+)\\.([0-9]+)\".*" "\\2" PIXSLING_VERSION_MINOR "${version_line}")
if(NOT PIXSLING_VERSION MATCHES "^[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "No version found in src/app/version.h")
endif()
math(EXPR PIXSLING_VERSION_MINOR "${PIXSLING_VERSION_MINOR}")  # "05" is 5 to Windows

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

if(WIN32)
  # Pixsling.exe and a README that Notepad shows with its line breaks.
  install(TARGETS pixsling RUNTIME DESTINATION .)
  file(READ ${CMAKE_SOURCE_DIR}/README.md readme)
  string(REPLACE "\r\n" "\n" readme "${readme}")
  string(REPLACE "\n" "\r\n" readme "${readme}")
  file(WRITE ${CMAKE_BINARY_DIR}/README.txt "${readme}")
  install(FILES ${CMAKE_BINARY_DIR}/README.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "Pixsling-${PIXSLING_VERSION}-win64")

  configure_file(${CMAKE_SOURCE_DIR}/res/version.rc.in ${CMAKE_BINARY_DIR}/version.rc @ONLY)
  target_sources(pixsling PRIVATE ${CMAKE_BINARY_DIR}/version.rc)
else()
  install(TARGETS pixsling RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_SOURCE_DIR}/doc/pixsling.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_STRIP_FILES ON)
endif()

include(CPack)
