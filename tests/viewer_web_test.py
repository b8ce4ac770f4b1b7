#!/usr/bin/python3
"""The program's page in a real browser: headless Chromium, driven through its DevTools protocol.

The page is served from the web build's directory on a free port of 127.0.0.1; keys go to it as real key
events, and screenshots of its canvas are the check: the picture, pausing, one step, new frequencies, the
frame rate and the end.

Usage: tests/viewer_web_test.py [build-web]
VANTREL_WEB_PNG=<file> saves a screenshot of the page, taken while paused, there.
"""

import base64
import functools
import http.server
import json
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
import zlib

import websocket

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Generous waits: a loaded two-core machine starts a browser slowly, and each wait ends as soon as it is met.
START_SECONDS = 60
WAIT_SECONDS = 20
# The frame rate is counted over this long, so that a frame more or less at either end moves it little.
RATE_SECONDS = 5.0
# The frame rate's band: at most 50 frames a second (a frame lasts at least 20 ms), and a little less when the
# timers fire a millisecond late; the upper bound allows for the frame counted at either end.
RATE_BAND = (45.0, 50.5)
# Paused, the page's scripts may run for less than this in a second (the DevTools calls themselves take a little).
PAUSED_SCRIPT_SECONDS = 0.002


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(condition, what, seconds=WAIT_SECONDS):
    """Returns condition()'s first true value, polled until it comes; fails naming what after seconds."""
    end = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure(f"waited {seconds} s in vain for {what}")
        time.sleep(0.05)


# ---------------------------------------------------------------------------
# Pictures
# ---------------------------------------------------------------------------


class Picture:
    """An RGB picture decoded from a PNG file (8 bits a channel, not interlaced, as Chromium writes them)."""

    def __init__(self, png):
        check(png[:8] == b"\x89PNG\r\n\x1a\n", "the screenshot is no PNG file")
        chunks, data, at = {}, b"", 8
        while at < len(png):
            length, kind = struct.unpack(">I4s", png[at:at + 8])
            body = png[at + 8:at + 8 + length]
            if kind == b"IDAT":
                data += body
            else:
                chunks[kind] = body
            at += 12 + length
        self.width, self.height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[b"IHDR"])
        check(depth == 8 and colour in (2, 6) and interlace == 0, "the screenshot's PNG form is not handled")
        channels = 3 if colour == 2 else 4
        stride = self.width * channels
        raw = zlib.decompress(data)
        rows, previous = [], bytearray(stride)
        for y in range(self.height):
            kind, row = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
            for i in range(stride):
                left = row[i - channels] if i >= channels else 0
                up, corner = previous[i], previous[i - channels] if i >= channels else 0
                if kind == 1:
                    row[i] = (row[i] + left) & 255
                elif kind == 2:
                    row[i] = (row[i] + up) & 255
                elif kind == 3:
                    row[i] = (row[i] + (left + up) // 2) & 255
                elif kind == 4:
                    p = left + up - corner
                    pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                    row[i] = (row[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
            rows.append(bytes(row))
            previous = row
        self.pixels = [[tuple(row[x * channels:x * channels + 3]) for x in range(self.width)] for row in rows]

    def count(self, colour):
        return sum(row.count(colour) for row in self.pixels)

    def differing(self, other):
        return sum(a != b for row, other_row in zip(self.pixels, other.pixels) for a, b in zip(row, other_row))


RED, BLACK, YELLOW = (255, 0, 0), (0, 0, 0), (255, 255, 0)


# ---------------------------------------------------------------------------
# The browser and the page
# ---------------------------------------------------------------------------


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class Browser:
    """Headless Chromium with one page, spoken to through the DevTools protocol."""

    def __init__(self, profile):
        chromium = shutil.which("chromium")
        check(chromium is not None, "chromium is not installed (make test-web installs it)")
        options = ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                   "--disable-background-networking", "--disable-component-update", "--disable-sync",
                   "--no-first-run", "--disable-quic", "--window-size=900,800", f"--user-data-dir={profile}",
                   "--remote-debugging-port=0"]
        if os.geteuid() == 0:
            options.append("--no-sandbox")  # Chromium refuses to run as root inside its sandbox
        self.process = subprocess.Popen([chromium, *options, "about:blank"], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        # Chromium chooses a free port and writes it to the profile.
        port_file = os.path.join(profile, "DevToolsActivePort")
        port = wait_for(lambda: os.path.exists(port_file) and open(port_file).readline().strip(),
                        "Chromium's DevTools port", START_SECONDS)
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
        page = next(t for t in targets if t["type"] == "page")
        self.socket = websocket.create_connection(page["webSocketDebuggerUrl"], suppress_origin=True,
                                                  timeout=START_SECONDS)
        self.next_id = 0
        self.errors = []
        for domain in ("Page", "Runtime", "Log", "Performance"):
            self.call(f"{domain}.enable")

    def close(self):
        self.socket.close()
        self.process.kill()
        self.process.wait()

    def call(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == self.next_id:
                check("error" not in message, f"{method}: {message.get('error')}")
                return message["result"]
            self.note(message)

    def note(self, event):
        """Keeps the page's errors: console errors, uncaught exceptions and the browser's own error entries."""
        method, params = event.get("method"), event.get("params", {})
        if method == "Runtime.consoleAPICalled" and params["type"] == "error":
            self.errors.append(" ".join(str(a.get("value", a.get("description"))) for a in params["args"]))
        elif method == "Runtime.exceptionThrown":
            details = params["exceptionDetails"]
            self.errors.append(details.get("exception", {}).get("description", details["text"]))
        elif method == "Log.entryAdded" and params["entry"]["level"] == "error":
            self.errors.append(params["entry"]["text"])

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        check("exceptionDetails" not in result, f"{expression}: {result.get('exceptionDetails')}")
        return result["result"].get("value")

    def script_seconds(self):
        """The time the page's scripts have run on its main thread so far."""
        metrics = self.call("Performance.getMetrics")["metrics"]
        return next(m["value"] for m in metrics if m["name"] == "ScriptDuration")

    def press(self, key, code, key_code):
        # GLUT's key handler reads the key's code from keyCode, which windowsVirtualKeyCode gives.
        for kind in ("keyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", type=kind, key=key, code=code, windowsVirtualKeyCode=key_code,
                      text=key if kind == "keyDown" else "")

    def screenshot(self, selector):
        box = self.evaluate(f"(() => {{ const r = document.querySelector('{selector}').getBoundingClientRect();"
                            " return [r.x, r.y, r.width, r.height]; })()")
        clip = dict(zip(("x", "y", "width", "height"), box), scale=1)
        return base64.b64decode(self.call("Page.captureScreenshot", format="png", clip=clip)["data"])


KEYS = {"space": (" ", "Space", 32), "a": ("a", "KeyA", 65), "r": ("r", "KeyR", 82), "q": ("q", "KeyQ", 81)}


class Page:
    def __init__(self, browser, url):
        self.browser = browser
        browser.call("Page.navigate", url=url)
        wait_for(lambda: self.browser.evaluate("typeof Module === 'object' && Module.calledRun === true"),
                 "the program to start", START_SECONDS)

    def frames(self):
        return self.browser.evaluate("Module._framesDrawn()")

    def press(self, name):
        self.browser.press(*KEYS[name])

    def canvas(self):
        return Picture(self.browser.screenshot("canvas"))

    def still_frames(self):
        """Waits for the frame count to stand still for half a second and returns it."""
        def settled():
            before = self.frames()
            time.sleep(0.5)
            return before if self.frames() == before else None
        return wait_for(settled, "the frames to stop")


# ---------------------------------------------------------------------------
# The checks, in the order a person would try them
# ---------------------------------------------------------------------------


def check_picture(picture, frames=None):
    """Checks the frame, the trail and the ball; with frames (drawn with the first figure), the ball's place."""
    check((picture.width, picture.height) == (640, 480), f"the canvas is {picture.width} x {picture.height}")
    sides = {"top": picture.pixels[0], "bottom": picture.pixels[-1],
             "left": [row[0] for row in picture.pixels], "right": [row[-1] for row in picture.pixels]}
    for side, pixels in sides.items():
        # The trail and the ball may cover the frame where they reach the world's edge; nothing else may.
        others = sum(c not in (RED, BLACK, YELLOW) for c in pixels)
        red = pixels.count(RED) / len(pixels)
        check(others == 0 and red >= 0.5, f"the {side} side of the red frame: {red:.0%} of its pixels are red, "
                                          f"{others} neither red nor the trail's or the ball's")
    check(picture.count(BLACK) >= 100, f"the trail: only {picture.count(BLACK)} black pixels")
    check(picture.count(YELLOW) >= 100, f"the ball: only {picture.count(YELLOW)} yellow pixels")
    if frames is None:
        return
    # The ball sits on the trail's newest point, 79 steps after the start of the last frame drawn; it is a
    # 16-cornered polygon of radius 16 pixels, so wholly yellow within 15 pixels of its centre, and nothing
    # yellow from 17 on (the canvas may cut it off).
    t = (frames - 1 + 79) * 0.02
    cx, cy = (4 + 4 * math.cos(5 * t)) * 80, (3 - 3 * math.sin(3 * t)) * 80
    inside = outside = wrong = 0
    for y in range(max(0, int(cy) - 22), min(480, int(cy) + 23)):
        for x in range(max(0, int(cx) - 22), min(640, int(cx) + 23)):
            distance = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            yellow = picture.pixels[y][x] == YELLOW
            if distance <= 15:
                inside += 1
                wrong += not yellow
            elif distance >= 17:
                outside += 1
                wrong += yellow
    check(inside > 0 and wrong == 0, f"the ball at ({cx:.1f}, {cy:.1f}): {wrong} of the {inside + outside} pixels "
                                     f"within 15 or from 17 to 22 pixels of its centre are wrong")


def black_kept(before, after):
    """The share of the black pixels of before that are black in after too."""
    black = [(x, y) for y, row in enumerate(before.pixels) for x, c in enumerate(row) if c == BLACK]
    return sum(after.pixels[y][x] == BLACK for x, y in black) / max(len(black), 1)


def run(page, browser):
    title = re.search(r'WINDOW_TITLE = "([^"]*)"', open(os.path.join(ROOT, "viewer", "window.h")).read())[1]
    check(browser.evaluate("document.querySelector('h1').textContent") == title, "the heading is not the title")
    check(browser.evaluate("document.getElementById('ended').hidden"), "the page says the program ended")
    wait_for(lambda: page.frames() >= 10, "the first frames")
    check_picture(page.canvas())
    print("ok: the page shows the red frame on all four sides, the black trail and the yellow disc")

    start = browser.evaluate("[Module._framesDrawn(), performance.now()]")
    time.sleep(RATE_SECONDS)
    end = browser.evaluate("[Module._framesDrawn(), performance.now()]")
    rate = (end[0] - start[0]) * 1000 / (end[1] - start[1])
    check(RATE_BAND[0] <= rate <= RATE_BAND[1], f"{rate:.1f} frames a second, not within {RATE_BAND}")
    print(f"ok: {rate:.1f} frames a second")

    page.press("a")
    paused = page.still_frames()
    first = page.canvas()
    script_before = browser.script_seconds()
    time.sleep(1)
    script_time = browser.script_seconds() - script_before
    second = page.canvas()
    check(first.differing(second) == 0, f"paused, two screenshots a second apart differ in "
                                        f"{first.differing(second)} pixels")
    check(page.frames() == paused, "paused, frames are drawn")
    # No timer runs while paused: the page's scripts take no time at all (animating, some 30 ms a second).
    check(script_time < PAUSED_SCRIPT_SECONDS, f"paused, the page's scripts ran for {script_time * 1000:.1f} ms "
                                               "in a second")
    check_picture(first, paused)
    if os.environ.get("VANTREL_WEB_PNG"):
        with open(os.environ["VANTREL_WEB_PNG"], "wb") as file:
            file.write(browser.screenshot("body"))
    print(f"ok: paused, nothing is drawn and the page's scripts ran for {script_time * 1000:.1f} ms in a second")

    page.press("space")
    wait_for(lambda: page.frames() == paused + 1, "the step after space")
    stepped = wait_for(lambda: (lambda p: p if p.differing(second) else None)(page.canvas()),
                       "the step's picture")
    time.sleep(1)
    check(page.frames() == paused + 1 and page.canvas().differing(stepped) == 0,
          "after space, more than one step followed")
    check_picture(stepped, paused + 1)
    print("ok: space drew exactly one step")

    # A step of the same figure draws the same trail but for its two ends (its points are the last frame's, but
    # for the first and the last), so nearly every black pixel stays; new frequencies draw another figure.
    page.press("r")
    page.press("space")
    wait_for(lambda: page.frames() == paused + 2, "the step after r")
    refigured = wait_for(lambda: (lambda p: p if p.differing(stepped) else None)(page.canvas()),
                         "the picture after r")
    kept_by_step, kept_by_r = black_kept(second, stepped), black_kept(stepped, refigured)
    check(kept_by_step >= 0.8, f"a step kept only {kept_by_step:.0%} of the trail's pixels")
    check(kept_by_r <= 0.5, f"after r, {kept_by_r:.0%} of the trail's pixels are still black: the figure did not "
                            f"change")
    check_picture(refigured)
    print(f"ok: r changed the figure ({kept_by_r:.0%} of the trail's pixels kept, {kept_by_step:.0%} by a step)")

    check(not browser.errors, f"errors on the page: {browser.errors}")
    print("ok: no errors on the page")

    page.press("a")
    wait_for(lambda: page.frames() > paused + 10, "the animation to resume")
    page.press("q")
    wait_for(lambda: not browser.evaluate("document.getElementById('ended').hidden"), "the notice of the end")
    check(browser.evaluate("document.getElementById('canvas').hidden"), "after q, the canvas is still shown")
    ended, last = page.frames(), Picture(browser.screenshot("body"))
    page.press("space")
    page.press("a")
    time.sleep(1)
    check(page.frames() == ended, f"after q, {page.frames() - ended} frames were drawn")
    check(Picture(browser.screenshot("body")).differing(last) == 0, "after q, the page changed")
    check(not browser.errors, f"errors on the page after q: {browser.errors}")
    print("ok: after q the page says that the program has ended, and nothing more is drawn")


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-web"))
    if not os.path.exists(os.path.join(build, "vantrel.html")):
        print(f"FAIL: {build}/vantrel.html is missing (make web builds it)", file=sys.stderr)
        return 1
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                             functools.partial(QuietHandler, directory=build))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    with tempfile.TemporaryDirectory(prefix="vantrel-chromium-") as profile:
        browser = None
        try:
            browser = Browser(profile)
            run(Page(browser, f"http://127.0.0.1:{server.server_address[1]}/vantrel.html"), browser)
        except Failure as failure:
            print(f"FAIL: {failure}", file=sys.stderr)
            return 1
        finally:
            if browser:
                browser.close()
            server.shutdown()
    print("test-web: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
