# Initial cache (cmake -C) of the build that the Debian packages are made from, by `make package` and by the
# package test: a Release build of the libraries and the program under /usr, where GNUInstallDirs puts the
# libraries, the CMake package and vantrel.pc in Debian's multiarch directory lib/<triplet>, vantrel.pc naming the
# prefix /usr as Debian's own files do; and the flags Debian builds its packages with, from dpkg-buildflags with
# every hardening feature on (fortify, stack protector, relro, bindnow). Their -g is left out: the packages carry
# no debugging information.
set(CMAKE_BUILD_TYPE Release CACHE STRING "")
set(CMAKE_INSTALL_PREFIX /usr CACHE PATH "")
set(VANTREL_BUILD_TESTS OFF CACHE BOOL "")
set(VANTREL_BUILD_BENCH OFF CACHE BOOL "")
set(VANTREL_BUILD_EXAMPLES OFF CACHE BOOL "")
set(VANTREL_PC_RELOCATABLE OFF CACHE BOOL "")

foreach(flags CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(COMMAND env DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP=-g
                          dpkg-buildflags --get ${flags}
                  WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR}/.. OUTPUT_VARIABLE ${flags}
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${flags} failed; it comes with the Debian package dpkg-dev")
  endif()
endforeach()
set(CMAKE_CXX_FLAGS "${CXXFLAGS} ${CPPFLAGS}" CACHE STRING "")
set(CMAKE_EXE_LINKER_FLAGS "${LDFLAGS}" CACHE STRING "")
