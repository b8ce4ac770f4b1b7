// vantrel: a GLUT window animating the closed curve x = 4·cos(5t), y = 3·sin(3t).
//
// A red frame marks the world rectangle [-4, 4] x [-3, 3]. The newest stretch of the
// curve is drawn as a black trail of 80 points, 0.02 apart in t, with a yellow ball at
// its head; every frame moves the trail on by one step, at most 50 frames a second.
//
// Keys:
//   space   draw one frame (also while paused)
//   a       pause or resume the animation
//   r       new random frequencies: two different whole numbers from 4 to 17
//   q       quit, with exit status -1 (255)
// Every other key does nothing, upper case included. GLUT hands over characters, not
// keys, so with Caps Lock on the a key arrives as 'A' and is ignored. The mouse is ignored.
// Closing the window through the window manager is left to GLUT, which ends the program
// with status 0; a window destroyed by another program ends it with status 1.
//
// `vantrel --help` and `vantrel --version` answer on standard output and open no window;
// every other argument goes to GLUT (-display, for one).

#include "random/randomsource.h"
#include "viewer/clock.h"
#include "viewer/scene.h"
#include "viewer/window.h"
#include "viewer/window_watch.h"

#include <GL/glut.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// ---------------------------------------------------------------------------
// Window and generator
// ---------------------------------------------------------------------------

const int WINDOW_X = 100;  // screen position of the window's top-left corner
const int WINDOW_Y = 150;

// Chooses the frequencies for r; seeded from the calendar time during static
// initialisation, so every run shows other figures.
cRandomSource randomSource;

// ---------------------------------------------------------------------------
// Frame pacing
// ---------------------------------------------------------------------------
//
// A frame lasts max(drawing time, frameDelay): the deadline is taken before drawing, so
// the drawing counts towards the delay and a slow frame is followed by no wait at all.
// The idle callback sleeps until the deadline rather than spinning on the clock, so the
// processor is free in between; events that arrive meanwhile are handled by GLUT as soon
// as the callback returns, between two frames.
//
// While paused, no idle callback is registered at all: GLUT then blocks waiting for the
// next event instead of calling an idle callback in a tight loop. The a key registers it
// again, so the callback only ever runs while the animation does.

void idle() {
    const int64_t deadline = static_cast<int64_t>(frameDelay * 1000) + elapsedMilliseconds();
    display();
    sleepUntilMilliseconds(deadline);
}

// Registers the idle callback exactly while the animation runs.
void followAnimationSwitch() { glutIdleFunc(animating != 0 ? idle : nullptr); }

// ---------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------

void keyboard(unsigned char key, int, int) {
    switch (key) {
        case ' ':
            display();
            break;
        case 'a':
            animating ^= 1;
            followAnimationSwitch();
            break;
        case 'q':
            std::exit(-1);
        case 'r':
            // Two different whole frequencies from 4 to 17. The trail goes on from where it
            // is, and the new figure shows from the next frame on.
            xFrequency = randomSource.randomIntInRange(2, 15) + 2;
            yFrequency = xFrequency;
            while (yFrequency == xFrequency) {
                yFrequency = randomSource.randomIntInRange(2, 15) + 2;
            }
            break;
        default:
            break;
    }
}

void mouse(int, int, int, int) {}

void motion(int, int) {}

// ---------------------------------------------------------------------------
// Command line
// ---------------------------------------------------------------------------

const char* const USAGE =
    "Usage: vantrel [--help | --version] [GLUT options, such as -display HOST:0]\n"
    "\n"
    "Animates the closed curve x = 4 cos(5t), y = 3 sin(3t) in a window: a black trail of\n"
    "80 points with a yellow ball at its head, inside a red frame.\n"
    "\n"
    "Keys, in the window:\n"
    "  space  draw one frame (also while paused)\n"
    "  a      pause or resume the animation\n"
    "  r      choose new, different whole frequencies from 4 to 17 for the two axes\n"
    "  q      quit\n"
    "Every other key, upper case included, and the mouse do nothing.\n"
    "\n"
    "Exit status: 255 after q; 0 when the window is closed through the window manager;\n"
    "1 when another program destroys the window or no display can be opened.\n"
    "--help and --version print this text or the version, open no window and exit with 0,\n"
    "or with 1 when standard output cannot be written.\n";

const char* const VERSION_LINE = "vantrel " VANTREL_VERSION "\n";

// Writes the text to standard output and flushes it, so that a write that fails (a full disk,
// a closed descriptor) shows here and not unnoticed at exit; the exit status to end with.
int answerOnStandardOutput(const char* text) {
    if (std::fputs(text, stdout) == EOF || std::fflush(stdout) == EOF) {
        std::fprintf(stderr, "vantrel: cannot write to standard output: %s\n", std::strerror(errno));
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}

// Answers --help or --version, whichever comes first, on standard output and returns the exit
// status to end with; nothing when neither is given.
std::optional<int> answerOption(int argc, char** argv) {
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--help") == 0) {
            return answerOnStandardOutput(USAGE);
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            return answerOnStandardOutput(VERSION_LINE);
        }
    }
    return std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------------------
// Main
// ---------------------------------------------------------------------------

int main(int argc, char** argv) {
    if (const std::optional<int> status = answerOption(argc, argv)) {
        return *status;
    }
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowSize(WINDOW_WIDTH, WINDOW_HEIGHT);
    glutInitWindowPosition(WINDOW_X, WINDOW_Y);
    glutCreateWindow(WINDOW_TITLE);
    endWhenWindowIsDestroyed();

    glutDisplayFunc(repaint);
    glutKeyboardFunc(keyboard);
    glutMouseFunc(mouse);
    glutMotionFunc(motion);
    followAnimationSwitch();

    initGL();
    glutMainLoop();
    return 0;
}
