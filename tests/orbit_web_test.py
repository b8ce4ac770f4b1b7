#!/usr/bin/python3
"""The orbit example's page in a real browser: headless Chromium, driven through its DevTools protocol.

The page is served from the web build's directory on a free port of 127.0.0.1; a drag and keys go to it as real
mouse and key events, and screenshots of its canvas are the check: the front view, a drag turning it, f easing it
back to the very first picture, no error on the page, and the end after q. The browser, the pictures and the
waiting are the program's page test's (viewer_web_test.py).

Usage: tests/orbit_web_test.py [build-web/site]
"""

import math
import os
import sys
import time

from viewer_web_test import (Browser, Failure, Picture, ROOT, START_SECONDS, YELLOW, RED, check, chromium_profile,
                             served, wait_for)

BLUE = (0, 0, 255)
WIDTH, HEIGHT = 640, 480
# How far a ball's drawn centre may lie from where the camera puts its point: the ball is a 16-cornered polygon,
# rasterised to whole pixels.
CENTRE_TOLERANCE = 1.0
# The balls' parameters on the curve x = 4 cos 5t, y = 3 sin 3t, z = 2 sin 4t.
BALLS = {YELLOW: 0.0, BLUE: math.pi / 8}


def expected_pixel(turn_about_y, t):
    """The canvas pixel at which the curve's point at t shows, the scene turned about y by the angle: the camera
    14 in front of the origin looking at it, a vertical field of view of 45 degrees."""
    x, y, z = 4 * math.cos(5 * t), 3 * math.sin(3 * t), 2 * math.sin(4 * t)
    c, s = math.cos(turn_about_y), math.sin(turn_about_y)
    x, z = c * x + s * z, -s * x + c * z - 14
    focal = 1 / math.tan(math.pi / 8)
    device_x, device_y = focal * HEIGHT / WIDTH * x / -z, focal * y / -z
    return (device_x + 1) / 2 * WIDTH, (1 - device_y) / 2 * HEIGHT


def centre_of(picture, colour):
    points = [(x + 0.5, y + 0.5) for y, row in enumerate(picture.pixels) for x, c in enumerate(row) if c == colour]
    if not points:
        return None
    return sum(p[0] for p in points) / len(points), sum(p[1] for p in points) / len(points)


def check_balls(picture, turn_about_y, what):
    for colour, t in BALLS.items():
        shown, expected = centre_of(picture, colour), expected_pixel(turn_about_y, t)
        check(shown is not None, f"{what}: no ball of colour {colour}")
        off = math.dist(shown, expected)
        check(off <= CENTRE_TOLERANCE, f"{what}: the ball of colour {colour} shows at ({shown[0]:.1f}, "
                                       f"{shown[1]:.1f}), {off:.1f} pixels from ({expected[0]:.1f}, {expected[1]:.1f})")


class OrbitPage:
    def __init__(self, browser, url):
        self.browser = browser
        browser.call("Page.navigate", url=url)
        wait_for(lambda: self.browser.evaluate("typeof Module === 'object' && Module.calledRun === true"),
                 "the program to start", START_SECONDS)
        self.left, self.top = browser.evaluate(
            "(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return [r.x, r.y]; })()")

    def canvas(self):
        return Picture(self.browser.screenshot(self.browser.element_box("document.getElementById('canvas')")))

    def still_canvas(self, other_than=None):
        """Waits for a picture (other than the one given) that stays the same for half a second."""
        def settled():
            before = self.canvas()
            if other_than is not None and before.differing(other_than) == 0:
                return None
            time.sleep(0.5)
            return before if self.canvas().differing(before) == 0 else None
        return wait_for(settled, "the picture to stand still")

    def drag(self, from_x, from_y, to_x, to_y, steps=8):
        """Drags with the left button from one canvas pixel to another, through steps moves."""
        def mouse(kind, x, y, buttons, **extra):
            self.browser.call("Input.dispatchMouseEvent", type=kind, x=self.left + x, y=self.top + y, buttons=buttons,
                              **extra)
        mouse("mouseMoved", from_x, from_y, 0)
        mouse("mousePressed", from_x, from_y, 1, button="left", clickCount=1)
        for i in range(1, steps + 1):
            mouse("mouseMoved", from_x + (to_x - from_x) * i / steps, from_y + (to_y - from_y) * i / steps, 1)
        mouse("mouseReleased", to_x, to_y, 0, button="left", clickCount=1)


def run(page, browser):
    wait_for(lambda: (lambda p: centre_of(p, YELLOW) and centre_of(p, BLUE))(page.canvas()), "the first picture")
    front = page.still_canvas()
    check((front.width, front.height) == (WIDTH, HEIGHT), f"the canvas is {front.width} x {front.height}")
    check(front.count(RED) >= 1000, f"the box: only {front.count(RED)} red pixels")
    check_balls(front, 0, "the front view")
    print("ok: the page shows the box, the curve and both balls where the front view puts them")

    # Across the centre from x = -170/240 to +170/240 on the arcball: a turn about y by twice asin(170/240).
    page.drag(150, 240, 490, 240)
    turned = page.still_canvas(other_than=front)
    check_balls(turned, 2 * math.asin(170 / 240), "after the drag")
    print("ok: a drag across the centre turned the scene about y as the arcball does")

    browser.key("f", "KeyF", 70, text="f")
    back = page.still_canvas(other_than=turned)
    check(back.differing(front) == 0, f"after f the picture differs from the front view in {back.differing(front)} "
                                      "pixels")
    print("ok: f eased the scene back to the front view, pixel for pixel")

    check(not browser.errors, f"errors on the page: {browser.errors}")
    print("ok: no errors on the page")

    browser.key("q", "KeyQ", 81, text="q")
    wait_for(lambda: not browser.evaluate("document.getElementById('ended').hidden"), "the notice of the end")
    check(browser.evaluate("document.getElementById('canvas').hidden"), "after q, the canvas is still shown")
    check(not browser.errors, f"errors on the page after q: {browser.errors}")
    print("ok: after q the page says that the program has ended")


def main():
    site = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-web", "site"))
    if not os.path.exists(os.path.join(site, "orbit.html")):
        print(f"FAIL: {site}/orbit.html is missing (make web builds it)", file=sys.stderr)
        return 1
    with served(site) as url, chromium_profile() as profile:
        browser = None
        try:
            browser = Browser(profile)
            run(OrbitPage(browser, f"{url}/orbit.html"), browser)
        except Failure as failure:
            print(f"FAIL: {failure}", file=sys.stderr)
            return 1
        finally:
            if browser:
                browser.close()
    print("test-web: the orbit page passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
