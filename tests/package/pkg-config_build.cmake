# Compiles and runs EXAMPLE with only the flags that pkg-config reads from the vantrel.pc
# installed under PREFIX, the way a project without CMake would build on vantrel.
# Arguments (-D): PKG_CONFIG, CXX, PREFIX, LIBDIR, EXAMPLE, OUTPUT.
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

set(ENV{PKG_CONFIG_PATH} ${PREFIX}/${LIBDIR}/pkgconfig)
run(${PKG_CONFIG} --cflags --libs vantrel)
separate_arguments(flags UNIX_COMMAND "${out}")
run(${CXX} -std=c++17 ${EXAMPLE} ${flags} -o ${OUTPUT})
run(${OUTPUT})
