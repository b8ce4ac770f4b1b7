# What the project's libraries share, in one place: the warning options of every target of the project, the
# options that keep the libraries' results the same whatever flags a build adds, and vantrel_add_library().

include(CheckCXXSourceCompiles)

# Warnings for the project's own targets; PRIVATE everywhere, so that users' builds are not affected.
set(VANTREL_WARNING_OPTIONS -Wall -Wextra -Wshadow $<$<BOOL:${VANTREL_WERROR}>:-Werror>)

# Options that keep the libraries' results the same in every build. They are PRIVATE options of the library
# targets, so they come after CMAKE_CXX_FLAGS and the build type's flags on the command line and win over them:
# - no fused multiply-add may change a rounding, and fast-math in the user's flags changes nothing;
# - g++'s vectorisers (on from -O2 in g++ 12) are off: those of g++ 12 drop the rounding of a double to float
#   between two operations in double, and fuse multiplications and additions despite -ffp-contract=off, for
#   instance in the rigid inverse, the rotations and the plain matrix products at -O3 or with -march=native.
#   clang++ has not been seen doing either.
# -ffp-contract=off comes first: clang++'s -fno-fast-math turns a -ffp-contract=fast before it into "on", and warns
# that it overrides the user's option; after "off" it keeps "off" and says nothing.
set(VANTREL_EXACT_OPTIONS -ffp-contract=off -fno-fast-math
                          $<$<CXX_COMPILER_ID:GNU>:-fno-tree-loop-vectorize -fno-tree-slp-vectorize>)

# 32-bit x86 computes with the x87 unit by default, whose 80-bit registers carry intermediates in more precision
# than double and round them twice; the libraries and every target that links them compute with SSE2 instead, as
# x86-64 does. The options are PUBLIC, so that they reach the inline operations of the headers, which are compiled
# with the user's options: through the targets of this build, the exported and installed CMake package, and
# vantrel.pc. The check asks the compiler itself, so that -m32 in CMAKE_CXX_FLAGS counts too.
function(vantrel_check_x86_32)
  # Compiled only, not linked: the question is the compiler's, and the answer needs no run-time library. Quiet, as
  # "Failed", the answer everywhere but on 32-bit x86, would read as a fault.
  set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles("#ifndef __i386__\n#error not 32-bit x86\n#endif\nint main() { return 0; }"
                            VANTREL_TARGET_X86_32)
endfunction()
vantrel_check_x86_32()
set(VANTREL_ARITHMETIC_OPTIONS "")
if(VANTREL_TARGET_X86_32)
  set(VANTREL_ARITHMETIC_OPTIONS -msse2 -mfpmath=sse)
endif()

# vantrel_add_library(<name> <sources...>)
# The static library <name> of this project, also known as vantrel::<name>, in the file libvantrel_<name>.a,
# compiled with the exact options and the warnings, its headers included by their path from the source root, and
# with the arithmetic options for it and for every target that links it.
# With VANTREL_PORTABLE on, the library and every target that uses it get the plain forms instead of the SSE2 ones.
function(vantrel_add_library name)
  add_library(${name} STATIC ${ARGN})
  add_library(vantrel::${name} ALIAS ${name})
  # "geometry/...h" from the source root; installed, that root is include/vantrel.
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
                                            $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/vantrel>)
  # A prefixed file name, so that the installed library cannot clash with another one.
  set_target_properties(${name} PROPERTIES OUTPUT_NAME vantrel_${name})
  target_compile_features(${name} PUBLIC cxx_std_17)
  # The warnings as options rather than through the vantrel_warnings target: even a PRIVATE link of a static
  # library is recorded in its interface, and the exported package would then need vantrel_warnings too.
  target_compile_options(${name} PRIVATE ${VANTREL_EXACT_OPTIONS} ${VANTREL_WARNING_OPTIONS}
                                 PUBLIC ${VANTREL_ARITHMETIC_OPTIONS})
  if(VANTREL_PORTABLE)
    target_compile_definitions(${name} PUBLIC VANTREL_PORTABLE)
  endif()
endfunction()
