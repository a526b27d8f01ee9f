# make deb: a Debian package made with CPack from a build configured for the
# prefix /usr, with the frei0r plug-ins in /usr/lib/frei0r-1, the folder that
# ffmpeg, melt and GStreamer search system-wide. It holds what make install
# installs: the program, the module, the host libraries, the plug-ins, the
# sample library, the manual page, the completion and the files for writing
# a host. Its dependencies are computed from the libraries by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vokflag)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "VokFlag developers")
set(CPACK_PACKAGE_CONTACT "VokFlag developers <vokflag@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "flag caption module for titling hosts, with vokflag and frei0r plug-ins")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "A flag caption object that paints a flag picture, flat or as a waving cloth, into video frames, with its\n"
    "flag library and editing dialogs; the command-line host vokflag; frei0r plug-ins for ffmpeg, melt and\n"
    "GStreamer; a sample flag library; headers, a CMake package and a pkg-config file for writing hosts.")
# The package carries no debugging information (the build keeps it).
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Our own libraries live in the package's lib folder; dpkg-shlibdeps finds
# them there instead of asking for a package that provides them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
# The plug-ins' folder is absolute (it need not lie under the prefix), so
# the package is staged through DESTDIR.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
include(CPack)
