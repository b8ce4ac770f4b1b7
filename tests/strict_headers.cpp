// The public headers as a user's strict build compiles them: the tests build this file with -Wall -Wextra
// -Wpedantic -Wshadow -Wconversion -Werror, once with the SSE2 forms of the inline kernels and once with the plain
// ones, so that any warning the headers give fails the build (g++ in the default build, clang++ in the sanitizer
// build). Warnings in inline code come from its definitions, which every file that includes the headers compiles.
#include "geometry/quaternion.h"
#include "geometry/vectortransformation.h"
#include "random/randomsource.h"
