// The real program in a private X server, used as a person would: real key and mouse
// events through XTest, real screenshots compared pixel for pixel with frames that the
// scene's code draws in a window beside it.
//
// VANTREL_WINDOW_PNG=<file> makes PausesAndResumes save its first paused frame there, and
// VANTREL_HOLD_AT_MAP_MS=<milliseconds> holds the program that long (SIGSTOP) the moment its
// window becomes viewable, as a loaded machine may (viewer_driver.h).

// GoogleTest comes before the X headers, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "scene_window.h"
#include "viewer_driver.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class ViewerEndToEnd : public ::testing::Test {
protected:
    // One server and one reference window for the whole process (GLUT starts only once).
    static void SetUpTestSuite() {
        if (!server) {
            server = std::make_unique<XvfbServer>(1600, 800);
            reference = std::make_unique<ReferenceScene>();
        }
    }

    void SetUp() override {
        program = std::make_unique<ViewerProcess>();
        window = std::make_unique<ViewerWindow>(*program);
        ASSERT_TRUE(window->found()) << "no window; the program said: " << program->errorOutput();
        ASSERT_TRUE(window->drawn()) << "the window showed no frame; the program said: " << program->errorOutput();
    }

    // Waits for the picture to stand still and returns the number of frames drawn before
    // the one it shows (with the initial frequencies); -1, with a failure, if that fails.
    long stillFrame(Picture* picture = nullptr) const {
        const std::optional<Picture> still = window->stillPicture();
        if (!still) {
            ADD_FAILURE() << "the picture does not stand still";
            return -1;
        }
        if (picture != nullptr) {
            *picture = *still;
        }
        const std::optional<long> frames = reference->framesBefore(*still);
        if (!frames) {
            ADD_FAILURE() << "the picture is no frame of x = 4 cos 5t, y = 3 sin 3t";
            return -1;
        }
        return *frames;
    }

    // Presses a to pause the animation; returns the frame then shown, as stillFrame().
    long pauseAnimation(Picture* picture = nullptr) const {
        window->type(XK_a);
        return stillFrame(picture);
    }

    // Presses the key and waits for the picture to change from the one given.
    Picture afterKey(KeySym key, const Picture& before) const {
        window->type(key);
        const std::optional<Picture> after = window->pictureOtherThan(before);
        EXPECT_TRUE(after.has_value()) << "the key changed nothing";
        return after.value_or(before);
    }

    // Waits for the program to end after its window was destroyed: status 1 and the message that says why.
    void expectEndedByDestroyedWindow() const {
        const std::optional<int> status = program->waitForExit(Milliseconds(5000));
        ASSERT_TRUE(status.has_value()) << "the program kept running without its window";
        ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
        EXPECT_EQ(WEXITSTATUS(*status), 1);
        EXPECT_NE(program->errorOutput().find("the window was destroyed by another program"), std::string::npos)
            << program->errorOutput();
    }

    static std::unique_ptr<XvfbServer> server;
    static std::unique_ptr<ReferenceScene> reference;
    std::unique_ptr<ViewerProcess> program;
    std::unique_ptr<ViewerWindow> window;
};

std::unique_ptr<XvfbServer> ViewerEndToEnd::server;
std::unique_ptr<ReferenceScene> ViewerEndToEnd::reference;

TEST_F(ViewerEndToEnd, OpensItsWindowAndAnimates) {
    char* title = nullptr;
    ASSERT_TRUE(XFetchName(window->display(), window->id(), &title));
    EXPECT_STREQ(title, "Vantrel, Ver. 1, Sept 1, 2003, Dravelin");
    XFree(title);

    XWindowAttributes attributes;
    XGetWindowAttributes(window->display(), window->id(), &attributes);
    EXPECT_EQ(attributes.width, 640);
    EXPECT_EQ(attributes.height, 480);
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(window->display(), window->id(), DefaultRootWindow(window->display()), 0, 0, &x, &y, &child);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 150);

    // It animates by itself: the picture keeps changing.
    Picture picture = window->screenshot();
    for (int i = 0; i < 3; i++) {
        const std::optional<Picture> next = window->pictureOtherThan(picture);
        ASSERT_TRUE(next.has_value()) << "the picture stood still";
        picture = *next;
    }
}

TEST_F(ViewerEndToEnd, PausesAndResumes) {
    Picture paused;
    const long first = pauseAnimation(&paused);
    ASSERT_GE(first, 0);
    if (const char* file = std::getenv("VANTREL_WINDOW_PNG")) {
        EXPECT_TRUE(savePng(paused, file)) << file;
    }
    // Paused, the picture stays as it is.
    EXPECT_FALSE(window->pictureOtherThan(paused, Milliseconds(300)).has_value());

    // Resumed, it runs on from the paused frame, never faster than 50 frames a second.
    const Clock::time_point resumed = Clock::now();
    window->type(XK_a);
    ASSERT_TRUE(window->pictureOtherThan(paused).has_value()) << "a did not resume";
    std::this_thread::sleep_for(Milliseconds(500));
    window->type(XK_a);
    const std::optional<Picture> still = window->stillPicture(Milliseconds(250));
    // The last frame had been drawn when the picture first showed it, at least the quiet
    // time before now; all earlier frames of the run had ended before it began.
    const auto elapsed = std::chrono::duration_cast<Milliseconds>(Clock::now() - resumed).count() - 250;
    ASSERT_TRUE(still.has_value());
    const std::optional<long> second = reference->framesBefore(*still, 5.0, 3.0, first + 1);
    ASSERT_TRUE(second.has_value());
    // Each of those earlier frames took at least 20 ms, less a millisecond of clock
    // rounding in all (the rounding does not add up from frame to frame).
    const long frames = *second - first;
    EXPECT_GE(frames, 2);
    EXPECT_GE(elapsed, (frames - 1) * 20 - 1) << frames << " frames";
}

TEST_F(ViewerEndToEnd, WaitsWithoutUsingTheProcessor) {
    const std::int64_t second = 1000000000;  // ns
    // Animating, it sleeps between frames: drawing 50 small frames takes a fraction of a
    // second of processor time, where waiting by spinning would take all of it.
    std::int64_t before = program->processorNanoseconds();
    ASSERT_GE(before, 0) << "the program's processor-time clock cannot be read";
    std::this_thread::sleep_for(Milliseconds(1000));
    EXPECT_LE(program->processorNanoseconds() - before, second / 2);
    // Paused, it waits for events: a program polling for work would use the whole second.
    ASSERT_GE(pauseAnimation(), 0);
    before = program->processorNanoseconds();
    std::this_thread::sleep_for(Milliseconds(1000));
    EXPECT_LE(program->processorNanoseconds() - before, second / 10);
}

TEST_F(ViewerEndToEnd, SpaceDrawsOneFrame) {
    Picture picture;
    const long first = pauseAnimation(&picture);
    ASSERT_GE(first, 0);
    for (long k = first + 1; k <= first + 3; k++) {
        picture = afterKey(XK_space, picture);
        EXPECT_TRUE(picture == reference->frame(k)) << "space drew no single frame";
    }
    // Still paused.
    EXPECT_FALSE(window->pictureOtherThan(picture, Milliseconds(200)).has_value());
}

TEST_F(ViewerEndToEnd, NewFrequenciesShowFromTheNextFrame) {
    Picture picture;
    const long first = pauseAnimation(&picture);
    ASSERT_GE(first, 0);
    for (long k = first + 1; k <= first + 3; k++) {
        // r draws nothing: the next space shows the very next frame, with new frequencies.
        window->type(XK_r);
        picture = afterKey(XK_space, picture);
        int matches = 0;
        for (int x = 4; x <= 17; x++) {
            for (int y = 4; y <= 17; y++) {
                if (x != y && reference->framesBefore(picture, x, y, k, k)) {
                    matches++;
                }
            }
        }
        EXPECT_EQ(matches, 1) << "frame " << k << " is no frame of two different frequencies from 4 to 17";
    }
}

TEST_F(ViewerEndToEnd, OtherKeysAndTheMouseDoNothing) {
    Picture picture;
    const long first = pauseAnimation(&picture);
    ASSERT_GE(first, 0);

    for (KeySym key :
         {XK_b, XK_z, XK_0, XK_Return, XK_Escape, XK_Tab, XK_BackSpace, XK_F1, XK_Left, XK_KP_Enter, XK_Shift_L}) {
        window->type(key);
    }
    window->type(XK_a, {XK_Shift_L});    // A
    window->type(XK_q, {XK_Shift_R});    // Q
    window->type(XK_r, {XK_Shift_L});    // R
    window->type(XK_a, {XK_Control_L});  // the control character 1
    window->type(XK_q, {XK_Control_L});  // 17
    // Caps Lock turns a into A, which does nothing either.
    window->type(XK_Caps_Lock);
    window->type(XK_a);
    window->type(XK_Caps_Lock);

    for (unsigned button = 1; button <= 5; button++) {
        window->movePointer(100 + 50 * button, 100);
        window->buttonEvent(button, true);
        window->movePointer(120 + 50 * button, 300);  // a drag
        window->buttonEvent(button, false);
    }
    window->movePointer(600, 400);
    window->sync();

    // Events are handled in order, so once space has drawn, everything before it was
    // handled: the picture is the very next frame of the same figure, and it stays.
    EXPECT_FALSE(window->pictureOtherThan(picture, Milliseconds(300)).has_value());
    picture = afterKey(XK_space, picture);
    EXPECT_TRUE(picture == reference->frame(first + 1));
    EXPECT_FALSE(window->pictureOtherThan(picture, Milliseconds(200)).has_value());
    EXPECT_FALSE(program->waitForExit(Milliseconds(0)).has_value()) << "the program ended";
}

TEST_F(ViewerEndToEnd, RepaintShowsTheSameFrame) {
    Picture picture;
    const long first = pauseAnimation(&picture);
    ASSERT_GE(first, 0);
    EXPECT_TRUE(framedOnEverySide(picture));
    // Exposures, as when the window is uncovered, make the toolkit ask for repaints. They show
    // the paused frame again: the picture stays, and space still draws the very next frame.
    for (int i = 0; i < 3; i++) {
        XClearArea(window->display(), window->id(), 0, 0, 0, 0, True);
        window->sync();
        std::this_thread::sleep_for(Milliseconds(50));
    }
    const std::optional<Picture> still = window->stillPicture();
    ASSERT_TRUE(still.has_value());
    EXPECT_TRUE(*still == picture) << "a repaint moved the paused figure";
    EXPECT_TRUE(afterKey(XK_space, picture) == reference->frame(first + 1));
}

// The centre of the pixels of the colour, in units of the picture's width and height.
std::pair<double, double> relativeCentreOf(const Picture& picture, Rgb colour) {
    const std::optional<std::pair<double, double>> centre = centreOf(picture, colour);
    EXPECT_TRUE(centre.has_value()) << std::hex << colour;
    if (!centre) return {0, 0};
    return {centre->first / picture.width, centre->second / picture.height};
}

TEST_F(ViewerEndToEnd, ResizedWindowStretchesThePausedPicture) {
    Picture picture;
    const long first = pauseAnimation(&picture);
    ASSERT_GE(first, 0);
    const auto resizedTo = [&](int width, int height) {
        XResizeWindow(window->display(), window->id(), static_cast<unsigned>(width), static_cast<unsigned>(height));
        window->sync();
        std::optional<Picture> shown;
        for (int tries = 0; tries < 50 && (!shown || shown->width != width || shown->height != height); tries++) {
            shown = window->stillPicture();
        }
        return shown;
    };
    const std::optional<Picture> resized = resizedTo(800, 600);
    ASSERT_TRUE(resized.has_value());
    ASSERT_EQ(resized->width, 800);
    ASSERT_EQ(resized->height, 600);
    // The repaints drew the paused frame over the whole window: the ball and the trail sit
    // where they sit in the 640 x 480 picture, scaled by 5/4 (within a pixel), and the red
    // frame runs along the edge of the larger window.
    for (Rgb colour : {YELLOW, BLACK}) {
        const auto [x, y] = relativeCentreOf(*resized, colour);
        const auto [expectedX, expectedY] = relativeCentreOf(picture, colour);
        EXPECT_NEAR(x, expectedX, 1.0 / 800) << std::hex << colour;
        EXPECT_NEAR(y, expectedY, 1.0 / 600) << std::hex << colour;
    }
    EXPECT_TRUE(framedOnEverySide(*resized));

    // Back at its first size the window shows the paused picture exactly, and space draws the next frame.
    const std::optional<Picture> back = resizedTo(640, 480);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(*back == picture) << "resizing moved the paused figure";
    EXPECT_TRUE(afterKey(XK_space, picture) == reference->frame(first + 1));
}

TEST_F(ViewerEndToEnd, QuitsWithStatus255) {
    window->type(XK_q);
    const std::optional<int> status = program->waitForExit(Milliseconds(5000));
    ASSERT_TRUE(status.has_value()) << "q did not end the program";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 255);
}

// ---------------------------------------------------------------------------
// Faults: floods of input, no display, closing by the window manager or by another program
// ---------------------------------------------------------------------------

using ViewerFaults = ViewerEndToEnd;

TEST_F(ViewerFaults, KeyStormLeavesItSteppingAndQuitting) {
    Display* display = window->display();
    // Keep the server's accessibility shortcuts (five Shifts for sticky keys and the
    // like) out of the storm: they would change the keyboard, not the program.
    XkbChangeEnabledControls(display, XkbUseCoreKbd, XkbAccessXKeysMask, 0);

    int minKeycode = 0, maxKeycode = 0;
    XDisplayKeycodes(display, &minKeycode, &maxKeycode);
    const unsigned quitKey = XKeysymToKeycode(display, XK_q);
    std::vector<unsigned> modifiers;
    for (KeySym m : {XK_Shift_L, XK_Control_L, XK_Alt_L, XK_Super_L, XK_ISO_Level3_Shift, XK_Caps_Lock, XK_Num_Lock}) {
        if (const unsigned keycode = XKeysymToKeycode(display, m)) {
            modifiers.push_back(keycode);
        }
    }
    std::vector<bool> held(modifiers.size(), false);

    // Every keycode but q's, each alone or with any mix of modifiers held, and mouse
    // buttons, drags and motion, from a fixed seed so that a failure repeats.
    std::mt19937 random(20031);
    const auto below = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
    for (int event = 0; event < 5000; event++) {
        const unsigned kind = below(10);
        if (kind == 0) {
            const unsigned m = below(static_cast<unsigned>(modifiers.size()));
            held[m] = !held[m];
            window->keyEvent(modifiers[m], held[m]);
        } else if (kind == 1) {
            window->movePointer(static_cast<int>(below(640)), static_cast<int>(below(480)));
        } else if (kind == 2) {
            window->buttonEvent(1 + below(7), below(2) == 0);
        } else {
            unsigned keycode =
                static_cast<unsigned>(minKeycode) + below(static_cast<unsigned>(maxKeycode - minKeycode + 1));
            if (keycode != quitKey) {
                window->keyEvent(keycode, true);
                window->keyEvent(keycode, false);
            }
        }
        if (event % 250 == 0) {
            window->sync();
        }
    }
    for (size_t m = 0; m < modifiers.size(); m++) {
        if (held[m]) {
            window->keyEvent(modifiers[m], false);
        }
    }
    for (unsigned button = 1; button <= 7; button++) {
        window->buttonEvent(button, false);
    }
    // Caps Lock and Num Lock may have been left on; a person would switch them off.
    XkbLockModifiers(display, XkbUseCoreKbd, 0xFF, 0);
    window->sync();
    ASSERT_FALSE(program->waitForExit(Milliseconds(0)).has_value()) << "the storm ended the program";

    // Whether the storm left it animating or paused, a finds the paused state.
    std::optional<Picture> still;
    for (int attempt = 0; attempt < 10 && !still; attempt++) {
        still = window->stillPicture(Milliseconds(300), Milliseconds(600));
        if (!still) {
            window->type(XK_a);
        }
    }
    ASSERT_TRUE(still.has_value()) << "a no longer pauses";
    Picture picture = *still;
    for (int step = 0; step < 2; step++) {
        picture = afterKey(XK_space, picture);
        EXPECT_FALSE(window->pictureOtherThan(picture, Milliseconds(200)).has_value()) << "space drew more than once";
    }
    window->type(XK_q);
    const std::optional<int> status = program->waitForExit(Milliseconds(5000));
    ASSERT_TRUE(status.has_value()) << "q no longer quits";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 255);
}

class ViewerClose : public ViewerEndToEnd, public ::testing::WithParamInterface<bool> {};

TEST_P(ViewerClose, WindowManagerCloseEndsTheProgram) {
    const bool paused = GetParam();
    if (paused) {
        window->type(XK_a);
        ASSERT_TRUE(window->stillPicture().has_value());
    }
    Display* display = window->display();
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    Atom* offered = nullptr;
    int count = 0;
    ASSERT_TRUE(XGetWMProtocols(display, window->id(), &offered, &count));
    EXPECT_NE(std::find(offered, offered + count, deleteWindow), offered + count) << "WM_DELETE_WINDOW not offered";
    XFree(offered);

    // What a window manager sends when the user closes the window.
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window->id();
    close.xclient.message_type = protocols;
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(deleteWindow);
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window->id(), False, NoEventMask, &close);
    window->sync();

    const std::optional<int> status = program->waitForExit(Milliseconds(5000));
    ASSERT_TRUE(status.has_value()) << "closing the window did not end the program";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

TEST_P(ViewerClose, WindowDestroyedByAnotherProgramEndsItWithAMessage) {
    if (GetParam()) {
        window->type(XK_a);
        ASSERT_TRUE(window->stillPicture().has_value());
    }
    // What `xdotool windowclose` does: the window goes without the program being asked.
    XDestroyWindow(window->display(), window->id());
    window->sync();

    expectEndedByDestroyedWindow();
}

INSTANTIATE_TEST_SUITE_P(AnimatingOrPaused, ViewerClose, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& paused) {
                             return paused.param ? "Paused" : "Animating";
                         });

TEST_F(ViewerFaults, UnmappedWindowDestroyedWhilePausedEndsItToo) {
    window->type(XK_a);
    ASSERT_TRUE(window->stillPicture().has_value());
    Display* display = window->display();
    // Unmapped, as an iconified window is, and shown again: the program goes on.
    XUnmapWindow(display, window->id());
    window->sync();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    XMapWindow(display, window->id());
    window->sync();
    ASSERT_FALSE(program->waitForExit(Milliseconds(1500)).has_value()) << program->errorOutput();

    // Unmapped again, then destroyed: no event tells of the destruction, the program finds it out.
    XUnmapWindow(display, window->id());
    window->sync();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    XDestroyWindow(display, window->id());
    window->sync();
    expectEndedByDestroyedWindow();
}

class ViewerWithoutDisplay : public ::testing::TestWithParam<const char*> {};

TEST_P(ViewerWithoutDisplay, FailsWithTheToolkitsMessage) {
    // DISPLAY unset, or naming a server that does not exist.
    ViewerProcess program(GetParam());
    const std::optional<int> status = program.waitForExit(Milliseconds(10000));
    ASSERT_TRUE(status.has_value()) << "the program kept running";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_NE(WEXITSTATUS(*status), 0);
    EXPECT_NE(program.errorOutput().find("failed to open display"), std::string::npos) << program.errorOutput();
}

INSTANTIATE_TEST_SUITE_P(Display, ViewerWithoutDisplay, ::testing::Values("DISPLAY", "DISPLAY=:65000"),
                         [](const ::testing::TestParamInfo<const char*>& environment) {
                             return environment.index == 0 ? "Unset" : "NoServer";
                         });

}  // namespace

namespace {

// Runs the program through the shell with DISPLAY unset and the arguments (shell redirections
// included) given; returns what it wrote to standard output and its exit status.
std::pair<std::string, int> runWithoutDisplay(const std::string& arguments) {
    const std::string command = "env -u DISPLAY '" VANTREL_PROGRAM "' " + arguments;
    FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) return {"", -1};
    std::string text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
    const int status = pclose(out);
    return {text, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

}  // namespace

TEST(ViewerCommandLine, HelpAndVersionAnswerWithoutADisplay) {
    const struct {
        const char* arguments;
        std::vector<std::string> lines;
    } cases[] = {
        {"--help",
         {"Usage: vantrel [--help | --version] [GLUT options, such as -display HOST:0]\n",
          "  space  draw one frame (also while paused)\n", "  a      pause or resume the animation\n",
          "  r      choose new, different whole frequencies from 4 to 17 for the two axes\n", "  q      quit\n",
          "Exit status: 255 after q;"}},
        {"--version", {"vantrel " VANTREL_VERSION "\n"}},
        {"-display :65000 --version", {"vantrel " VANTREL_VERSION "\n"}},
    };
    for (const auto& c : cases) {
        const auto [output, status] = runWithoutDisplay(std::string(c.arguments) + " 2>/dev/null");
        EXPECT_EQ(status, 0) << c.arguments;
        for (const std::string& line : c.lines) {
            EXPECT_NE(output.find(line), std::string::npos) << c.arguments << " wrote:\n" << output;
        }
    }
    EXPECT_EQ(runWithoutDisplay("--version").first, "vantrel " VANTREL_VERSION "\n");
}

TEST(ViewerCommandLine, HelpAndVersionFailWhenStandardOutputCannotBeWritten) {
    // Standard error comes back through the pipe; standard output goes to a full device or is closed.
    const struct {
        const char* redirection;
        const char* reason;
    } outputs[] = {
        {"2>&1 >/dev/full", "No space left on device"},
        {"2>&1 >&-", "Bad file descriptor"},
    };
    for (const char* option : {"--help", "--version"}) {
        for (const auto& out : outputs) {
            const std::string arguments = std::string(option) + " " + out.redirection;
            const auto [errors, status] = runWithoutDisplay(arguments);
            EXPECT_EQ(status, 1) << arguments;
            EXPECT_EQ(errors, std::string("vantrel: cannot write to standard output: ") + out.reason + "\n")
                << arguments;
        }
    }
}

TEST(ViewerCommandLine, OtherArgumentsGoToTheToolkit) {
    const auto [output, status] = runWithoutDisplay("-display :65000 2>&1");
    EXPECT_NE(status, 0);
    EXPECT_NE(output.find("failed to open display ':65000'"), std::string::npos) << output;
}
