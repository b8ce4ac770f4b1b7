#!/usr/bin/python3
"""The program's page in a real browser: headless Chromium, driven through its DevTools protocol.

The site that `make run-web` serves is served on a free port of 127.0.0.1; keys, clicks and taps go to the page as
real input events, buttons are found by their accessible names, and screenshots of the canvas are the check of
what is drawn: the picture at every size, the pace, pausing, one step, new frequencies, Tab and the buttons, a
hidden page, full screen, reduced motion, a phone, the end and a start again.

Usage: tests/viewer_web_test.py [build-web/site]
VANTREL_WEB_PNG=<file> saves a screenshot of the page, taken while paused, there; VANTREL_WEB_PHONE_PNG=<file> one
of the page on a phone.
"""

import base64
import contextlib
import functools
import http.server
import json
import math
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request
import zlib

import websocket

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Generous waits: a loaded two-core machine starts a browser slowly, and each wait ends as soon as it is met.
START_SECONDS = 60
WAIT_SECONDS = 20
# The pace: a frame lasts at least this long (the program's frameDelay), at most 50 frames a second.
PACE_MS = 20
# The frames' pace is judged over this long.
RATE_SECONDS = 5.0
# The program's clock counts whole milliseconds, so that a frame may start up to 1 ms early by the page's clock, and
# performance.now() in a page that is not cross-origin isolated is coarsened to 0.1 ms: what two readings may lose.
CLOCK_SLACK_MS = 0.2
# Paused, the page's scripts may run for less than this in a second (the DevTools calls themselves take a little).
PAUSED_SCRIPT_SECONDS = 0.002
# Start times (seconds since 1970, which seed the program's generator) whose first r draws these frequencies: the
# 5:3 figure traced twice and three times as fast, whose trail lies largely on the old one's.
SEEDED_FIGURES = {1798761818: (10, 6), 1798761648: (15, 9)}
# The window's sizes that the page is tried at (CSS pixels and pixel ratio): wide, narrow, a small phone's at 2.
SIZES = [(1200, 900, 1), (500, 800, 1), (320, 640, 2)]
# A pixel ratio that gives no whole number of pixels, and the window's sizes tried at it. Chromium's emulation of
# such a ratio places the canvas on whole CSS pixels, between two of the screen's, so that it is tried in a browser
# started at that ratio.
FRACTIONAL_RATIO = 1.5
FRACTIONAL_SIZES = [(900, 700), (700, 800)]
PHONE = dict(width=390, height=844, deviceScaleFactor=3, mobile=True)
BUTTONS = ["Step", "Pause", "New figure", "Quit", "Full screen"]

# Put into each page before its own scripts: a log of the frames that the pace's timers draw, [the page's clock
# when the timer fired, the frame count after it], and of the page's visibility, [the page's clock, hidden].
# With VANTREL_TEST_START set to a time, the page's wall clock starts then.
PAGE_LOG = """
(() => {
  const frames = [], visibility = [];
  const setTimer = window.setTimeout;
  window.setTimeout = function (callback, delay, ...rest) {
    if (typeof callback !== 'function') return setTimer.call(window, callback, delay, ...rest);
    return setTimer.call(window, function (...args) {
      const at = performance.now();
      const program = window.vantrelPage ? window.vantrelPage.program : null;
      const before = program ? program._framesDrawn() : null;
      callback.apply(this, args);
      if (program && window.vantrelPage.program === program && program._framesDrawn() !== before) {
        frames.push([at, program._framesDrawn()]);
      }
    }, delay, ...rest);
  };
  document.addEventListener('visibilitychange', () => visibility.push([performance.now(), document.hidden]));
  window.vantrelTest = { frames, visibility };
  const start = VANTREL_TEST_START;
  if (start !== null) {
    const now = Date.now, shift = start * 1000 - now();
    Date.now = () => now() + shift;
  }
})();
"""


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

    def __init__(self, png=None, pixels=None):
        if pixels is not None:
            self.pixels = pixels
            self.width, self.height = len(pixels[0]), len(pixels)
            return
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
            if kind == 2:
                row = bytearray((a + b) & 255 for a, b in zip(row, previous))
            elif kind != 0:
                for i in range(stride):
                    left = row[i - channels] if i >= channels else 0
                    up, corner = previous[i], previous[i - channels] if i >= channels else 0
                    if kind == 1:
                        row[i] = (row[i] + left) & 255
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
        if (self.width, self.height) != (other.width, other.height):
            return self.width * self.height
        return sum(a != b for row, other_row in zip(self.pixels, other.pixels) for a, b in zip(row, other_row))

    def crop(self, x, y, width, height):
        return Picture(pixels=[row[x:x + width] for row in self.pixels[y:y + height]])


RED, BLACK, YELLOW = (255, 0, 0), (0, 0, 0), (255, 255, 0)


def frame_sides(picture):
    """The share of red pixels of each side of the picture, and the count of those neither red nor the trail's or
    the ball's (which may cover the frame where they reach the world's edge)."""
    sides = {"top": picture.pixels[0], "bottom": picture.pixels[-1],
             "left": [row[0] for row in picture.pixels], "right": [row[-1] for row in picture.pixels]}
    return {side: (pixels.count(RED) / len(pixels), sum(c not in (RED, BLACK, YELLOW) for c in pixels))
            for side, pixels in sides.items()}


def has_frame(picture):
    return all(red >= 0.5 and others == 0 for red, others in frame_sides(picture).values())


def curve_point(t, frequencies, width, height):
    """The figure's point at t in the picture's pixels, whose centres are at + 0.5: the world's [-4, 4] x [-3, 3]
    over the whole picture."""
    return (4 + 4 * math.cos(frequencies[0] * t)) * width / 8, (3 - 3 * math.sin(frequencies[1] * t)) * height / 6


def check_picture(picture, frames=None, frequencies=(5, 3)):
    """Checks the frame on all four sides, the trail and the ball; with frames (the count drawn, the last one with
    frequencies), the ball's place and that the trail is the curve's stretch that this frame shows."""
    width, height = picture.width, picture.height
    for side, (red, others) in frame_sides(picture).items():
        check(others == 0 and red >= 0.5, f"the {side} side of the red frame at {width} x {height}: {red:.0%} of its "
                                          f"pixels are red, {others} neither red nor the trail's or the ball's")
    scale = width / 640
    black, yellow = picture.count(BLACK), picture.count(YELLOW)
    check(black >= 100 * scale, f"the trail: only {black} black pixels at {width} x {height}")
    check(yellow >= 100 * scale * scale, f"the ball: only {yellow} yellow pixels at {width} x {height}")
    if frames is None:
        return
    # The trail's 80 points, 0.02 apart from the last frame's start, with the ball on the newest; the ball is a
    # 16-cornered polygon of radius 0.2, so wholly yellow within 0.98 of its radius and nothing yellow beyond it.
    points = [curve_point((frames - 1 + i) * 0.02, frequencies, width, height) for i in range(80)]
    (cx, cy), rx, ry = points[-1], 0.2 * width / 8, 0.2 * height / 6
    inside = outside = wrong = 0
    for y in range(max(0, int(cy - 1.5 * ry)), min(height, int(cy + 1.5 * ry) + 1)):
        for x in range(max(0, int(cx - 1.5 * rx)), min(width, int(cx + 1.5 * rx) + 1)):
            dx, dy = x + 0.5 - cx, y + 0.5 - cy
            distance = math.hypot(dx / rx, dy / ry)
            near = 1 / min(rx, ry)  # a pixel, as a share of the radius
            yellow = picture.pixels[y][x] == YELLOW
            if distance <= 0.97 - near:
                inside += 1
                wrong += not yellow
            elif distance >= 1 + near:
                outside += 1
                wrong += yellow
    check(inside > 0 and wrong == 0, f"the ball at ({cx:.1f}, {cy:.1f}) of {width} x {height} for frequencies "
                                     f"{frequencies}: {wrong} of the {inside + outside} pixels near its edge are wrong")
    # The trail is a line strip through the points: every black pixel lies within 2 pixels of it, and it is drawn
    # near each point that the ball does not cover.
    near_line = set()
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        steps = max(1, int(2 * math.hypot(x1 - x0, y1 - y0)))
        for i in range(steps + 1):
            x, y = x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps
            near_line.update((int(x) + dx, int(y) + dy) for dx in range(-2, 3) for dy in range(-2, 3))
    black_pixels = [(x, y) for y, row in enumerate(picture.pixels) for x, c in enumerate(row) if c == BLACK]
    off = sum((x, y) not in near_line for x, y in black_pixels)
    check(off <= len(black_pixels) // 100, f"for frequencies {frequencies}, {off} of the {len(black_pixels)} black "
                                           f"pixels lie off the trail that frame {frames} draws")
    def drawn_near(x, y):
        return any(picture.pixels[j][i] == BLACK for j in range(max(0, int(y) - 2), min(height, int(y) + 3))
                   for i in range(max(0, int(x) - 2), min(width, int(x) + 3)))
    open_points = [(x, y) for x, y in points if math.hypot((x - cx) / rx, (y - cy) / ry) > 1.3]
    missing = sum(not drawn_near(x, y) for x, y in open_points)
    check(missing <= len(open_points) // 20, f"for frequencies {frequencies}, the trail of frame {frames} is missing "
                                             f"near {missing} of its {len(open_points)} points")


# ---------------------------------------------------------------------------
# The browser and the page
# ---------------------------------------------------------------------------


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class Browser:
    """Headless Chromium with one page, spoken to through the DevTools protocol."""

    def __init__(self, profile, ratio=None):
        chromium = shutil.which("chromium")
        check(chromium is not None, "chromium is not installed (make test-web installs it)")
        options = ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                   "--disable-background-networking", "--disable-component-update", "--disable-sync",
                   "--no-first-run", "--disable-quic", "--window-size=900,800", f"--user-data-dir={profile}",
                   "--remote-debugging-port=0"]
        if ratio is not None:
            options.append(f"--force-device-scale-factor={ratio}")
        if os.geteuid() == 0:
            options.append("--no-sandbox")  # Chromium refuses to run as root inside its sandbox
        # In a process group of its own, so that closing it ends its renderer and GPU processes with it.
        self.process = subprocess.Popen([chromium, *options, "about:blank"], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, start_new_session=True)
        # Chromium chooses a free port and writes it to the profile.
        port_file = os.path.join(profile, "DevToolsActivePort")
        port = wait_for(lambda: os.path.exists(port_file) and open(port_file).readline().strip(),
                        "Chromium's DevTools port", START_SECONDS)
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
        page = next(t for t in targets if t["type"] == "page")
        self.target = page["id"]
        self.socket = websocket.create_connection(page["webSocketDebuggerUrl"], suppress_origin=True,
                                                  timeout=START_SECONDS)
        self.next_id = 0
        self.errors = []
        for domain in ("Page", "Runtime", "Log", "Performance", "DOM"):
            self.call(f"{domain}.enable")

    def close(self):
        self.socket.close()
        os.killpg(self.process.pid, signal.SIGKILL)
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

    def check_no_errors(self, when):
        check(not self.errors, f"errors on the page {when}: {self.errors}")

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        check("exceptionDetails" not in result, f"{expression}: {result.get('exceptionDetails')}")
        return result["result"].get("value")

    def script_seconds(self):
        """The time the page's scripts have run on its main thread so far."""
        metrics = self.call("Performance.getMetrics")["metrics"]
        return next(m["value"] for m in metrics if m["name"] == "ScriptDuration")

    def key(self, key, code, key_code, text="", modifiers=0):
        for kind in ("keyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", type=kind, key=key, code=code, windowsVirtualKeyCode=key_code,
                      text=text if kind == "keyDown" else "", modifiers=modifiers)

    def screenshot(self, box, beyond_viewport=False):
        clip = dict(zip(("x", "y", "width", "height"), box), scale=1)
        return base64.b64decode(self.call("Page.captureScreenshot", format="png", clip=clip,
                                          captureBeyondViewport=beyond_viewport)["data"])

    def element_box(self, expression):
        return self.evaluate(f"(() => {{ const r = ({expression}).getBoundingClientRect();"
                             " return [r.x, r.y, r.width, r.height]; })()")

    def button(self, name):
        """The shown button whose accessible name is name, as a remote object; fails if there is none."""
        root = self.call("DOM.getDocument", depth=0)["root"]["nodeId"]
        nodes = self.call("Accessibility.queryAXTree", nodeId=root, accessibleName=name, role="button")["nodes"]
        shown = [n for n in nodes if not n.get("ignored") and "backendDOMNodeId" in n]
        check(len(shown) == 1, f"the page shows {len(shown)} buttons named \"{name}\", not one")
        return self.call("DOM.resolveNode", backendNodeId=shown[0]["backendDOMNodeId"])["object"]["objectId"]

    def has_button(self, name):
        root = self.call("DOM.getDocument", depth=0)["root"]["nodeId"]
        nodes = self.call("Accessibility.queryAXTree", nodeId=root, accessibleName=name, role="button")["nodes"]
        return any(not n.get("ignored") for n in nodes)

    def button_centre(self, name):
        result = self.call("Runtime.callFunctionOn", objectId=self.button(name), returnByValue=True,
                           functionDeclaration="function () { this.scrollIntoView({block: 'nearest'});"
                                               " const r = this.getBoundingClientRect();"
                                               " return [r.x + r.width / 2, r.y + r.height / 2]; }")
        return result["result"]["value"]

    def click(self, name):
        x, y = self.button_centre(name)
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def tap_at(self, x, y):
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[dict(x=x, y=y)])
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def tap(self, name):
        self.tap_at(*self.button_centre(name))


KEYS = {"space": (" ", "Space", 32, " "), "a": ("a", "KeyA", 65, "a"), "r": ("r", "KeyR", 82, "r"),
        "q": ("q", "KeyQ", 81, "q"), "Tab": ("Tab", "Tab", 9, ""), "Enter": ("Enter", "Enter", 13, "\r"),
        "Escape": ("Escape", "Escape", 27, "")}


class Page:
    """The page at the site's address, loaded anew, and the program in it."""

    def __init__(self, browser, url, start_time=None):
        self.browser = browser
        log = browser.call("Page.addScriptToEvaluateOnNewDocument",
                           source=PAGE_LOG.replace("VANTREL_TEST_START", json.dumps(start_time)))
        browser.evaluate("window.vantrelLeft = true")  # marks the page that this one replaces
        browser.call("Page.navigate", url=url)
        self.wait_started()
        browser.call("Page.removeScriptToEvaluateOnNewDocument", identifier=log["identifier"])

    def wait_started(self):
        wait_for(lambda: self.browser.evaluate("!window.vantrelLeft && typeof vantrelTest === 'object' && "
                                               "typeof vantrelPage === 'object' && vantrelPage.program !== null && "
                                               "vantrelPage.program._framesDrawn() >= 1"),
                 "the program to start and draw", START_SECONDS)

    def frames(self):
        return self.browser.evaluate("vantrelPage.program._framesDrawn()")

    def frequencies(self):
        return tuple(self.browser.evaluate("[0, 1].map(axis => vantrelPage.program._figureFrequency(axis))"))

    def running(self):
        return self.browser.evaluate("vantrelPage.program !== null")

    def frame_log(self, since=0.0):
        return self.browser.evaluate(f"vantrelTest.frames.filter(entry => entry[0] >= {since})")

    def clock(self):
        return self.browser.evaluate("performance.now()")

    def press(self, name):
        self.browser.key(*KEYS[name])

    def canvas_size(self):
        """The canvas's CSS size and its drawing buffer's size."""
        return self.browser.evaluate("(() => { const c = document.querySelector('canvas'),"
                                     " r = c.getBoundingClientRect(); return [r.width, r.height, c.width, c.height];"
                                     " })()")

    def canvas(self):
        """The canvas as the screen shows it, its drawing buffer's size: a screenshot a little larger, in which the
        red frame is found (the canvas may lie across a pixel's edge in CSS pixels, not on the screen)."""
        x, y, width, height = self.browser.element_box("document.querySelector('canvas')")
        pixels_across, pixels_down = self.canvas_size()[2:]
        # The screenshot's edges on the screen's pixels, 2 of them around the canvas.
        ratio = self.browser.evaluate("devicePixelRatio")
        left, top = max(0, math.floor(x * ratio) - 2), max(0, math.floor(y * ratio) - 2)
        right, bottom = math.ceil((x + width) * ratio) + 2, math.ceil((y + height) * ratio) + 2
        shot = Picture(self.browser.screenshot([left / ratio, top / ratio, (right - left) / ratio,
                                                (bottom - top) / ratio]))
        expected_x, expected_y = round(x * ratio) - left, round(y * ratio) - top
        for dy in (0, -1, 1, -2, 2):
            for dx in (0, -1, 1, -2, 2):
                cx, cy = expected_x + dx, expected_y + dy
                if 0 <= cx and 0 <= cy and cx + pixels_across <= shot.width and cy + pixels_down <= shot.height:
                    picture = shot.crop(cx, cy, pixels_across, pixels_down)
                    if has_frame(picture):
                        return picture
        # Where no frame of that size is found, the canvas as it lies, for check_picture to name what is wrong.
        return shot.crop(max(0, expected_x), max(0, expected_y), pixels_across, pixels_down)

    def still_frames(self):
        """Waits for the frame count to stand still for half a second and returns it."""
        def settled():
            before = self.frames()
            time.sleep(0.5)
            return before if self.frames() == before else None
        return wait_for(settled, "the frames to stop")

    def pause_label(self):
        return "Resume" if self.browser.has_button("Resume") else "Pause" if self.browser.has_button("Pause") else None


# ---------------------------------------------------------------------------
# The checks, in the order a person would try them
# ---------------------------------------------------------------------------


def check_site(site, browser, url):
    stray = [f for f in os.listdir(site) if not re.fullmatch(r"[\w-]+\.(html|js|wasm)", f)]
    check(os.path.isfile(os.path.join(site, "index.html")) and not stray,
          f"the site serves more than the pages and their programs: {stray}")
    for path, status in (("/", 200), ("/CMakeCache.txt", 404), ("/build.ninja", 404)):
        try:
            answer = urllib.request.urlopen(url + path).status
        except urllib.error.HTTPError as error:
            answer = error.code
        check(answer == status, f"{path} answers {answer}, not {status}")
    title = re.search(r'WINDOW_TITLE = "([^"]*)"', open(os.path.join(ROOT, "viewer", "window.h")).read())[1]
    check(browser.evaluate("document.querySelector('h1').textContent") == title, "the heading is not the title")
    check(browser.evaluate("document.title") == title, "the page's title is not the window's")
    for name in BUTTONS:
        browser.button(name)
    check(not browser.has_button("Start again"), "\"Start again\" shows while the program runs")
    root = browser.call("DOM.getDocument", depth=0)["root"]["nodeId"]
    images = browser.call("Accessibility.queryAXTree", nodeId=root, role="image")["nodes"]
    labels = [n.get("name", {}).get("value", "") for n in images if not n.get("ignored")]
    check(len(labels) == 1 and "5" in labels[0] and "3" in labels[0],
          f"the canvas as an image with a label of its figure: {labels}")
    print(f"ok: / is the page (the site holds {', '.join(sorted(os.listdir(site)))}), titled, with the buttons "
          f"{', '.join(BUTTONS)} and the canvas labelled \"{labels[0]}\"")


def check_pace(page, log, what):
    """Judges the frames that the pace's timers drew, [the page's clock as each timer fired, the count after it],
    by what a slow machine cannot make: no frame comes sooner than the pace allows after the one before, nor do
    they on average, nor are there more than the time they took gives. Returns the rate, the shortest, the mean and
    the longest interval."""
    check(len(log) >= 10, f"{what}: only {len(log)} paced frames")
    counts = [count for _, count in log]
    check(counts == list(range(counts[0], counts[0] + len(counts))), f"{what}: the paced frames skip or repeat")
    intervals = [b[0] - a[0] for a, b in zip(log, log[1:])]
    shortest, longest = min(intervals), max(intervals)
    mean = (log[-1][0] - log[0][0]) / len(intervals)
    # Each frame's deadline is its start by the program's whole-millisecond clock plus 20 ms, so that the time from
    # one timer to the next exceeds 19 ms, and n frames take more than 20 n - 1 ms.
    check(shortest >= PACE_MS - 1 - CLOCK_SLACK_MS, f"{what}: a frame {shortest:.2f} ms after the one before")
    check(mean >= PACE_MS - (1 + CLOCK_SLACK_MS) / len(intervals),
          f"{what}: the frames came {mean:.3f} ms apart on average, sooner than the pace allows")
    elapsed = log[-1][0] - log[0][0]
    check(len(intervals) <= elapsed / PACE_MS + 1, f"{what}: {len(intervals)} frames in {elapsed:.0f} ms")
    return 1000 / mean, shortest, mean, longest


def check_animation(page, browser):
    wait_for(lambda: page.frames() >= 10, "the first frames")
    check_picture(page.canvas())
    print("ok: the page shows the red frame on all four sides, the black trail and the yellow disc")

    start = page.clock()
    first = page.frames()
    time.sleep(RATE_SECONDS)
    log = page.frame_log(since=start)
    last = page.frames()
    # Every frame drawn meanwhile came from the pace's timer.
    check(log and log[-1][1] - log[0][1] == len(log) - 1 and log[0][1] <= first + 1 and log[-1][1] >= last - 1,
          f"frames {first} to {last} were drawn, {len(log)} of them by the pace")
    rate, shortest, mean, longest = check_pace(page, log, "animating")
    print(f"ok: {rate:.1f} frames a second over {RATE_SECONDS:.0f} s, none sooner than the pace allows "
          f"(intervals {shortest:.1f} ms shortest, {mean:.2f} ms mean, {longest:.1f} ms longest)")
    return rate


def check_pause_step(page, browser):
    page.press("a")
    paused = page.still_frames()
    check(page.pause_label() == "Resume", f"paused, the pause button reads \"{page.pause_label()}\", not Resume")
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
            file.write(browser.screenshot(browser.element_box("document.body"), beyond_viewport=True))
    print(f"ok: a paused, the button reads Resume, nothing is drawn and the page's scripts ran for "
          f"{script_time * 1000:.1f} ms in a second")

    page.press("space")
    wait_for(lambda: page.frames() == paused + 1, "the step after space")
    stepped = wait_for(lambda: (lambda p: p if p.differing(second) else None)(page.canvas()),
                       "the step's picture")
    time.sleep(1)
    check(page.frames() == paused + 1 and page.canvas().differing(stepped) == 0,
          "after space, more than one step followed")
    check_picture(stepped, paused + 1)
    print("ok: space drew exactly one step")
    return paused + 1


def check_frequencies(page, old, before):
    """Checks that new frequencies were chosen, and that no frame was drawn after frame before; returns them."""
    frequencies = page.frequencies()
    x, y = frequencies
    check(x != y and 4 <= x <= 17 and 4 <= y <= 17, f"r chose the frequencies {frequencies}")
    check(frequencies != old, f"r kept the frequencies {old}")
    check(page.frames() == before, "r drew a frame")
    return frequencies


def check_new_figure(page, press, before, step=None):
    """Has press() choose new frequencies while paused (frame before shown) and then step() draw a step (space by
    default), and checks the figure by its frequencies and its shape; returns them."""
    old = page.frequencies()
    press()
    frequencies = check_frequencies(page, old, before)
    if step is None:
        page.press("space")
    else:
        step()
    wait_for(lambda: page.frames() == before + 1, "the step after r")
    time.sleep(0.2)
    check_picture(page.canvas(), before + 1, frequencies)
    return frequencies


def check_seeded_figures(browser, url):
    for start_time, expected in SEEDED_FIGURES.items():
        page = Page(browser, url, start_time)
        page.press("a")
        paused = page.still_frames()
        frequencies = check_new_figure(page, lambda: page.press("r"), paused)
        check(frequencies == expected, f"started at {start_time}, r chose {frequencies}, not {expected}")
        print(f"ok: started at {start_time}, r chose {expected} and the next frame draws that figure")
    browser.check_no_errors("with the generator seeded")


def check_tab(page, browser):
    """Tab reaches every button in order; Enter and space press the button in focus, and reach the program only
    through it; the keys keep working with the focus on a button."""
    browser.evaluate("document.activeElement.blur()")
    paused = page.still_frames()
    names = ["Step", "Resume", "New figure", "Quit", "Full screen"]
    reached = []
    for _ in names:
        page.press("Tab")
        reached.append(focused(browser))
    check(reached == names, f"Tab reached {reached}, not {names}")
    for _ in names[1:]:
        browser.key(*KEYS["Tab"], modifiers=8)  # Shift+Tab
    check(focused(browser) == "Step", "Shift+Tab did not go back to Step")
    page.press("Enter")
    wait_for(lambda: page.frames() == paused + 1, "the step of Enter on Step")
    page.press("Tab")
    page.press("Tab")
    check(focused(browser) == "New figure", "Tab did not reach New figure")
    old = page.frequencies()
    page.press("space")
    wait_for(lambda: page.frequencies() != old, "space on New figure to change the figure")
    time.sleep(0.3)
    check_frequencies(page, old, paused + 1)
    page.press("a")
    wait_for(lambda: page.pause_label() == "Pause", "a to resume with the focus on a button")
    check(focused(browser) == "New figure", "the focus left New figure")
    print(f"ok: Tab reaches {', '.join(names)}, Shift+Tab goes back; Enter on Step steps, space on New figure "
          "changes the figure and does not step; a resumes with the focus on a button")


def focused(browser):
    """The name of the button in focus, or the tag of the element there that is none."""
    return browser.evaluate("(e => e instanceof HTMLButtonElement ? e.textContent : e.tagName.toLowerCase())"
                            "(document.activeElement)")


def hide(browser):
    """Hides the page behind a new tab, as a browser's tab in the background; returns the tab."""
    tab = browser.call("Target.createTarget", url="about:blank")["targetId"]
    wait_for(lambda: browser.evaluate("document.hidden"), "the page to be hidden")
    return tab


def show(browser, tab):
    browser.call("Target.closeTarget", targetId=tab)
    wait_for(lambda: not browser.evaluate("document.hidden"), "the page to show again")


def check_hidden(page, browser):
    """Hidden, the animation stands still, also through a freeze of the page; shown, it goes on from the frame it
    had reached at its pace, with no burst; a pause set before hiding holds."""
    wait_for(lambda: page.pause_label() == "Pause", "the animation running")
    time.sleep(0.5)
    tab = hide(browser)
    hidden_at = browser.evaluate("vantrelTest.visibility.filter(v => v[1]).pop()[0]")
    reached = browser.evaluate(f"vantrelTest.frames.filter(f => f[0] < {hidden_at}).pop()[1]")
    time.sleep(1.5)
    browser.call("Page.setWebLifecycleState", state="frozen")
    time.sleep(0.5)
    browser.call("Page.setWebLifecycleState", state="active")
    time.sleep(1.5)
    drawn_hidden = len(page.frame_log(since=hidden_at))
    check(page.frames() == reached and drawn_hidden == 0,
          f"hidden for 3.5 s, {page.frames() - reached} frames were drawn ({drawn_hidden} by the pace)")
    show(browser, tab)
    shown_at = browser.evaluate("vantrelTest.visibility.filter(v => !v[1]).pop()[0]")
    time.sleep(2)
    log = page.frame_log(since=shown_at)
    check(log and log[0][1] == reached + 1, f"shown again after frame {reached}, the next paced frame was "
                                            f"{log[0][1] if log else None}")
    first_second = sum(at < log[0][0] + 1000 for at, _ in log)
    check(first_second <= 1000 / PACE_MS + 1, f"shown again, {first_second} frames in the first second")
    rate, shortest, _, _ = check_pace(page, log, "shown again")
    print(f"ok: hidden (and frozen) for 3.5 s nothing was drawn; shown, it went on from frame {reached + 1} "
          f"{log[0][0] - shown_at:.0f} ms later, at {rate:.1f} frames a second, none sooner than {shortest:.1f} ms")

    page.press("a")
    paused = page.still_frames()
    tab = hide(browser)
    time.sleep(1.5)
    show(browser, tab)
    time.sleep(1)
    check(page.frames() == paused and page.pause_label() == "Resume",
          f"paused, hidden and shown: {page.frames() - paused} frames drawn, the button reads {page.pause_label()}")
    print("ok: a pause set before hiding holds after the page shows again")
    return paused


def check_sizes(page, browser, paused, sizes):
    """The canvas at 4:3, within the window and 640 x 480, drawn at the pixel ratio, the whole paused picture in it;
    sizes are the window's, with the pixel ratio to emulate (0: the browser's own)."""
    for width, height, emulated_ratio in sizes:
        browser.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                     deviceScaleFactor=emulated_ratio, mobile=False)
        ratio = emulated_ratio or browser.evaluate("devicePixelRatio")
        def fitted():
            css_width, css_height, pixels_across, pixels_down = page.canvas_size()
            return css_width <= min(640, width) and (pixels_across, pixels_down) == (css_width * ratio,
                                                                                      css_height * ratio)
        # Given time to settle; a size that is not right fails below, saying what it is.
        end = time.monotonic() + 5
        while not fitted() and time.monotonic() < end:
            time.sleep(0.05)
        time.sleep(0.3)
        css_width, css_height, pixels_across, pixels_down = page.canvas_size()
        scroll = browser.evaluate("[document.documentElement.scrollWidth, innerWidth]")
        check(css_width * 3 == css_height * 4, f"at {width} x {height}, the canvas is {css_width} x {css_height}")
        check(css_width <= 640 and scroll[0] <= scroll[1] and css_width >= min(640, width) * 0.8,
              f"at {width} x {height}, the canvas is {css_width} wide, the page {scroll[0]} in a window of {scroll[1]}")
        # The drawing buffer has the screen's pixels that the canvas covers, and the screen shows it pixel for
        # pixel: the red frame of that size.
        check((pixels_across, pixels_down) == (css_width * ratio, css_height * ratio),
              f"at pixel ratio {ratio}, the {css_width} x {css_height} canvas draws {pixels_across} x {pixels_down}")
        check_picture(page.canvas(), paused, page.frequencies())
        check(page.frames() == paused, "a resize drew a new frame")
        print(f"ok: at {width} x {height} ({ratio}), the canvas is {css_width:g} x {css_height:g} and draws "
              f"{pixels_across} x {pixels_down}, the whole picture in it")
    browser.call("Emulation.clearDeviceMetricsOverride")


def check_full_screen(page, browser, paused):
    browser.call("Emulation.setDeviceMetricsOverride", width=1280, height=960, deviceScaleFactor=1, mobile=False,
                 screenWidth=1280, screenHeight=960)
    browser.click("Full screen")
    wait_for(lambda: browser.evaluate("document.fullscreenElement !== null"), "full screen")
    wait_for(lambda: page.canvas_size()[0] > 640, "the canvas to grow in full screen")
    time.sleep(0.3)
    css_width, css_height, pixels_across, _ = page.canvas_size()
    inner = browser.evaluate("[innerWidth, innerHeight]")
    check(css_width * 3 == css_height * 4 and css_width <= inner[0] and css_height <= inner[1],
          f"in full screen on {inner}, the canvas is {css_width} x {css_height}")
    check(browser.evaluate("document.activeElement.getAttribute('aria-pressed')") == "true",
          "in full screen, the Full screen button is not pressed")
    check_picture(page.canvas(), paused, page.frequencies())
    page.press("Escape")
    wait_for(lambda: browser.evaluate("document.fullscreenElement === null"), "Escape to end full screen")
    wait_for(lambda: page.canvas_size()[0] == 640, "the canvas to be 640 wide again")
    check_picture(page.canvas(), paused, page.frequencies())
    browser.call("Emulation.clearDeviceMetricsOverride")
    print(f"ok: full screen shows the canvas at {css_width:g} x {css_height:g}, drawn {pixels_across} across; "
          "Escape brings it back to 640 x 480")


def check_end_and_start_again(page, browser, press_quit, press_start):
    """Quits through press_quit: the page says so, nothing is drawn, keys do nothing; then press_start starts the
    program again, which draws."""
    on_button = browser.evaluate("document.activeElement instanceof HTMLButtonElement")
    press_quit()
    wait_for(lambda: not page.running(), "the program to end")
    if on_button:
        focus = focused(browser)
        check(focus == "Start again", f"after quitting, the focus is on \"{focus}\", not on Start again")
    browser.evaluate("document.activeElement.blur()")
    check(browser.evaluate("!document.getElementById('ended').hidden"), "after quitting, the page does not say so")
    check(browser.evaluate("document.querySelector('canvas').hidden"), "after quitting, the canvas is still shown")
    browser.button("Start again")
    for name in ("Step", "Pause", "Resume", "New figure", "Quit"):
        check(not browser.has_button(name), f"after quitting, \"{name}\" still shows")
    last = Picture(browser.screenshot(browser.element_box("document.body")))
    page.press("space")
    page.press("a")
    time.sleep(1)
    check(Picture(browser.screenshot(browser.element_box("document.body"))).differing(last) == 0,
          "after quitting, the page changed")
    browser.check_no_errors("after quitting")
    press_start()
    page.wait_started()
    wait_for(lambda: page.frames() >= 10, "the frames of the new start")
    check(page.frequencies() == (5, 3), f"started again, the figure's frequencies are {page.frequencies()}")
    check_picture(page.canvas())
    for name in BUTTONS:
        browser.button(name)
    check(not browser.has_button("Start again"), "\"Start again\" shows while the program runs")


def check_reduced_motion(browser, url):
    browser.call("Emulation.setEmulatedMedia", features=[dict(name="prefers-reduced-motion", value="reduce")])
    page = Page(browser, url)
    time.sleep(1)
    check(page.frames() == 1, f"under reduced motion, {page.frames()} frames were drawn at the start")
    check(page.pause_label() == "Resume", f"under reduced motion, the pause button reads {page.pause_label()}")
    note = browser.evaluate("document.querySelector('[role=status]').textContent")
    check("Resume" in note and "reduced motion" in note, f"under reduced motion, the page says \"{note}\"")
    check_picture(page.canvas(), 1)
    browser.click("Resume")
    wait_for(lambda: page.frames() > 10, "the animation after Resume")
    browser.call("Emulation.setEmulatedMedia", features=[])
    browser.check_no_errors("under reduced motion")
    print(f"ok: under reduced motion the page starts paused on the first frame and says \"{note}\"; Resume starts it")


def check_phone(browser, url):
    browser.call("Emulation.setDeviceMetricsOverride", **PHONE)
    browser.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
    page = Page(browser, url)
    wait_for(lambda: page.frames() >= 5, "the first frames on the phone")
    layout = browser.evaluate("[innerWidth, document.documentElement.scrollWidth,"
                              " document.querySelector('canvas').getBoundingClientRect().right]")
    css_width, css_height, pixels_across, pixels_down = page.canvas_size()
    check(layout[0] == PHONE["width"], f"the phone lays the page out {layout[0]} wide, not {PHONE['width']}")
    check(layout[1] <= layout[0] and layout[2] <= layout[0],
          f"on the phone the page is {layout[1]} wide and the canvas ends at {layout[2]}, in {layout[0]}")
    check(css_width * 3 == css_height * 4 and css_width >= 0.9 * PHONE["width"],
          f"on the phone the canvas is {css_width} x {css_height}")
    check((pixels_across, pixels_down) == (3 * css_width, 3 * css_height),
          f"on the phone the {css_width} x {css_height} canvas draws {pixels_across} x {pixels_down}, not 3 times it")
    check_picture(page.canvas())
    x, y, width, height = browser.element_box("document.querySelector('canvas')")
    browser.tap_at(x + width / 2, y + height / 2)
    browser.tap("Pause")
    paused = page.still_frames()
    check(page.pause_label() == "Resume", "a tap on Pause did not pause")
    browser.tap("Step")
    wait_for(lambda: page.frames() == paused + 1, "the step of a tap on Step")
    frequencies = check_new_figure(page, lambda: browser.tap("New figure"), paused + 1, lambda: browser.tap("Step"))
    if os.environ.get("VANTREL_WEB_PHONE_PNG"):
        with open(os.environ["VANTREL_WEB_PHONE_PNG"], "wb") as file:
            # The phone's whole screen, at half its pixels, so that it stands beside the desktop's at a like size.
            screen = dict(x=0, y=0, width=PHONE["width"], height=PHONE["height"], scale=0.5)
            file.write(base64.b64decode(browser.call("Page.captureScreenshot", format="png", clip=screen)["data"]))
    check_end_and_start_again(page, browser, lambda: browser.tap("Quit"), lambda: browser.tap("Start again"))
    browser.call("Emulation.setTouchEmulationEnabled", enabled=False)
    browser.call("Emulation.clearDeviceMetricsOverride")
    browser.check_no_errors("on the phone")
    print(f"ok: on a {PHONE['width']} x {PHONE['height']} phone at 3, the canvas is {css_width:g} x {css_height:g} "
          f"drawn {pixels_across} x {pixels_down}, no sideways scroll; taps on the canvas, Pause, Step, New figure "
          "(to {frequencies}), Quit and Start again".replace("{frequencies}", str(frequencies)))


def run(site, browser, url):
    page = Page(browser, url + "/")
    check_site(site, browser, url)
    rate = check_animation(page, browser)
    stepped = check_pause_step(page, browser)
    frequencies = check_new_figure(page, lambda: page.press("r"), stepped)
    print(f"ok: r chose {frequencies}, and the next frame draws that figure")
    browser.check_no_errors("with the keys")
    check_tab(page, browser)
    paused = check_hidden(page, browser)
    check_sizes(page, browser, paused, SIZES)
    check_full_screen(page, browser, paused)
    browser.check_no_errors("with resizes and full screen")
    browser.click("Resume")
    wait_for(lambda: page.frames() > paused + 10, "the animation to resume")
    check_end_and_start_again(page, browser, lambda: page.press("q"), lambda: browser.click("Start again"))
    print("ok: after q the page says that the program has ended and nothing more is drawn; Start again runs it anew")
    check_end_and_start_again(page, browser, lambda: browser.click("Quit"), lambda: browser.click("Start again"))
    print("ok: the Quit button ends it too, and it starts again once more")
    browser.check_no_errors("after starting again")
    check_seeded_figures(browser, url + "/")
    check_reduced_motion(browser, url + "/")
    check_phone(browser, url + "/")
    return rate


def check_fractional_ratio(url, profile):
    browser = Browser(profile, FRACTIONAL_RATIO)
    try:
        page = Page(browser, url + "/")
        page.press("a")
        check_sizes(page, browser, page.still_frames(), [(width, height, 0) for width, height in FRACTIONAL_SIZES])
        browser.check_no_errors(f"at pixel ratio {FRACTIONAL_RATIO}")
    finally:
        browser.close()


@contextlib.contextmanager
def served(site):
    """The site served on a free port of 127.0.0.1 for as long as the block runs; gives its address."""
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(QuietHandler, directory=site))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}"
    finally:
        server.shutdown()


def chromium_profile():
    # A profile may keep a file that a dying Chromium process wrote last; that is no failure of the page.
    return tempfile.TemporaryDirectory(prefix="vantrel-chromium-", ignore_cleanup_errors=True)


def main():
    site = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-web", "site"))
    if not os.path.exists(os.path.join(site, "index.html")):
        print(f"FAIL: {site}/index.html is missing (make web builds it)", file=sys.stderr)
        return 1
    with served(site) as url, chromium_profile() as profile:
        browser = None
        try:
            browser = Browser(profile)
            rate = run(site, browser, url)
            browser.close()
            browser = None
            with chromium_profile() as second_profile:
                check_fractional_ratio(url, second_profile)
        except Failure as failure:
            print(f"FAIL: {failure}", file=sys.stderr)
            return 1
        finally:
            if browser:
                browser.close()
    print(f"test-web: passed ({rate:.1f} frames a second)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
