# Cross-compiling for Linux on 32-bit ARM with hardware floating point (armhf) with Debian's
# g++-arm-linux-gnueabihf; see cross-linux-gnu.cmake.
set(VANTREL_CROSS_PROCESSOR arm)
set(VANTREL_CROSS_TRIPLE arm-linux-gnueabihf)
set(VANTREL_CROSS_QEMU arm)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
