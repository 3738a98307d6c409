# CPack's DEB generator: one binary package, its Depends computed from the shared libraries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavlor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tavlor developers")
set(CPACK_PACKAGE_CONTACT "${TAVLOR_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "process logging and setpoint control with one AD/DA card")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tavlor reads the sixteen analog inputs of an AD/DA card, turns each reading
into a unit value by a linear function per channel, shows the values live and
writes them to plain-text log files. Its analog output follows a setpoint
schedule, the Masterfile, through a proportional law. Without hardware it runs
on a simulated card with a heated vessel.
The package grants no hardware privilege: tavlor(1) says how an administrator
lets a group use the real card.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TAVLOR_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The windows are drawn in Liberation Sans, which no library pulls in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-liberation2)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_STRIP_COMMAND ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/StripNotes.cmake)
include(CPack)
