# Signs EXE in place with Authenticode (SHA-256) through OSSLSIGNCODE.
# cmake -DOSSLSIGNCODE=... -DEXE=... -DCERT=... -DKEY=... [-DPASSWORD_FILE=...]
#       [-DTIMESTAMP_URL=...] [-DDESCRIPTION=...] [-DURL=...] -P sign_exe.cmake
# The signed file is written beside EXE and then takes its name. When
# signing fails, EXE is removed: an unsigned program must not pass for a
# signed one, and the next build links it anew.
# A password is always given, an empty line for a key without one: asked
# for a key's password, osslsigncode would wait for it on the terminal (and
# it takes no empty file).
set(no_password ${EXE}.no-password)
if(NOT PASSWORD_FILE)
  set(PASSWORD_FILE ${no_password})
  file(WRITE ${PASSWORD_FILE} "\n")
endif()
set(arguments sign -h sha256 -certs ${CERT} -key ${KEY} -readpass ${PASSWORD_FILE})
if(TIMESTAMP_URL)
  list(APPEND arguments -ts ${TIMESTAMP_URL})
endif()
if(DESCRIPTION)
  list(APPEND arguments -n ${DESCRIPTION})
endif()
if(URL)
  list(APPEND arguments -i ${URL})
endif()
set(signed ${EXE}.signed)
file(REMOVE ${signed})
execute_process(COMMAND ${OSSLSIGNCODE} ${arguments} -in ${EXE} -out ${signed}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(REMOVE ${no_password})
if(NOT status EQUAL 0)
  file(REMOVE ${signed} ${EXE})
  message(FATAL_ERROR "osslsigncode could not sign ${EXE}:\n${output}")
endif()
file(RENAME ${signed} ${EXE})
