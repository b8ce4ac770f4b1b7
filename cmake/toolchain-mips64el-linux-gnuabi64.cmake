# Cross-compiling for Linux on 64-bit little-endian MIPS (mips64el, n64) with Debian's g++-mips64el-linux-gnuabi64;
# see cross-linux-gnu.cmake.
set(VANTREL_CROSS_PROCESSOR mips64)
set(VANTREL_CROSS_TRIPLE mips64el-linux-gnuabi64)
set(VANTREL_CROSS_QEMU mips64el)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
