# Packs the source tree SOURCE into the archive ARCHIVE, as a release download would hold it:
# everything but the git metadata, editor caches and build directories (BINARY among them).
file(GLOB entries LIST_DIRECTORIES true RELATIVE ${SOURCE} ${SOURCE}/*)
set(kept)
foreach(entry ${entries})
  get_filename_component(path ${SOURCE}/${entry} REALPATH)
  get_filename_component(binary ${BINARY} REALPATH)
  if(NOT entry MATCHES "^(\\.git|\\.cache|build.*)$" AND NOT path STREQUAL binary)
    list(APPEND kept ${entry})
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar czf ${ARCHIVE} -- ${kept} WORKING_DIRECTORY ${SOURCE}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "could not pack ${SOURCE} into ${ARCHIVE}")
endif()
