// Support for the tests that need an X server: a private Xvfb that each test process
// starts for itself, and screenshots of windows.
#ifndef VANTREL_TESTS_X11_SUPPORT_H
#define VANTREL_TESTS_X11_SUPPORT_H

#include <X11/Xlib.h>

#include <sys/types.h>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

/// An Xvfb server on a free display number, ended when the object goes. Sets DISPLAY.
class XvfbServer {
public:
    XvfbServer(int width, int height);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    /// The display name, ":N".
    const std::string& name() const { return displayName; }

private:
    pid_t pid = -1;
    std::string displayName;
};

/// An RGB colour packed as 0xRRGGBB.
using Rgb = uint32_t;
constexpr Rgb WHITE = 0xFFFFFF, BLACK = 0x000000, RED = 0xFF0000, YELLOW = 0xFFFF00;

/// The contents of a window, row by row from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool operator==(const Picture& other) const {
        return width == other.width && height == other.height && pixels == other.pixels;
    }
    bool operator!=(const Picture& other) const { return !(*this == other); }
};

/// The centre of the pixels of the colour, in pixels from the top-left corner; nothing when none has it.
std::optional<std::pair<double, double>> centreOf(const Picture& picture, Rgb colour);

/// The window's contents as the X server holds them (after a round trip on display).
Picture captureWindow(Display* display, Window window);

/// Writes the picture as an 8-bit RGB PNG file; false when the file cannot be written.
bool savePng(const Picture& picture, const std::string& path);

#endif
