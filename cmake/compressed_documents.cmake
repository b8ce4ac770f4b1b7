# Writes the compressed documents as Debian installs them: OUTPUT.gz, the Debian changelog made from INPUT
# (CHANGELOG.md) by debian_changelog.cmake, and PAGE.gz, the manual page's, when PAGE is given. gzip -9n: -n
# leaves out the name and the time, so the same text gives the same file.
# Arguments (-D): those of debian_changelog.cmake (INPUT, OUTPUT, SOURCE, MAINTAINER), and PAGE.
include(${CMAKE_CURRENT_LIST_DIR}/debian_changelog.cmake)
foreach(file ${OUTPUT} ${PAGE})
  execute_process(COMMAND gzip -9 -n -k -f ${file} RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip -9 -n -k -f ${file} failed (${status}): ${errors}"
                        "The documents are compressed by gzip (Debian's package gzip).")
  endif()
endforeach()
