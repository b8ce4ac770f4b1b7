# Cross-compiling for Linux on 64-bit ARM with Debian's g++-aarch64-linux-gnu; see cross-linux-gnu.cmake.
set(VANTREL_CROSS_PROCESSOR aarch64)
set(VANTREL_CROSS_TRIPLE aarch64-linux-gnu)
set(VANTREL_CROSS_QEMU aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
