# Installs the build BUILD of the consumer with vantrel as its subdirectory into PREFIX: the libraries and the
# documents, which the build itself did not make (it ran without gzip) and the install makes.
# Arguments (-D): BUILD, PREFIX.
include(${CMAKE_CURRENT_LIST_DIR}/run_command.cmake)

if(EXISTS ${BUILD}/vantrel/changelog.gz)
  message(FATAL_ERROR "the build of the project made vantrel's ${BUILD}/vantrel/changelog.gz")
endif()
file(REMOVE_RECURSE ${PREFIX})
run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX})
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${PREFIX} ${PREFIX}/*)
message(STATUS "installed:\n${installed}")
foreach(file include/vantrel/geometry/vectortransformation.h share/doc/vantrel/copyright
        share/doc/vantrel/changelog.gz)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "the install lacks ${file}")
  endif()
endforeach()
run(gzip -d -c ${PREFIX}/share/doc/vantrel/changelog.gz)
if(NOT out MATCHES "^vantrel \\([0-9.]+\\) unstable; urgency=medium\n")
  message(FATAL_ERROR "share/doc/vantrel/changelog.gz is no Debian changelog of vantrel:\n${out}")
endif()
