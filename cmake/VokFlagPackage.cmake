# What a host of its own needs to load the module and call CVokFlagObj,
# installed beside the libraries: the headers (the framework stand-in, the
# host libraries' interfaces, the caption documents' library and the
# module's exports, in the folders they are included from), a CMake package
# (find_package(VokFlag) gives VokFlag::VokFlag) and a pkg-config file
# (vokflag). Both find everything relative to where they are installed, so
# a prefix may be moved (or staged under DESTDIR) as a whole.

set(VOK_HEADER_DIR ${CMAKE_INSTALL_INCLUDEDIR}/vokflag)
# The screen driver's own headers are not for hosts.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/platform/ DESTINATION ${VOK_HEADER_DIR}/platform FILES_MATCHING PATTERN "*.h"
        PATTERN gtk EXCLUDE)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/hostapi/ DESTINATION ${VOK_HEADER_DIR}/hostapi FILES_MATCHING PATTERN "*.h")
install(FILES ${CMAKE_SOURCE_DIR}/module/VokFlagExports.h ${CMAKE_SOURCE_DIR}/module/VokFlagApi.h
        DESTINATION ${VOK_HEADER_DIR}/module)
install(FILES ${CMAKE_SOURCE_DIR}/flag/VokFlagObj.h DESTINATION ${VOK_HEADER_DIR}/flag)
install(FILES ${CMAKE_SOURCE_DIR}/hostlibs/VokDocument/VokDocument.h DESTINATION ${VOK_HEADER_DIR}/hostlibs/VokDocument)

include(CMakePackageConfigHelpers)
# Both files reach the prefix by going up from where they are installed.
set(VOK_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/VokFlag)
set(VOK_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH VOK_CMAKE_PACKAGE_TO_PREFIX ${CMAKE_INSTALL_PREFIX}/${VOK_CMAKE_PACKAGE_DIR} ${CMAKE_INSTALL_PREFIX})
file(RELATIVE_PATH VOK_PKGCONFIG_TO_PREFIX ${CMAKE_INSTALL_PREFIX}/${VOK_PKGCONFIG_DIR} ${CMAKE_INSTALL_PREFIX})
set(VOK_PACKAGE_BUILD ${CMAKE_BINARY_DIR}/package)
configure_file(${CMAKE_CURRENT_LIST_DIR}/VokFlagConfig.cmake.in ${VOK_PACKAGE_BUILD}/VokFlagConfig.cmake @ONLY)
write_basic_package_version_file(${VOK_PACKAGE_BUILD}/VokFlagConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${VOK_PACKAGE_BUILD}/VokFlagConfig.cmake ${VOK_PACKAGE_BUILD}/VokFlagConfigVersion.cmake
        DESTINATION ${VOK_CMAKE_PACKAGE_DIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/vokflag.pc.in ${VOK_PACKAGE_BUILD}/vokflag.pc @ONLY)
install(FILES ${VOK_PACKAGE_BUILD}/vokflag.pc DESTINATION ${VOK_PKGCONFIG_DIR})
