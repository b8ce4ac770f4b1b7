# Cross-compiling for Linux on 64-bit RISC-V with Debian's g++-riscv64-linux-gnu; see cross-linux-gnu.cmake.
set(VANTREL_CROSS_PROCESSOR riscv64)
set(VANTREL_CROSS_TRIPLE riscv64-linux-gnu)
set(VANTREL_CROSS_QEMU riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
