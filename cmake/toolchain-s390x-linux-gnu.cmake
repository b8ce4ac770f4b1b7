# Cross-compiling for Linux on IBM Z (s390x, big-endian) with Debian's g++-s390x-linux-gnu; see
# cross-linux-gnu.cmake.
set(VANTREL_CROSS_PROCESSOR s390x)
set(VANTREL_CROSS_TRIPLE s390x-linux-gnu)
set(VANTREL_CROSS_QEMU s390x)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
