// Drives the real vantrel program in a private X server, as a person would: it starts
// the program, finds its window, sends key and mouse events through XTest, takes
// screenshots, and tells which frame of the figure a screenshot shows by drawing
// candidate frames with the scene's own code in a window of its own.
#ifndef VANTREL_TESTS_VIEWER_DRIVER_H
#define VANTREL_TESTS_VIEWER_DRIVER_H

#include "x11_support.h"

#include <X11/Xlib.h>

#include <sys/types.h>
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <thread>

using Milliseconds = std::chrono::milliseconds;

/// A started vantrel process; killed when the object goes if it is still running.
class ViewerProcess {
public:
    /// Starts the program with the given environment change (NAME=VALUE, or NAME alone to
    /// unset it); its standard error goes to a file that errorOutput() reads.
    explicit ViewerProcess(const std::string& environment = "");
    ~ViewerProcess();
    ViewerProcess(const ViewerProcess&) = delete;
    ViewerProcess& operator=(const ViewerProcess&) = delete;

    pid_t pid() const { return processId; }
    /// The raw wait status once the process has ended within the time given; nothing otherwise.
    std::optional<int> waitForExit(Milliseconds timeout);
    /// Everything the program wrote to its standard error so far.
    std::string errorOutput() const;
    /// User plus system processor time of all its threads so far, in nanoseconds, from the process's processor-time
    /// clock; −1 when that clock cannot be read.
    std::int64_t processorNanoseconds() const;
    /// Stops the process (SIGSTOP) now and lets it go on (SIGCONT) after the given time while the caller goes on,
    /// as a loaded machine may stall it; only the first call holds.
    void holdFor(Milliseconds duration);

private:
    pid_t processId = -1;
    bool ended = false;
    std::string errorFile;
    std::thread release;  // sends SIGCONT at the end of a hold
};

/// An X client connection for the test, with the program's window and the events it sends.
///
/// VANTREL_HOLD_AT_MAP_MS=<milliseconds> in the test's environment holds the program (holdFor()) that long the
/// moment its window becomes viewable, as a loaded machine may hold it before its first frame.
class ViewerWindow {
public:
    /// Connects to $DISPLAY and waits (up to the timeout in all) for the program's window to show and then for
    /// its first frame in the window's pixels; found() and drawn() say how far it came.
    explicit ViewerWindow(ViewerProcess& program, Milliseconds timeout = Milliseconds(10000));
    ~ViewerWindow();
    ViewerWindow(const ViewerWindow&) = delete;
    ViewerWindow& operator=(const ViewerWindow&) = delete;

    bool found() const { return window != 0; }
    /// Whether the window showed a frame of the scene (the ball inside the red frame) within the timeout.
    bool drawn() const { return firstFrame; }
    Display* display() const { return connection; }
    Window id() const { return window; }

    /// The window's contents now.
    Picture screenshot() const;
    /// Waits until the picture has not changed for the given time and returns it; nothing
    /// if it keeps changing until the timeout.
    std::optional<Picture> stillPicture(Milliseconds quiet = Milliseconds(250),
                                        Milliseconds timeout = Milliseconds(10000)) const;
    /// Waits until the picture differs from the one given; nothing if it does not within the timeout.
    std::optional<Picture> pictureOtherThan(const Picture& before, Milliseconds timeout = Milliseconds(5000)) const;

    /// Presses and releases the key of the keysym while the modifier keys given are held.
    void type(KeySym key, std::initializer_list<KeySym> modifiers = {}) const;
    /// Presses or releases a key by its keycode.
    void keyEvent(unsigned keycode, bool press) const;
    /// Moves the pointer to a point of the window.
    void movePointer(int x, int y) const;
    /// Presses or releases a mouse button.
    void buttonEvent(unsigned button, bool press) const;
    /// Sends all requests and waits until the server has handled them.
    void sync() const;

private:
    Display* connection = nullptr;
    Window window = 0;
    bool firstFrame = false;
};

/// Draws frames of the figure with the scene's code in a window of the test's
/// own, beside the program's, so that screenshots can be compared pixel for pixel.
class ReferenceScene {
public:
    /// Opens the window on $DISPLAY; call once per process.
    ReferenceScene();

    /// The picture of the frame drawn after `frames` earlier frames, with the given frequencies.
    Picture frame(long frames, double xFrequency = 5.0, double yFrequency = 3.0);
    /// The number of earlier frames, from first to last, for which frame() gives exactly
    /// this picture; nothing when there is none.
    std::optional<long> framesBefore(const Picture& picture, double xFrequency = 5.0, double yFrequency = 3.0,
                                     long first = 0, long last = 5000);
};

#endif
