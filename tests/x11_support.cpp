/*
 * Runs a private X server as a child process and turns window contents into packed RGB pixels that
 * can be saved as PNG or searched for a colour. The server's constructor returns only once the
 * display number has arrived through a pipe and DISPLAY is set, so it has to finish before a
 * client opens the default display. Captured pictures are plain copies in memory, so saving and
 * searching them needs no X connection.
 */
#include "x11_support.h"

#include <X11/Xutil.h>
#include <png.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

XvfbServer::XvfbServer(int width, int height) {
    // Xvfb picks a free display number itself and writes it to the descriptor given with
    // -displayfd once it accepts connections, so parallel tests never collide.
    int fds[2];
    if (pipe(fds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string fd = std::to_string(fds[1]);
    // If fork fails, pid is -1 and the parent path still runs: with no writer left, the read ends
    // at once and the constructor throws.
    pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // Its chatter about fonts and keymaps is not the test's business.
        if (freopen("/dev/null", "w", stderr) == nullptr) {
            _exit(127);
        }
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        // Reached only when exec fails. The exit closes the last write end, so the parent reads
        // end of file instead of a number.
        _exit(127);
    }
    // While the parent held this end open, a child that died early would leave the read below
    // blocked forever.
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(fds[0]);
    if (pid < 0 || number.empty()) {
        throw std::runtime_error("Xvfb did not start (is it installed?)");
    }
    displayName = ":" + number;
    setenv("DISPLAY", displayName.c_str(), 1);
}

XvfbServer::~XvfbServer() {
    if (pid > 0) {
        kill(pid, SIGTERM);
        // Reaps the child, so no zombie stays behind.
        waitpid(pid, nullptr, 0);
    }
}

Picture captureWindow(Display* display, Window window) {
    XSync(display, False);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    Picture picture;
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    // A failed capture yields a 0 x 0 picture without pixels.
    if (image == nullptr) {
        return picture;
    }
    picture.width = attributes.width;
    picture.height = attributes.height;
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    // The test servers are 24-bit TrueColor, red in the high byte: a pixel value is 0xRRGGBB.
    for (int y = 0; y < picture.height; y++) {
        for (int x = 0; x < picture.width; x++) {
            picture.pixels[static_cast<size_t>(y) * picture.width + x] = XGetPixel(image, x, y) & 0xFFFFFFu;
        }
    }
    XDestroyImage(image);
    return picture;
}

bool savePng(const Picture& picture, const std::string& path) {
    std::vector<png_byte> rows(static_cast<size_t>(picture.width) * picture.height * 3);
    for (size_t i = 0; i < picture.pixels.size(); i++) {
        // The casts keep the low byte: 0xFF8000 gives 0xFF, 0x80, 0x00.
        rows[3 * i] = static_cast<png_byte>(picture.pixels[i] >> 16);
        rows[3 * i + 1] = static_cast<png_byte>(picture.pixels[i] >> 8);
        rows[3 * i + 2] = static_cast<png_byte>(picture.pixels[i]);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng that the rows are packed without padding.
    return png_image_write_to_file(&image, path.c_str(), 0, rows.data(), 0, nullptr) != 0;
}

std::optional<std::pair<double, double>> centreOf(const Picture& picture, Rgb colour) {
    double sumX = 0, sumY = 0;
    long count = 0;
    for (int y = 0; y < picture.height; y++) {
        for (int x = 0; x < picture.width; x++) {
            if (picture.at(x, y) == colour) {
                // Counts from pixel centres: columns 0 and 1 average to 1.0, the boundary between
                // them.
                sumX += x + 0.5;
                sumY += y + 0.5;
                count++;
            }
        }
    }
    if (count == 0) return std::nullopt;
    return std::make_pair(sumX / count, sumY / count);
}
