# Install rules and the CMake package of the two libraries, and the program when it is built.
#
#   <prefix>/include/vantrel/random/*.h, <prefix>/include/vantrel/geometry/*.h
#       The include directory is <prefix>/include/vantrel, so that the include lines
#       are the same as inside the source tree: #include "geometry/vectortransformation.h".
#   <prefix>/lib/libvantrel_random.a, libvantrel_geometry.a
#   <prefix>/lib/cmake/vantrel/   vantrelConfig.cmake, its version file and the exported targets
#   <prefix>/lib/pkgconfig/vantrel.pc
#   <prefix>/bin/vantrel          the program
#   <prefix>/share/doc/vantrel/LICENSE
#
# The build tree is a package too: find_package(vantrel) with vantrel_DIR set to the build
# directory uses the libraries where they were built.

include(CMakePackageConfigHelpers)

set(VANTREL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/vantrel)

install(TARGETS random geometry EXPORT vantrelTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
foreach(library random geometry)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${library}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vantrel/${library}
          FILES_MATCHING PATTERN "*.h")
endforeach()
if(TARGET vantrel)
  install(TARGETS vantrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

# One export set, installed for the prefix and exported for the build tree.
install(EXPORT vantrelTargets NAMESPACE vantrel:: DESTINATION ${VANTREL_CMAKE_DIR})
export(EXPORT vantrelTargets NAMESPACE vantrel:: FILE ${PROJECT_BINARY_DIR}/vantrelTargets.cmake)

# The config file only includes the targets beside it, so the same file serves both trees.
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/vantrelConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/vantrelConfig.cmake INSTALL_DESTINATION ${VANTREL_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vantrelConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/vantrelConfig.cmake ${PROJECT_BINARY_DIR}/vantrelConfigVersion.cmake
        DESTINATION ${VANTREL_CMAKE_DIR})

# pkg-config: the path from the .pc file's directory back to the prefix.
file(RELATIVE_PATH VANTREL_PC_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" VANTREL_PC_PREFIX "${VANTREL_PC_PREFIX}")
# Code built against a portable build must see VANTREL_PORTABLE as the libraries did.
set(VANTREL_PC_DEFINITIONS "")
if(VANTREL_PORTABLE)
  set(VANTREL_PC_DEFINITIONS " -DVANTREL_PORTABLE")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/vantrel.pc.in ${PROJECT_BINARY_DIR}/vantrel.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vantrel.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The Debian package that `make package` writes, vantrel_<version>_<architecture>.deb: everything above,
# installed under /usr. Its dependencies on the program's shared libraries come from dpkg-shlibdeps.
if(PROJECT_IS_TOP_LEVEL)
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME vantrel)
  set(CPACK_PACKAGE_VENDOR "the vantrel authors")
  set(CPACK_PACKAGE_CONTACT "the vantrel authors")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
      "Curve animation program, repeatable random generator and 2D/3D geometry library")
  set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  include(CPack)
endif()
