# The manifests that winget and Scoop install the zip from, written by
# cmake/write_package_manifests.cmake once cpack has made the zip: they carry
# its SHA-256. They land in manifests/ beside the zip. The zip is published
# at PIXSLING_DOWNLOAD_URL, in which $version stands for the version.
set(PIXSLING_DOWNLOAD_URL "https://pixsling.example.org/download/$version/Pixsling-$version-win64.zip"
    CACHE STRING "Where each version's Windows zip is published; $version stands for the version")
string(FIND "${PIXSLING_DOWNLOAD_URL}" "$version" version_place)
# Written into YAML and JSON as it is: no quote, backslash or white space.
if(NOT PIXSLING_DOWNLOAD_URL MATCHES "^https://[^/ \t\r\n\"'\\]+/[^ \t\r\n\"'\\]*$" OR version_place LESS 0)
  message(FATAL_ERROR "PIXSLING_DOWNLOAD_URL must be an https address holding $version, "
                      "without quotes, backslashes or spaces")
endif()
# The page Scoop reads for new versions: the address up to the version.
string(SUBSTRING "${PIXSLING_DOWNLOAD_URL}" 0 ${version_place} download_folder)
string(FIND "${download_folder}" "/" last_slash REVERSE)
math(EXPR last_slash "${last_slash} + 1")
string(SUBSTRING "${download_folder}" 0 ${last_slash} download_folder)
string(REGEX REPLACE "^[0-9, -]+" "" publisher "${PIXSLING_COPYRIGHT_HOLDER}")
# cpack hands the script every CPACK_ variable.
set(CPACK_PIXSLING_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CPACK_PIXSLING_DOWNLOAD_URL "${PIXSLING_DOWNLOAD_URL}")
set(CPACK_PIXSLING_COPYRIGHT "${PIXSLING_COPYRIGHT_LINE}")
set(CPACK_PIXSLING_DOWNLOAD_FOLDER "${download_folder}")
set(CPACK_PIXSLING_PUBLISHER "${publisher}")
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/write_package_manifests.cmake)
