# The files Debian asks of a package beside the program: the licence as a
# machine-readable copyright file, the changelog and the manual page, both
# compressed as gzip -9n makes them (no name or time stamp inside, so the
# package comes out the same from the same sources).

# The copyright file, made from LICENSE: its holder from the copyright line,
# and the licence's text from its first paragraph of terms on, one space in,
# with " ." for a blank line.
# (packaging.cmake has read LICENSE and its holder.)
string(FIND "${licence}" "Permission is hereby granted" terms_start)
if(terms_start LESS 0)
  message(FATAL_ERROR "LICENSE has no terms")
endif()
string(SUBSTRING "${licence}" ${terms_start} -1 terms)
string(STRIP "${terms}" terms)
string(REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REPLACE "\n" "\n " PIXSLING_LICENSE_TEXT " ${terms}")
set(PIXSLING_COPYRIGHT ${CMAKE_BINARY_DIR}/copyright)
configure_file(${CMAKE_SOURCE_DIR}/doc/debian/copyright.in ${PIXSLING_COPYRIGHT} @ONLY)

# Copies `source` into the build tree as `name` and compresses it to
# `name`.gz, which it gives in `out`.
find_program(GZIP_PROGRAM gzip REQUIRED)
function(pixsling_gzip source name out)
  set(plain ${CMAKE_BINARY_DIR}/docs/${name})
  add_custom_command(OUTPUT ${plain}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/${source} ${plain}
    COMMAND ${GZIP_PROGRAM} -9nf ${plain}
    DEPENDS ${CMAKE_SOURCE_DIR}/${source} VERBATIM)
  set(${out} ${plain}.gz PARENT_SCOPE)
endfunction()

pixsling_gzip(doc/pixsling.1 pixsling.1 PIXSLING_MANUAL_GZ)
# changelog.gz is the name Debian gives the changelog of a package that is
# its own upstream.
pixsling_gzip(doc/debian/changelog changelog PIXSLING_CHANGELOG_GZ)
add_custom_target(compressed_docs ALL DEPENDS ${PIXSLING_MANUAL_GZ} ${PIXSLING_CHANGELOG_GZ})
