# Cross-compiling for Linux on 32-bit x86 (i686) with Debian's g++-i686-linux-gnu; see cross-linux-gnu.cmake. The
# compiler's default arithmetic is x87; the libraries and whatever links them get SSE2 arithmetic from
# vantrel_add_library.cmake, not from this file.
set(VANTREL_CROSS_PROCESSOR i686)
set(VANTREL_CROSS_TRIPLE i686-linux-gnu)
set(VANTREL_CROSS_QEMU i386)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
