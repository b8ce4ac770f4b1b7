# Cross-compiling for Linux on 64-bit little-endian POWER (ppc64el) with Debian's g++-powerpc64le-linux-gnu; see
# cross-linux-gnu.cmake.
set(VANTREL_CROSS_PROCESSOR ppc64le)
set(VANTREL_CROSS_TRIPLE powerpc64le-linux-gnu)
set(VANTREL_CROSS_QEMU ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
