# Shell completions, each where its shell looks under the prefix:
# bash-completion and fish read share/ of every XDG data folder (/usr/local
# and /usr among them), zsh reads vendor-completions in /usr, where packages
# put theirs, and site-functions under any other prefix. The zsh folder is
# chosen as the files are installed, since cpack installs under a prefix of
# its own that ends in /usr.
install(FILES ${CMAKE_SOURCE_DIR}/completions/pixsling.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME pixsling)
install(FILES ${CMAKE_SOURCE_DIR}/completions/pixsling.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
install(CODE "
  if(CMAKE_INSTALL_PREFIX MATCHES \"(^|/)usr/?$\")
    set(pixsling_zsh_folder vendor-completions)
  else()
    set(pixsling_zsh_folder site-functions)
  endif()
  file(INSTALL \"${CMAKE_SOURCE_DIR}/completions/_pixsling\"
       DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/zsh/\${pixsling_zsh_folder}\")")
