# Run by cpack once it has made the zip (CPACK_POST_BUILD_SCRIPTS): writes
# winget's three manifests and Scoop's into manifests/ beside the zip, from
# the templates in res/, the version and the zip's SHA-256.
list(FILTER CPACK_PACKAGE_FILES INCLUDE REGEX "\\.zip$")
list(LENGTH CPACK_PACKAGE_FILES zip_count)
if(NOT zip_count EQUAL 1)
  message(FATAL_ERROR "want one zip to write manifests for, have: ${CPACK_PACKAGE_FILES}")
endif()
# The zip is still in cpack's staging folder; it is then moved, unchanged,
# into the package folder, where the manifests go.
set(zip ${CPACK_PACKAGE_FILES})
set(out ${CPACK_PACKAGE_DIRECTORY}/manifests)
file(REMOVE_RECURSE ${out})

file(SHA256 ${zip} PIXSLING_ZIP_SHA256)
string(TOUPPER ${PIXSLING_ZIP_SHA256} PIXSLING_ZIP_SHA256_UPPER)
set(PIXSLING_VERSION ${CPACK_PACKAGE_VERSION})
set(PIXSLING_ZIP_FOLDER ${CPACK_PACKAGE_FILE_NAME})
set(PIXSLING_DOWNLOAD_URL "${CPACK_PIXSLING_DOWNLOAD_URL}")
set(PIXSLING_DOWNLOAD_FOLDER "${CPACK_PIXSLING_DOWNLOAD_FOLDER}")
string(REPLACE "$version" "${PIXSLING_VERSION}" PIXSLING_ZIP_URL "${PIXSLING_DOWNLOAD_URL}")
set(PIXSLING_HOMEPAGE "${CPACK_PACKAGE_HOMEPAGE_URL}")
set(PIXSLING_PUBLISHER "${CPACK_PIXSLING_PUBLISHER}")
set(PIXSLING_COPYRIGHT "${CPACK_PIXSLING_COPYRIGHT}")
# One line each: the summary as a sentence, the description's lines joined.
set(PIXSLING_SUMMARY "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}")
string(SUBSTRING "${PIXSLING_SUMMARY}" 0 1 first)
string(SUBSTRING "${PIXSLING_SUMMARY}" 1 -1 rest)
string(TOUPPER "${first}" first)
set(PIXSLING_SUMMARY "${first}${rest}")
string(REPLACE "\n" " " PIXSLING_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
string(STRIP "${PIXSLING_DESCRIPTION}" PIXSLING_DESCRIPTION)
# The texts stand between double quotes, in YAML and JSON alike, which
# escape a quote and a backslash the same way.
foreach(text PIXSLING_SUMMARY PIXSLING_DESCRIPTION PIXSLING_PUBLISHER PIXSLING_COPYRIGHT)
  string(REPLACE "\\" "\\\\" ${text} "${${text}}")
  string(REPLACE "\"" "\\\"" ${text} "${${text}}")
endforeach()

set(templates ${CPACK_PIXSLING_SOURCE_DIR}/res)
set(winget ${out}/winget/Pixsling.Pixsling/${PIXSLING_VERSION})
configure_file(${templates}/winget/version.yaml.in ${winget}/Pixsling.Pixsling.yaml @ONLY)
configure_file(${templates}/winget/installer.yaml.in ${winget}/Pixsling.Pixsling.installer.yaml @ONLY)
configure_file(${templates}/winget/locale.yaml.in ${winget}/Pixsling.Pixsling.locale.en-US.yaml @ONLY)
configure_file(${templates}/scoop/pixsling.json.in ${out}/scoop/pixsling.json @ONLY)
message(STATUS "Manifests for winget and Scoop written to ${out}")
