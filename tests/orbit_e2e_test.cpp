// The orbit example in a private X server, used as a person would: real drags and keys through
// XTest, real screenshots. Where its two balls show is checked against where the geometry
// library's own camera and quaternions put them: the ball's point of the curve, turned by the
// turn a drag must give, seen by the same lookAt and perspective, projected with
// transformProjected and mapped to the window's pixels.
//
// ORBIT_WINDOW_PNG=<file> makes DragsTurnTheViewAsAnArcball save the picture after its first drag there.

// GoogleTest comes before the X headers, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "geometry/quaternion.h"
#include "geometry/vectortransformation.h"
#include "x11_support.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

const char* const TITLE = "vantrel orbit";
const int WIDTH = 640, HEIGHT = 480;
constexpr Rgb BLUE = 0x0000FF;
const double PI = 3.14159265358979323846;

// ---------------------------------------------------------------------------
// Where the balls must show
// ---------------------------------------------------------------------------

// The program's camera: its eye 14 in front of the origin, a vertical field of 45 degrees, and the
// depths 4 to 24 that hold the scene.
const cMatrix3 VIEW = cMatrix3::lookAt(cVector3(0, 0, 14), cVector3::ZERO, cVector3::UNIT_Y);
const cMatrix3 PROJECTION = cMatrix3::perspective(static_cast<float>(PI / 4), float(WIDTH) / HEIGHT, 4, 24);
// The balls' parameters on the curve.
const double YELLOW_T = 0, BLUE_T = PI / 8;

using Pixel = std::pair<double, double>;

// The window pixel (from the top-left corner, in pixels) at which the point of the curve at t shows,
// the scene turned by q.
Pixel expectedPixel(const cQuaternion& q, double t) {
    const cVector3 point(static_cast<float>(4 * std::cos(5 * t)), static_cast<float>(3 * std::sin(3 * t)),
                         static_cast<float>(2 * std::sin(4 * t)));
    const cVector3 device = PROJECTION.transformProjected(VIEW * cMatrix3::rotation(q) * point);
    return {(device.x() + 1) / 2 * WIDTH, (1 - device.y()) / 2 * HEIGHT};
}

double distance(const Pixel& a, const Pixel& b) { return std::hypot(a.first - b.first, a.second - b.second); }

// How far a drawn ball's centre may lie from its point's projection: the sphere's outline is a polygon
// of 16 corners, rasterised to whole pixels.
const double CENTRE_TOLERANCE = 0.5;  // pixels; the centres seen lie within 0.06 of their points

// Whether both balls show where the turn q puts them.
::testing::AssertionResult ballsWhereTurned(const Picture& picture, const cQuaternion& q) {
    for (const auto& [colour, t] : {std::pair<Rgb, double>{YELLOW, YELLOW_T}, {BLUE, BLUE_T}}) {
        const std::optional<Pixel> shown = centreOf(picture, colour);
        const Pixel expected = expectedPixel(q, t);
        if (!shown) return ::testing::AssertionFailure() << "no ball of colour " << std::hex << colour;
        if (distance(*shown, expected) > CENTRE_TOLERANCE) {
            return ::testing::AssertionFailure()
                   << "the ball of colour " << std::hex << colour << std::dec << " shows at (" << shown->first << ", "
                   << shown->second << "), not at (" << expected.first << ", " << expected.second << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------------------
// The program and its window
// ---------------------------------------------------------------------------

// A started orbit process, killed when the object goes if it still runs.
class OrbitProcess {
public:
    OrbitProcess() {
        char name[] = "/tmp/orbit-stderr-XXXXXX";
        const int errorFd = mkstemp(name);
        errorFile = name;
        pid = fork();
        if (pid == 0) {
            dup2(errorFd, STDERR_FILENO);
            execl(ORBIT_PROGRAM, "orbit", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(errorFd);
    }
    ~OrbitProcess() {
        if (pid > 0 && !ended) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        unlink(errorFile.c_str());
    }
    OrbitProcess(const OrbitProcess&) = delete;
    OrbitProcess& operator=(const OrbitProcess&) = delete;

    // The raw wait status once the process has ended within the time given; nothing otherwise.
    std::optional<int> waitForExit(Milliseconds timeout) {
        const Clock::time_point end = Clock::now() + timeout;
        while (!ended) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                ended = true;
                return status;
            }
            if (Clock::now() > end) break;
            std::this_thread::sleep_for(Milliseconds(10));
        }
        return std::nullopt;
    }

    // What the program wrote to its standard error so far.
    std::string errorOutput() const {
        std::ifstream in(errorFile);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    pid_t pid = -1;
    bool ended = false;
    std::string errorFile;
};

// Asking for the picture of a window that is not mapped yet is an error of the X protocol; it only
// means that there is no picture yet.
int ignoreError(Display*, XErrorEvent*) { return 0; }

// A connection to $DISPLAY with the program's window, once it has drawn its first frame.
class OrbitWindow {
public:
    explicit OrbitWindow(Milliseconds timeout = Milliseconds(10000)) {
        connection = XOpenDisplay(nullptr);
        if (connection == nullptr) return;
        XSetErrorHandler(ignoreError);
        // The window exists before it shows anything: the first frame is there once both balls are.
        const Clock::time_point end = Clock::now() + timeout;
        Window candidate = 0;
        while (Clock::now() < end) {
            if (candidate == 0) candidate = titled(TITLE);
            if (candidate != 0) {
                const Picture picture = captureWindow(connection, candidate);
                if (centreOf(picture, YELLOW) && centreOf(picture, BLUE)) {
                    window = candidate;
                    break;
                }
            }
            std::this_thread::sleep_for(Milliseconds(20));
        }
        if (window != 0) {
            // There is no window manager: give the window the keyboard.
            XSetInputFocus(connection, window, RevertToPointerRoot, CurrentTime);
            XSync(connection, False);
        }
    }
    ~OrbitWindow() {
        if (connection != nullptr) XCloseDisplay(connection);
    }
    OrbitWindow(const OrbitWindow&) = delete;
    OrbitWindow& operator=(const OrbitWindow&) = delete;

    bool found() const { return window != 0; }
    Display* display() const { return connection; }
    Window id() const { return window; }

    Picture screenshot() const { return captureWindow(connection, window); }

    // Waits until the picture has not changed for the quiet time and returns it; nothing if it keeps
    // changing until the timeout. Every other picture seen on the way is added to seen, if given.
    std::optional<Picture> stillPicture(std::vector<Picture>* seen = nullptr, Milliseconds quiet = Milliseconds(300),
                                        Milliseconds timeout = Milliseconds(10000)) const {
        const Clock::time_point end = Clock::now() + timeout;
        Picture last = screenshot();
        Clock::time_point since = Clock::now();
        while (Clock::now() < end) {
            std::this_thread::sleep_for(Milliseconds(5));
            Picture now = screenshot();
            if (now != last) {
                if (seen != nullptr) seen->push_back(last);
                last = std::move(now);
                since = Clock::now();
            } else if (Clock::now() - since >= quiet) {
                return last;
            }
        }
        return std::nullopt;
    }

    // Presses and releases the key of the keysym, with Shift held if asked.
    void type(KeySym key, bool shifted = false) const {
        const unsigned keycode = XKeysymToKeycode(connection, key), shift = XKeysymToKeycode(connection, XK_Shift_L);
        if (shifted) XTestFakeKeyEvent(connection, shift, True, CurrentTime);
        XTestFakeKeyEvent(connection, keycode, True, CurrentTime);
        XTestFakeKeyEvent(connection, keycode, False, CurrentTime);
        if (shifted) XTestFakeKeyEvent(connection, shift, False, CurrentTime);
        XSync(connection, False);
    }

    // Drags with the button from one window pixel to another, in one move.
    void drag(unsigned button, int fromX, int fromY, int toX, int toY) const {
        movePointer(fromX, fromY);
        XTestFakeButtonEvent(connection, button, True, CurrentTime);
        movePointer(toX, toY);
        XTestFakeButtonEvent(connection, button, False, CurrentTime);
        XSync(connection, False);
    }

private:
    // The top-level window with the title, mapped or not; 0 when there is none.
    Window titled(const char* title) const {
        Window root, parent, *children = nullptr, found = 0;
        unsigned count = 0;
        XQueryTree(connection, DefaultRootWindow(connection), &root, &parent, &children, &count);
        for (unsigned i = 0; i < count && found == 0; i++) {
            char* name = nullptr;
            if (XFetchName(connection, children[i], &name) && std::strcmp(name, title) == 0) found = children[i];
            XFree(name);
        }
        XFree(children);
        return found;
    }

    void movePointer(int x, int y) const {
        int rootX = 0, rootY = 0;
        Window child;
        XTranslateCoordinates(connection, window, DefaultRootWindow(connection), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(connection, -1, rootX, rootY, CurrentTime);
    }

    Display* connection = nullptr;
    Window window = 0;
};

// ---------------------------------------------------------------------------
// The tests
// ---------------------------------------------------------------------------

class OrbitEndToEnd : public ::testing::Test {
protected:
    // One server for the whole process.
    static void SetUpTestSuite() {
        if (!server) server = std::make_unique<XvfbServer>(1280, 800);
    }

    void SetUp() override {
        program = std::make_unique<OrbitProcess>();
        window = std::make_unique<OrbitWindow>();
        ASSERT_TRUE(window->found()) << "no frame drawn; the program said: " << program->errorOutput();
        const std::optional<Picture> still = window->stillPicture();
        ASSERT_TRUE(still.has_value()) << "the picture does not stand still";
        front = *still;
    }

    // Drags and returns the picture once it stands still again.
    Picture afterDrag(int fromX, int fromY, int toX, int toY) const {
        window->drag(1, fromX, fromY, toX, toY);
        const std::optional<Picture> still = window->stillPicture();
        EXPECT_TRUE(still.has_value()) << "the picture does not stand still after the drag";
        return still.value_or(Picture{});
    }

    static std::unique_ptr<XvfbServer> server;
    std::unique_ptr<OrbitProcess> program;
    std::unique_ptr<OrbitWindow> window;
    Picture front;  // the first picture, once it stood still
};

std::unique_ptr<XvfbServer> OrbitEndToEnd::server;

TEST_F(OrbitEndToEnd, OpensWithTheFrontView) {
    char* title = nullptr;
    ASSERT_TRUE(XFetchName(window->display(), window->id(), &title));
    EXPECT_STREQ(title, TITLE);
    XFree(title);
    ASSERT_EQ(front.width, WIDTH);
    ASSERT_EQ(front.height, HEIGHT);
    EXPECT_TRUE(ballsWhereTurned(front, cQuaternion()));

    // The box in red, and the curve in greys, darker where it is nearer: at t = 5π/8 it comes to the
    // front (z = 2), at t = 3π/8 it lies at the back (z = −2), at the same height.
    long red = 0;
    for (Rgb c : front.pixels) red += c == RED;
    EXPECT_GE(red, 1000);
    const auto greyAt = [&](const Pixel& centre) {
        int darkest = 255;
        for (int y = static_cast<int>(centre.second) - 2; y <= static_cast<int>(centre.second) + 2; y++) {
            for (int x = static_cast<int>(centre.first) - 2; x <= static_cast<int>(centre.first) + 2; x++) {
                const Rgb c = front.at(x, y);
                const int r = static_cast<int>(c >> 16), g = (c >> 8) & 0xFF, b = c & 0xFF;
                if (r == g && g == b) darkest = std::min(darkest, r);
            }
        }
        return darkest;
    };
    const int nearGrey = greyAt(expectedPixel(cQuaternion(), 5 * PI / 8));
    const int farGrey = greyAt(expectedPixel(cQuaternion(), 3 * PI / 8));
    EXPECT_LT(nearGrey, 255) << "no curve at the front";
    EXPECT_LT(farGrey, 255) << "no curve at the back";
    EXPECT_LT(nearGrey + 40, farGrey) << "the curve is not darker at the front than at the back";
}

TEST_F(OrbitEndToEnd, DragsTurnTheViewAsAnArcball) {
    // The arcball is the unit ball whose outline is the circle of radius 240 about the window's centre.
    // Each drag turns the scene further, after the turns before it; the expected turns come from the
    // geometry of the ball, not from the program's arithmetic.
    const struct {
        const char* what;
        int fromX, fromY, toX, toY;
        cAxisAngle turn;
    } drags[] = {
        // Through the centre from x = −170/240 to +170/240 on the ball: about y, by twice asin(170/240).
        {"across the centre, to the right", 150, 240, 490, 240,
         cAxisAngle(static_cast<float>(2 * std::asin(170.0 / 240)), cVector3::UNIT_Y)},
        // Down through the centre, from y = 100/240 to −100/240: about x, the top coming forward.
        {"down through the centre", 320, 140, 320, 340,
         cAxisAngle(static_cast<float>(2 * std::asin(100.0 / 240)), cVector3::UNIT_X)},
        // Outside the circle the pointer holds the nearest point of the rim: a drag from its right end up
        // to the top-right corner turns about the line of sight, by the corner's angle from the centre.
        {"round the rim, outside the ball", 620, 240, 620, 20,
         cAxisAngle(static_cast<float>(std::atan2(220.0, 300.0)), cVector3::UNIT_Z)},
        // From the rim's right end to its left end, opposite points: a half-turn about the line of sight.
        {"from one end of the rim to the other", 630, 240, 10, 240,
         cAxisAngle(static_cast<float>(PI), cVector3::UNIT_Z)},
    };
    cQuaternion expected;
    Picture picture;
    for (const auto& d : drags) {
        picture = afterDrag(d.fromX, d.fromY, d.toX, d.toY);
        expected = cQuaternion(d.turn) * expected;
        EXPECT_TRUE(ballsWhereTurned(picture, expected)) << d.what;
        const char* file = std::getenv("ORBIT_WINDOW_PNG");
        if (file != nullptr && &d == &drags[1]) {
            EXPECT_TRUE(savePng(picture, file)) << file;
        }
    }
    // A click turns nothing, nor do the other buttons, nor F (f with Shift).
    window->drag(1, 400, 300, 400, 300);
    window->drag(3, 100, 100, 500, 400);
    window->drag(2, 100, 100, 500, 400);
    window->type(XK_f, true);
    const std::optional<Picture> still = window->stillPicture();
    ASSERT_TRUE(still.has_value());
    EXPECT_TRUE(*still == picture) << "a click, another button or F turned the view";
}

TEST_F(OrbitEndToEnd, FEasesBackToTheFrontView) {
    const cQuaternion turned =
        cQuaternion(cAxisAngle(static_cast<float>(2 * std::asin(200.0 / 240)), cVector3::UNIT_Y));
    const Picture start = afterDrag(120, 240, 520, 240);
    ASSERT_TRUE(ballsWhereTurned(start, turned));

    window->type(XK_f);
    std::vector<Picture> onTheWay;
    const std::optional<Picture> end = window->stillPicture(&onTheWay);
    ASSERT_TRUE(end.has_value()) << "the easing does not end";
    // It ends on the front view exactly, pixel for pixel the first picture.
    EXPECT_TRUE(ballsWhereTurned(*end, cQuaternion()));
    EXPECT_TRUE(*end == front) << "the easing ended elsewhere than at the front view";

    // On the way, frames of a turn between the two: each shows both balls where one slerp from the
    // turned view to the front puts them.
    ASSERT_GE(onTheWay.size(), 5u) << "the way back is no animation";
    for (size_t i = 0; i < onTheWay.size(); i++) {
        const std::optional<Pixel> yellow = centreOf(onTheWay[i], YELLOW), blue = centreOf(onTheWay[i], BLUE);
        ASSERT_TRUE(yellow && blue) << "frame " << i << " of the way back lacks a ball";
        double best = 1e9;
        for (int k = 0; k <= 1000; k++) {
            const cQuaternion q = slerp(turned, cQuaternion(), static_cast<float>(k / 1000.0));
            best = std::min(best, std::max(distance(*yellow, expectedPixel(q, YELLOW_T)),
                                           distance(*blue, expectedPixel(q, BLUE_T))));
        }
        EXPECT_LE(best, CENTRE_TOLERANCE) << "frame " << i << " of the way back is no turn on the slerp";
    }
}

TEST_F(OrbitEndToEnd, ADragStopsTheWayBack) {
    afterDrag(150, 240, 490, 240);
    window->type(XK_f);
    // Grabbed on the way, the scene stays where the drag leaves it; f then eases it back again.
    std::this_thread::sleep_for(Milliseconds(300));
    EXPECT_TRUE(afterDrag(320, 240, 320, 240) != front) << "the way back was not stopped";
    window->type(XK_f);
    const std::optional<Picture> end = window->stillPicture();
    ASSERT_TRUE(end.has_value());
    EXPECT_TRUE(*end == front);
}

class OrbitQuits : public OrbitEndToEnd, public ::testing::WithParamInterface<KeySym> {};

TEST_P(OrbitQuits, WithStatus0) {
    window->type(GetParam());
    const std::optional<int> status = program->waitForExit(Milliseconds(5000));
    ASSERT_TRUE(status.has_value()) << "the key did not end the program";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, OrbitQuits, ::testing::Values(XK_q, XK_Escape),
                         [](const ::testing::TestParamInfo<KeySym>& key) {
                             return key.param == XK_q ? "Q" : "Escape";
                         });

}  // namespace
