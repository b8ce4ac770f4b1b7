# Makes the Debian package of the build tree BINARY with CPack in OUTPUT, checks its list of files and unpacks
# it into OUTPUT/root, where the consumer tests then find vantrel under OUTPUT/root/usr.
# Arguments (-D): BINARY, OUTPUT, VERSION, PROGRAM (ON when the program was built).
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${status}):\n${out}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${OUTPUT})
run(cpack --config ${BINARY}/CPackConfig.cmake -B ${OUTPUT})
file(GLOB packages ${OUTPUT}/vantrel_${VERSION}_*.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "CPack wrote no single vantrel_${VERSION}_<architecture>.deb in ${OUTPUT}")
endif()

run(dpkg-deb --contents ${packages})
message(STATUS "${packages}:\n${out}")
set(expected include/vantrel/random/randomsource.h include/vantrel/geometry/vectortransformation.h
             lib/libvantrel_random.a lib/libvantrel_geometry.a lib/cmake/vantrel/vantrelConfig.cmake
             lib/cmake/vantrel/vantrelConfigVersion.cmake lib/cmake/vantrel/vantrelTargets.cmake
             lib/pkgconfig/vantrel.pc share/doc/vantrel/LICENSE)
if(PROGRAM)
  list(APPEND expected bin/vantrel)
endif()
foreach(file ${expected})
  if(NOT out MATCHES " \\./usr/${file}\n")
    message(FATAL_ERROR "the package lacks /usr/${file}")
  endif()
endforeach()

run(dpkg-deb --field ${packages} Package Version Depends)
message(STATUS "${out}")
if(NOT out MATCHES "Package: vantrel\nVersion: ${VERSION}\n")
  message(FATAL_ERROR "the package's name or version is not vantrel ${VERSION}")
endif()

run(dpkg-deb --extract ${packages} ${OUTPUT}/root)
