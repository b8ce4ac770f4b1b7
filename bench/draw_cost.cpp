// vantrel_draw_cost: the processor time that drawing the viewer's frames costs on its own. It opens the window
// as the program does and draws the same frames (display(), which also advances the trail) back to back from
// GLUT's idle callback, without any wait. After a warm-up it times a number of frames and prints
//   frames <n> processor_s <s> wall_s <s>
// then exits. Usage: vantrel_draw_cost [GLUT options] [frames [period-ms]]   (default 1000 frames, no period)
// A period paces the timed frames as the program paces its own: each starts period-ms after the one before,
// sleeping until then, so that drawing starts from a pause as every paced frame of the program does.
#include <GL/glut.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "viewer/scene.h"
#include "viewer/window.h"

namespace {

constexpr int kWarmUpFrames = 100;
int timedFrames = 1000;
int periodMs = 0;
int framesDrawn = 0;
double wallStart = 0, processorStart = 0;
timespec nextStart{};

double seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void drawBackToBack() {
    if (framesDrawn == kWarmUpFrames) {
        wallStart = seconds(CLOCK_MONOTONIC);
        processorStart = seconds(CLOCK_PROCESS_CPUTIME_ID);
        clock_gettime(CLOCK_MONOTONIC, &nextStart);
    }
    if (framesDrawn == kWarmUpFrames + timedFrames) {
        std::printf("frames %d processor_s %.6f wall_s %.6f\n", timedFrames,
                    seconds(CLOCK_PROCESS_CPUTIME_ID) - processorStart, seconds(CLOCK_MONOTONIC) - wallStart);
        std::exit(0);
    }
    if (periodMs > 0 && framesDrawn >= kWarmUpFrames) {
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &nextStart, nullptr);
        nextStart.tv_nsec += periodMs * 1000000L;
        nextStart.tv_sec += nextStart.tv_nsec / 1000000000L;
        nextStart.tv_nsec %= 1000000000L;
    }
    display();
    ++framesDrawn;
}

}  // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    if (argc > 1) timedFrames = std::atoi(argv[1]);
    if (argc > 2) periodMs = std::atoi(argv[2]);
    if (timedFrames < 1 || periodMs < 0) {
        std::fprintf(stderr, "usage: vantrel_draw_cost [frames [period-ms]]\n");
        return 2;
    }
    // The program's window: double-buffered RGB, of the program's size. Its place is left to GLUT's -geometry option,
    // so that it can stand beside the program's window rather than over it (uncovering a window repaints it).
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowSize(WINDOW_WIDTH, WINDOW_HEIGHT);
    glutCreateWindow("drawing cost");
    glutDisplayFunc(display);
    glutIdleFunc(drawBackToBack);
    initGL();
    glutMainLoop();
    return 0;
}
