# Cross-compiling for WebAssembly with Debian's emscripten, for the determinism matrix; ctest runs the programs
# under node. Two things of emscripten 3.1.6 are set here rather than left to its own platform file:
# - the emulator: node with --no-experimental-fetch, as the program's loader otherwise reads the .wasm file through
#   node's fetch (node 18 and later), which cannot read a file path; emcmake would add
#   --experimental-wasm-threads, which node 20 rejects;
# - NODE_PATH with Debian's node modules for the compiler's own JavaScript tools (acorn, from -O2), which a node
#   other than Debian's does not look in. The linker, which runs them, is started through env for that.
set(VANTREL_EMSCRIPTEN_ROOT /usr/share/emscripten CACHE PATH "Where emscripten is installed")
find_program(VANTREL_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VANTREL_NODE} --no-experimental-fetch)
set(CMAKE_CXX_LINKER_LAUNCHER env "NODE_PATH=/usr/share/nodejs:$ENV{NODE_PATH}")
include(${VANTREL_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)
