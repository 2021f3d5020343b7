# Signs Pixsling.exe with Authenticode, through osslsigncode, each time it is
# linked, when a certificate and its key are given. Neither is ever kept in
# the source tree, nor is a password: a key that has one is read with its
# password from a file named here, never from the command line or the cache.
set(PIXSLING_SIGNING_CERT "" CACHE FILEPATH
    "Authenticode certificate (PEM or DER, with its chain) to sign Pixsling.exe with")
set(PIXSLING_SIGNING_KEY "" CACHE FILEPATH "The certificate's private key")
set(PIXSLING_SIGNING_PASSWORD_FILE "" CACHE FILEPATH "A file holding the key's password, if it has one")
set(PIXSLING_SIGNING_TIMESTAMP_URL "" CACHE STRING "A time-stamping server to countersign with, if any")

if(PIXSLING_SIGNING_CERT OR PIXSLING_SIGNING_KEY)
  if(NOT PIXSLING_SIGNING_CERT OR NOT PIXSLING_SIGNING_KEY)
    message(FATAL_ERROR "Signing needs both PIXSLING_SIGNING_CERT and PIXSLING_SIGNING_KEY")
  endif()
  find_program(OSSLSIGNCODE_PROGRAM osslsigncode REQUIRED)
  # A new certificate, key or password, or a new signing step, signs the
  # program anew: it is linked again.
  set_property(TARGET pixsling APPEND PROPERTY LINK_DEPENDS ${PIXSLING_SIGNING_CERT} ${PIXSLING_SIGNING_KEY}
               ${PIXSLING_SIGNING_PASSWORD_FILE} ${CMAKE_SOURCE_DIR}/cmake/sign_exe.cmake)
  add_custom_command(TARGET pixsling POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DOSSLSIGNCODE=${OSSLSIGNCODE_PROGRAM} -DEXE=$<TARGET_FILE:pixsling>
            -DCERT=${PIXSLING_SIGNING_CERT} -DKEY=${PIXSLING_SIGNING_KEY}
            -DPASSWORD_FILE=${PIXSLING_SIGNING_PASSWORD_FILE}
            -DTIMESTAMP_URL=${PIXSLING_SIGNING_TIMESTAMP_URL}
            -DDESCRIPTION=Pixsling -DURL=${CPACK_PACKAGE_HOMEPAGE_URL}
            -P ${CMAKE_SOURCE_DIR}/cmake/sign_exe.cmake
    COMMENT "Signing Pixsling.exe" VERBATIM)
endif()
