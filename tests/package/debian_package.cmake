# Makes the Debian packages as `make package` does: builds SOURCE in OUTPUT/build with the settings of
# cmake/debian-package.cmake and runs CPack there. Checks each package's list of files and its fields, runs
# lintian on both, which must report no tag at all, information tags included (so an unstripped program, missing
# hardening flags or a malformed changelog fail), and unpacks both into OUTPUT/root, where the consumer and
# manual page tests then find vantrel under OUTPUT/root/usr.
# Arguments (-D): SOURCE, OUTPUT, VERSION, GENERATOR, MAKE_PROGRAM, CXX, WERROR, MULTIARCH (the triplet of
# Debian's library directory), PROGRAM (ON when the program is built).
include(${CMAKE_CURRENT_LIST_DIR}/run_command.cmake)

file(REMOVE_RECURSE ${OUTPUT})
run(${CMAKE_COMMAND} -S ${SOURCE} -B ${OUTPUT}/build -G ${GENERATOR} -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}
    -DCMAKE_CXX_COMPILER=${CXX} -C ${SOURCE}/cmake/debian-package.cmake -DVANTREL_WERROR=${WERROR})
run(${CMAKE_COMMAND} --build ${OUTPUT}/build)
run(cpack --config ${OUTPUT}/build/CPackConfig.cmake -B ${OUTPUT})

set(doc share/doc/libvantrel-dev)
set(lib lib/${MULTIARCH})
set(libvantrel-dev_files include/vantrel/random/randomsource.h include/vantrel/geometry/vectortransformation.h
    include/vantrel/geometry/detail/vectortransformation_helpers.h
    include/vantrel/geometry/detail/vectortransformation_simd.h
    ${lib}/libvantrel_random.a ${lib}/libvantrel_geometry.a ${lib}/cmake/vantrel/vantrelConfig.cmake
    ${lib}/cmake/vantrel/vantrelConfigVersion.cmake ${lib}/cmake/vantrel/vantrelTargets.cmake
    ${lib}/pkgconfig/vantrel.pc ${doc}/copyright ${doc}/changelog.gz)
set(vantrel_files bin/vantrel share/man/man1/vantrel.1.gz share/doc/vantrel/copyright share/doc/vantrel/changelog.gz)
set(packages libvantrel-dev)
if(PROGRAM)
  list(APPEND packages vantrel)
endif()

set(debs)
foreach(package ${packages})
  file(GLOB deb ${OUTPUT}/${package}_${VERSION}_*.deb)
  list(LENGTH deb count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "CPack wrote no single ${package}_${VERSION}_<architecture>.deb in ${OUTPUT}")
  endif()
  list(APPEND debs ${deb})

  run(dpkg-deb --contents ${deb})
  message(STATUS "${deb}:\n${out}")
  foreach(file ${${package}_files})
    if(NOT out MATCHES " \\./usr/${file}\n")
      message(FATAL_ERROR "${package} lacks /usr/${file}")
    endif()
  endforeach()

  run(dpkg-deb --field ${deb} Package Version Maintainer Description)
  message(STATUS "${out}")
  if(NOT out MATCHES "^Package: ${package}\nVersion: ${VERSION}\nMaintainer: [^<\n]+ <[^@>]+@[^>]+>\n")
    message(FATAL_ERROR "${package}: the name, the version or the Maintainer's name and address are wrong")
  endif()
  run(dpkg-deb --extract ${deb} ${OUTPUT}/root)
endforeach()

execute_process(COMMAND lintian --display-info ${debs} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "lintian --display-info:\n${out}${err}")
if(NOT status EQUAL 0 OR out MATCHES "(^|\n)[EWI]: ")
  message(FATAL_ERROR "lintian found fault with the packages (${status})")
endif()
