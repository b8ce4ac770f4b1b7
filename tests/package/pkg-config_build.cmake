# Compiles and runs EXAMPLE with only the flags that pkg-config reads from the vantrel.pc
# installed under PREFIX, the way a project without CMake would build on vantrel.
# With ROOT, the files are those of the Debian package, unpacked into ROOT: its vantrel.pc names the prefix
# PREFIX itself, and pkg-config leaves the library directory out of --libs, as the system's directory it is once
# the package is installed. The example is then built against ROOT, as pkg-config does for a system root.
# Arguments (-D): PKG_CONFIG, CXX, PREFIX, LIBDIR, ROOT (may be empty), EXAMPLE, OUTPUT.
if(NOT PKG_CONFIG)
  message(FATAL_ERROR "pkg-config not found")
endif()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  message(STATUS "${ARGN}\n${out}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status})")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

set(ENV{PKG_CONFIG_PATH} ${ROOT}${PREFIX}/${LIBDIR}/pkgconfig)
if(ROOT)
  file(STRINGS ${ROOT}${PREFIX}/${LIBDIR}/pkgconfig/vantrel.pc prefix REGEX "^prefix=")
  if(NOT prefix STREQUAL "prefix=${PREFIX}")
    message(FATAL_ERROR "the package's vantrel.pc says ${prefix}, not prefix=${PREFIX}")
  endif()
  run(${PKG_CONFIG} --libs vantrel)
  if(NOT out MATCHES "^-lvantrel_geometry -lvantrel_random *
$")
    message(FATAL_ERROR "pkg-config --libs vantrel does not leave out the system's library directory")
  endif()
  set(ENV{PKG_CONFIG_SYSROOT_DIR} ${ROOT})
endif()
run(${PKG_CONFIG} --cflags --libs vantrel)
separate_arguments(flags UNIX_COMMAND "${out}")
run(${CXX} -std=c++17 ${EXAMPLE} ${flags} -o ${OUTPUT})
run(${OUTPUT})
