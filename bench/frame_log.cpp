// libvantrel_frame_log.so: preloaded into the real program (LD_PRELOAD) by scripts/bench-viewer, so that the
// frames can be timed without the program knowing. It stands in for glClear, the first call of every frame, and
// for glutSwapBuffers, its last: it notes the wall-clock time at which each frame starts and at which its swap
// returns, with the processor time the whole process has used by then. When the process ends it writes them to
// the file named by VANTREL_FRAME_LOG, one frame a line: "<start ns> <swap ns> <processor ns>".
#include <GL/gl.h>
#include <dlfcn.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

struct Frame {
    int64_t startNs;
    int64_t swapNs;
    int64_t processorNs;
};

// A fixed table, so that no allocation or destructor takes part: 2^18 frames are 87 minutes at 50 a second.
constexpr size_t kMaxFrames = size_t{1} << 18;
Frame frames[kMaxFrames];
size_t frameCount = 0;
int64_t frameStartNs = 0;  // of the frame being drawn

int64_t nanoseconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

// Runs when the program exits (its q key calls exit), after its own exit handlers.
__attribute__((destructor)) void writeLog() {
    const char* path = std::getenv("VANTREL_FRAME_LOG");
    if (path == nullptr) return;
    std::FILE* out = std::fopen(path, "w");
    if (out == nullptr) return;
    for (size_t i = 0; i < frameCount; ++i) {
        std::fprintf(out, "%lld %lld %lld\n", static_cast<long long>(frames[i].startNs),
                     static_cast<long long>(frames[i].swapNs), static_cast<long long>(frames[i].processorNs));
    }
    std::fclose(out);
}

}  // namespace

extern "C" void glClear(GLbitfield mask) {
    using ClearFunction = void (*)(GLbitfield);
    static const auto realClear = reinterpret_cast<ClearFunction>(dlsym(RTLD_NEXT, "glClear"));
    frameStartNs = nanoseconds(CLOCK_REALTIME);
    realClear(mask);
}

extern "C" void glutSwapBuffers() {
    using SwapFunction = void (*)();
    static const auto realSwap = reinterpret_cast<SwapFunction>(dlsym(RTLD_NEXT, "glutSwapBuffers"));
    realSwap();
    if (frameCount < kMaxFrames)
        frames[frameCount++] = {frameStartNs, nanoseconds(CLOCK_REALTIME), nanoseconds(CLOCK_PROCESS_CPUTIME_ID)};
}
