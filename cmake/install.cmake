# Install rules and the CMake package of the two libraries, and the program when it is built.
#
#   <prefix>/include/vantrel/random/*.h, <prefix>/include/vantrel/geometry/*.h
#       The include directory is <prefix>/include/vantrel, so that the include lines
#       are the same as inside the source tree: #include "geometry/vectortransformation.h".
#   <libdir>/libvantrel_random.a, libvantrel_geometry.a
#   <libdir>/cmake/vantrel/   vantrelConfig.cmake, its version file and the exported targets
#   <libdir>/pkgconfig/vantrel.pc
#   <prefix>/bin/vantrel      the program
#   <prefix>/share/man/man1/vantrel.1.gz
#   <prefix>/share/doc/vantrel/LICENSE, copyright (the same in Debian's machine-readable form), changelog.gz
#
# <libdir> is <prefix>/lib, or lib/<multiarch triplet> where GNUInstallDirs chooses it (prefix /usr on Debian,
# as for the Debian packages).
#
# The build tree is a package too: find_package(vantrel) with vantrel_DIR set to the build
# directory uses the libraries where they were built.
#
# The files belong to the components of the two Debian packages: "program" (the program, its manual page and
# the documents of /usr/share/doc/vantrel) and "development" (the rest). Each package has its own copy of the
# copyright file and the changelog, in /usr/share/doc/<package>; those of libvantrel-dev are installed only into
# that package. LICENSE, whose text the copyright file holds, is installed by `make install` only.

include(CMakePackageConfigHelpers)

set(VANTREL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/vantrel)

set(VANTREL_DEV_PACKAGE libvantrel-dev)
set(VANTREL_MAINTAINER "The vantrel authors <authors@vantrel.invalid>")

install(TARGETS random geometry EXPORT vantrelTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        COMPONENT development)
foreach(library random geometry)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${library}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vantrel/${library}
          COMPONENT development FILES_MATCHING PATTERN "*.h")
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT licence)

# vantrel_strip_comments(<component> <installed files...>): when the install strips (CPack's does, for the
# packages), also takes out of the files the compiler's .comment and .note sections, which nothing reads, as
# Debian's own packaging does (--strip-debug alone keeps the libraries' symbols). The paths are relative to the
# prefix.
function(vantrel_strip_comments component)
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    foreach(file ${ARGN})
      execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug --remove-section=.comment --remove-section=.note
                              --enable-deterministic-archives \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${file}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()" COMPONENT ${component})
endfunction()
vantrel_strip_comments(development ${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:random>
                       ${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:geometry>)

# The documents: the manual page, with the version filled in, and the compressed copies of it and of the Debian
# changelog (made from CHANGELOG.md) that compressed_documents.cmake writes. The top-level project builds them;
# in another project's build they are made only when installing, so that its build makes nothing of vantrel's
# but the libraries and needs no gzip.
set(vantrel_compressed ${PROJECT_BINARY_DIR}/changelog.gz)
set(vantrel_documents_command ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/CHANGELOG.md
    -DOUTPUT=${PROJECT_BINARY_DIR}/changelog -DSOURCE=${PROJECT_NAME} -DMAINTAINER=${VANTREL_MAINTAINER})
set(vantrel_documents_sources ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${CMAKE_CURRENT_LIST_DIR}/debian_changelog.cmake
    ${CMAKE_CURRENT_LIST_DIR}/compressed_documents.cmake)
if(TARGET vantrel)
  configure_file(${PROJECT_SOURCE_DIR}/viewer/vantrel.1.in ${PROJECT_BINARY_DIR}/vantrel.1 @ONLY)
  list(APPEND vantrel_compressed ${PROJECT_BINARY_DIR}/vantrel.1.gz)
  list(APPEND vantrel_documents_command -DPAGE=${PROJECT_BINARY_DIR}/vantrel.1)
  list(APPEND vantrel_documents_sources ${PROJECT_BINARY_DIR}/vantrel.1)
endif()
list(APPEND vantrel_documents_command -P ${CMAKE_CURRENT_LIST_DIR}/compressed_documents.cmake)
if(PROJECT_IS_TOP_LEVEL)
  add_custom_command(OUTPUT ${vantrel_compressed} COMMAND ${vantrel_documents_command}
                     DEPENDS ${vantrel_documents_sources} VERBATIM)
  add_custom_target(vantrel_compressed_documents ALL DEPENDS ${vantrel_compressed})
else()
  # Before the rules below that install them: for the default install, and for libvantrel-dev's component.
  set(code "execute_process(COMMAND")
  foreach(argument IN LISTS vantrel_documents_command)
    string(APPEND code " [==[${argument}]==]")
  endforeach()
  string(APPEND code " COMMAND_ERROR_IS_FATAL ANY)")
  install(CODE "${code}" COMPONENT program)
  install(CODE "${code}" COMPONENT development EXCLUDE_FROM_ALL)
endif()

if(TARGET vantrel)
  install(TARGETS vantrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
  vantrel_strip_comments(program ${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:vantrel>)
  install(FILES ${PROJECT_BINARY_DIR}/vantrel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
endif()

# The copyright file in Debian's machine-readable format, its licence text that of LICENSE ("Expat" is Debian's
# name for the MIT licence).
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" copyright_notice "${licence}")
set(copyright_holders ${CMAKE_MATCH_1})
string(REGEX REPLACE "^.*\n\n(Permission)" "\\1" licence_text "${licence}")
string(STRIP "${licence_text}" licence_text)
string(REGEX REPLACE "\n\n" "\n.\n" licence_text "${licence_text}")
string(REPLACE "\n" "\n " licence_text "${licence_text}")
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/copyright CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${PROJECT_NAME}
Upstream-Contact: ${VANTREL_MAINTAINER}

Files: *
Copyright: ${copyright_holders}
License: Expat
 ${licence_text}
")
install(FILES ${PROJECT_BINARY_DIR}/copyright ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT program)
install(FILES ${PROJECT_BINARY_DIR}/copyright ${PROJECT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${VANTREL_DEV_PACKAGE} COMPONENT development EXCLUDE_FROM_ALL)

# One export set, installed for the prefix and exported for the build tree.
install(EXPORT vantrelTargets NAMESPACE vantrel:: DESTINATION ${VANTREL_CMAKE_DIR} COMPONENT development)
export(EXPORT vantrelTargets NAMESPACE vantrel:: FILE ${PROJECT_BINARY_DIR}/vantrelTargets.cmake)

# The config file only includes the targets beside it, so the same file serves both trees.
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/vantrelConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/vantrelConfig.cmake INSTALL_DESTINATION ${VANTREL_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vantrelConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/vantrelConfig.cmake ${PROJECT_BINARY_DIR}/vantrelConfigVersion.cmake
        DESTINATION ${VANTREL_CMAKE_DIR} COMPONENT development)

# pkg-config: the prefix as the path from the .pc file's directory back to it, so that an installed tree can be
# moved; or, for the Debian packages (cmake/debian-package.cmake), the install prefix itself, as Debian's own files
# name it, so that pkg-config knows /usr/lib/<triplet> for the system's directory and leaves it out.
option(VANTREL_PC_RELOCATABLE "vantrel.pc finds the prefix from where it lies (off: it names the install prefix)" ON)
if(VANTREL_PC_RELOCATABLE)
  file(RELATIVE_PATH VANTREL_PC_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
  string(REGEX REPLACE "/$" "" VANTREL_PC_PREFIX "\${pcfiledir}/${VANTREL_PC_PREFIX}")
else()
  set(VANTREL_PC_PREFIX ${CMAKE_INSTALL_PREFIX})
endif()
# Code built against a portable build must see VANTREL_PORTABLE as the libraries did, and code for 32-bit x86 must
# compute with SSE2 as they do.
set(VANTREL_PC_CFLAGS "")
if(VANTREL_PORTABLE)
  string(APPEND VANTREL_PC_CFLAGS " -DVANTREL_PORTABLE")
endif()
foreach(option IN LISTS VANTREL_ARITHMETIC_OPTIONS)
  string(APPEND VANTREL_PC_CFLAGS " ${option}")
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/vantrel.pc.in ${PROJECT_BINARY_DIR}/vantrel.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vantrel.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

# The Debian packages that `make package` writes, vantrel_<version>_<architecture>.deb (the component "program")
# and libvantrel-dev_<version>_<architecture>.deb ("development"), installed under /usr. The program's
# dependencies on shared libraries come from dpkg-shlibdeps; CPack strips the program.
if(PROJECT_IS_TOP_LEVEL)
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
  set(CPACK_PACKAGE_VENDOR "the vantrel authors")
  set(CPACK_PACKAGE_CONTACT ${VANTREL_MAINTAINER})
  set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL development)
  if(TARGET vantrel)
    list(APPEND CPACK_COMPONENTS_ALL program)
  endif()
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SOURCE ${PROJECT_NAME})
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VANTREL_MAINTAINER})
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

  set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME ${PROJECT_NAME})
  set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION graphics)
  set(CPACK_DEBIAN_PROGRAM_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PROGRAM_DESCRIPTION "animated closed curve with a trail and a ball, in an OpenGL window
vantrel opens one GLUT window and animates the closed curve x = 4 cos(5t),
y = 3 sin(3t) in it: a black trail of the 80 most recent points with a yellow
ball at its head, inside a red frame. Keys draw single frames, pause and
resume the animation, choose new frequencies for the two axes and quit.")

  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME ${VANTREL_DEV_PACKAGE})
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_MULTIARCH same)
  set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "repeatable random generator and 2D/3D geometry library (static)
Two static C++17 libraries with their headers, found by CMake as the package
vantrel (targets vantrel::random and vantrel::geometry) and by pkg-config as
vantrel. cRandomSource is a fast, repeatable 32-bit linear congruential
generator with integer, real, sign, coin, disc, ball, circle and sphere draws,
not for anything that needs unpredictability. The geometry library has 2D and
3D vectors, axis-angle rotations, homogeneous 3 x 3 and 4 x 4 matrices, planes
and their plain-text stream form, with the same bits in every build.")
  include(CPack)
endif()
