# Cross-compiling for Linux with Debian's GNU cross compilers (g++-<triple>), for the determinism matrix.
# The toolchain files beside this one set VANTREL_CROSS_PROCESSOR, VANTREL_CROSS_TRIPLE and VANTREL_CROSS_QEMU
# (the name of qemu-user's program for the processor) and include it.
# Programs are linked statically, so that qemu-user runs them without the target's shared libraries, and
# ctest runs them under qemu-<processor>.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${VANTREL_CROSS_PROCESSOR})
set(CMAKE_CXX_COMPILER ${VANTREL_CROSS_TRIPLE}-g++)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${VANTREL_CROSS_QEMU})
# Headers and libraries come from the target's own tree only; programs from this machine.
set(CMAKE_FIND_ROOT_PATH /usr/${VANTREL_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
