#include "viewer_driver.h"

#include "scene_window.h"
#include "viewer/scene.h"
#include "viewer/window.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void pause(Milliseconds duration) { std::this_thread::sleep_for(duration); }

// The hold that VANTREL_HOLD_AT_MAP_MS asks for; zero when it is unset.
Milliseconds holdAtMap() {
    const char* text = std::getenv("VANTREL_HOLD_AT_MAP_MS");
    if (text == nullptr || *text == '\0') return Milliseconds(0);
    char* end = nullptr;
    const long milliseconds = std::strtol(text, &end, 10);
    if (*end != '\0' || milliseconds < 0) {
        throw std::invalid_argument(std::string("VANTREL_HOLD_AT_MAP_MS is no number of milliseconds: ") + text);
    }
    return Milliseconds(milliseconds);
}

// Waits up to the timeout for an event on the connection, then drops every event queued.
void awaitEvents(Display* display, Milliseconds timeout) {
    if (XPending(display) == 0) {
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(timeout.count()));
    }
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// ViewerProcess
// ---------------------------------------------------------------------------

ViewerProcess::ViewerProcess(const std::string& environment) {
    // mkstemp() overwrites the X's in place, so the name must be a writable array and is copied to
    // errorFile only afterwards.
    char name[] = "/tmp/vantrel-stderr-XXXXXX";
    const int errorFd = mkstemp(name);
    errorFile = name;
    processId = fork();
    if (processId == 0) {
        // Runs in the child, so the test's own environment stays as it is. "DISPLAY=:65000" splits
        // at index 7 into DISPLAY and :65000; "DISPLAY" alone has no equals sign and is unset; an
        // empty string changes nothing.
        const size_t equals = environment.find('=');
        if (equals != std::string::npos) {
            setenv(environment.substr(0, equals).c_str(), environment.substr(equals + 1).c_str(), 1);
        } else if (!environment.empty()) {
            unsetenv(environment.c_str());
        }
        const int nullFd = open("/dev/null", O_WRONLY);
        dup2(nullFd, STDOUT_FILENO);
        dup2(errorFd, STDERR_FILENO);
        execl(VANTREL_PROGRAM, "vantrel", static_cast<char*>(nullptr));
        // Reached only if execl() fails. _exit() skips the exit handlers and stdio buffers copied
        // from the test process, which exit() would run and flush a second time.
        _exit(127);
    }
    // The child holds its own copy of the descriptor; errorOutput() opens the file again by name.
    close(errorFd);
}

ViewerProcess::~ViewerProcess() {
    // After the hold, so that its SIGCONT cannot reach another process given the same id.
    if (release.joinable()) release.join();
    if (processId > 0 && !ended) {
        kill(processId, SIGKILL);
        waitpid(processId, nullptr, 0);
    }
    unlink(errorFile.c_str());
}

std::optional<int> ViewerProcess::waitForExit(Milliseconds timeout) {
    const Clock::time_point end = Clock::now() + timeout;
    while (!ended) {
        int status = 0;
        // WNOHANG makes waitpid() return 0 while the child runs. The check comes before the
        // deadline, so a timeout of 0 still looks once. The status can be collected a single time:
        // later calls find ended set and return nothing.
        if (waitpid(processId, &status, WNOHANG) == processId) {
            ended = true;
            return status;
        }
        if (Clock::now() > end) {
            return std::nullopt;
        }
        pause(Milliseconds(10));
    }
    return std::nullopt;
}

std::string ViewerProcess::errorOutput() const {
    std::ifstream in(errorFile);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::int64_t ViewerProcess::processorNanoseconds() const {
    clockid_t clock;
    timespec t{};
    if (clock_getcpuclockid(processId, &clock) != 0 || clock_gettime(clock, &t) != 0) return -1;
    // Widening the seconds first makes the multiplication 64-bit even where time_t is narrower.
    return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

void ViewerProcess::holdFor(Milliseconds duration) {
    if (release.joinable()) return;
    kill(processId, SIGSTOP);
    release = std::thread([pid = processId, duration] {
        pause(duration);
        kill(pid, SIGCONT);
    });
}

// ---------------------------------------------------------------------------
// ViewerWindow
// ---------------------------------------------------------------------------

ViewerWindow::ViewerWindow(ViewerProcess& program, Milliseconds timeout) {
    const Milliseconds hold = holdAtMap();
    connection = XOpenDisplay(nullptr);
    if (connection == nullptr) {
        return;
    }
    // Told of every window mapped on the screen, the search runs again as soon as the program's window shows.
    const Window screen = DefaultRootWindow(connection);
    XSelectInput(connection, screen, SubstructureNotifyMask);
    const Clock::time_point end = Clock::now() + timeout;
    while (window == 0 && Clock::now() < end) {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        XQueryTree(connection, screen, &root, &parent, &children, &count);
        for (unsigned i = 0; i < count; i++) {
            char* title = nullptr;
            XWindowAttributes attributes;
            if (XFetchName(connection, children[i], &title) && std::strcmp(title, WINDOW_TITLE) == 0 &&
                XGetWindowAttributes(connection, children[i], &attributes) && attributes.map_state == IsViewable) {
                window = children[i];
            }
            XFree(title);
        }
        XFree(children);
        if (window == 0) {
            awaitEvents(connection, Milliseconds(20));
        }
    }
    XSelectInput(connection, screen, NoEventMask);
    awaitEvents(connection, Milliseconds(0));
    if (window != 0 && hold > Milliseconds(0)) {
        program.holdFor(hold);
    }
    if (window != 0) {
        // There is no window manager: give the window the keyboard and put the pointer on it.
        XSetInputFocus(connection, window, RevertToPointerRoot, CurrentTime);
        XWarpPointer(connection, None, window, 0, 0, 0, 0, 320, 240);
        sync();
    }
    // Until the program has drawn, its window is black, and it stays black for as long as a program held up
    // before its first frame is held: a test would take that still picture for the program's. So the first
    // frame itself is waited for, not the mapping.
    while (window != 0 && !firstFrame && Clock::now() < end) {
        const Picture picture = screenshot();
        firstFrame = centreOf(picture, YELLOW).has_value() && framedOnEverySide(picture);
        if (!firstFrame) {
            pause(Milliseconds(10));
        }
    }
}

ViewerWindow::~ViewerWindow() {
    if (connection != nullptr) {
        XCloseDisplay(connection);
    }
}

Picture ViewerWindow::screenshot() const { return captureWindow(connection, window); }

std::optional<Picture> ViewerWindow::stillPicture(Milliseconds quiet, Milliseconds timeout) const {
    const Clock::time_point end = Clock::now() + timeout;
    Picture last = screenshot();
    // Start of the current quiet stretch; each changed screenshot moves it forward. With quiet at
    // 250 ms, a change seen at 100 ms means the picture is returned at 350 ms at the earliest, so
    // the timeout has to be longer than the quiet time.
    Clock::time_point since = Clock::now();
    while (Clock::now() < end) {
        pause(Milliseconds(20));
        Picture now = screenshot();
        if (now != last) {
            last = std::move(now);
            since = Clock::now();
        } else if (Clock::now() - since >= quiet) {
            return last;
        }
    }
    return std::nullopt;
}

std::optional<Picture> ViewerWindow::pictureOtherThan(const Picture& before, Milliseconds timeout) const {
    const Clock::time_point end = Clock::now() + timeout;
    while (Clock::now() < end) {
        Picture now = screenshot();
        if (now != before) {
            return now;
        }
        pause(Milliseconds(10));
    }
    return std::nullopt;
}

void ViewerWindow::type(KeySym key, std::initializer_list<KeySym> modifiers) const {
    for (KeySym modifier : modifiers) {
        keyEvent(XKeysymToKeycode(connection, modifier), true);
    }
    keyEvent(XKeysymToKeycode(connection, key), true);
    keyEvent(XKeysymToKeycode(connection, key), false);
    // Modifiers are released in reverse order, after the key itself, so that they are all still
    // down for both its press and its release.
    for (auto m = std::rbegin(modifiers); m != std::rend(modifiers); ++m) {
        keyEvent(XKeysymToKeycode(connection, *m), false);
    }
    sync();
}

void ViewerWindow::keyEvent(unsigned keycode, bool press) const {
    XTestFakeKeyEvent(connection, keycode, press ? True : False, CurrentTime);
}

void ViewerWindow::movePointer(int x, int y) const {
    int rootX = 0, rootY = 0;
    Window child;
    // XTest takes positions relative to the root window, so the point is translated first; screen
    // -1 stands for the one the pointer is on.
    XTranslateCoordinates(connection, window, DefaultRootWindow(connection), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(connection, -1, rootX, rootY, CurrentTime);
}

void ViewerWindow::buttonEvent(unsigned button, bool press) const {
    XTestFakeButtonEvent(connection, button, press ? True : False, CurrentTime);
}

void ViewerWindow::sync() const { XSync(connection, False); }

// ---------------------------------------------------------------------------
// ReferenceScene
// ---------------------------------------------------------------------------

namespace {

// trailStart after the given number of frames, summed step by step as display() does.
double trailStartAfter(long frames) {
    // Kept between calls and extended on demand: starts[k] is the sum after k steps. Repeated
    // addition rounds differently from frames * timeStep, and a different last bit could change a
    // pixel and spoil the exact comparison.
    static std::vector<double> starts{0.0};
    while (static_cast<long>(starts.size()) <= frames) {
        starts.push_back(starts.back() + timeStep);
    }
    return starts[frames];
}

}  // namespace

// Beside the program's window, so that neither covers the other.
ReferenceScene::ReferenceScene() { openSceneWindow(920, 0); }

Picture ReferenceScene::frame(long frames, double x, double y) {
    // Setting all three globals before each drawing makes the result independent of which frames
    // were drawn earlier.
    trailStart = trailStartAfter(frames);
    xFrequency = x;
    yFrequency = y;
    display();
    return sceneWindowPicture();
}

std::optional<long> ReferenceScene::framesBefore(const Picture& picture, double x, double y, long first, long last) {
    // Only frames whose ball lies where the picture's yellow pixels are get drawn and compared.
    const std::optional<std::pair<double, double>> ball = centreOf(picture, YELLOW);
    if (!ball || picture.width != WINDOW_WIDTH || picture.height != WINDOW_HEIGHT) {
        return std::nullopt;
    }
    // Turns pixels into scene units at 80 pixels each: column 400 becomes 5 - halfWidth. Rows
    // count downwards while y grows upwards, hence the reversed subtraction.
    const double ballX = ball->first / 80.0 - halfWidth, ballY = halfHeight - ball->second / 80.0;
    for (long k = first; k <= last; k++) {
        // Parameter of the trail's last point, trailLength - 1 steps after its first, where the
        // ball is expected. The cheap distance test on it comes first, so frame() draws just the
        // few candidates near the ball; the lowest matching k is returned.
        const double head = trailStartAfter(k) + (trailLength - 1) * timeStep;
        // The ball may be cut by the window's edge, which moves the centre of its visible part.
        if (std::hypot(halfWidth * std::cos(x * head) - ballX, halfHeight * std::sin(y * head) - ballY) < 0.3 &&
            frame(k, x, y) == picture) {
            return k;
        }
    }
    return std::nullopt;
}
