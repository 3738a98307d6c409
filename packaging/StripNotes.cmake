# Runs in CPack's staging tree after the install (CPACK_PRE_BUILD_SCRIPTS): drops the compiler's
# .comment and .note sections from the binaries and libraries as Debian's own packages do
# (dh_strip).
file(GLOB_RECURSE binaries "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/*"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/lib/*.so")
foreach(binary IN LISTS binaries)
  execute_process(COMMAND "${CPACK_STRIP_COMMAND}" --remove-section=.comment --remove-section=.note
                          "${binary}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
