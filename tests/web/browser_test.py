#!/usr/bin/env python3
"""Runs the web build in headless Chromium (WebGL2 on SwiftShader) through WebDriver.

Checks that the main menu renders like the desktop game's, that keys reach the game, that a
level is started and played (the autoplay bot taps through the menus and steers the ball by
injected input), and that the progress is still there after the page reloads and after the
browser restarts with the same profile. The page must be installable (Chromium's own check,
read through the DevTools protocol), play with the server gone after one visit, take a new
build without losing progress, run on a host that sends no headers, be sent compressed, say
what went wrong when a download fails, memory runs out, the address asks for what the game
refuses or the game is open in another tab, and keep the bot off a visitor's progress. A run
the bot records in the page is sent by the web build's HTTP client to the native board server,
which must rank it as the browser saw it; with "Share my runs" on, the game itself sends its runs
(queued while the server is down, kept through a reload) and shows the verdict in its Boards view.
With --fps it also measures the figures (download, first frame, frame rates, CPU), in browsers
pinned to a few cores; --against PAGE measures another build of the page in turns with it.

    tests/web/browser_test.py --page build/web/page --desktop build/release/src/app/mazeroll
    tests/web/browser_test.py --fps 10 --figures-only --rounds 2 --against build/web-nothreads/page
"""
import argparse
import base64
import json
import os
import re
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time
import urllib.request
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def free_port():
    """A free port: from MAZEROLL_TEST_PORTS ("FIRST-LAST") when a shared machine names one,
    else any the system gives."""
    first, _, last = os.environ.get("MAZEROLL_TEST_PORTS", "0-0").partition("-")
    for port in range(int(first), int(last or first) + 1) if int(first) else [0]:
        with socket.socket() as s:
            try:
                s.bind(("127.0.0.1", port))
            except OSError:
                continue
            return s.getsockname()[1]
    raise RuntimeError(f"no free port in {first}-{last}")


def wait_for_port(port, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        with socket.socket() as s:
            if s.connect_ex(("127.0.0.1", port)) == 0:
                return
        time.sleep(0.1)
    raise RuntimeError(f"nothing listens on port {port}")


# --- PNG: enough of it to read an 8-bit RGB or RGBA image --------------------------------

def read_png(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, "unsupported PNG"
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride = zlib.decompress(idat), width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b, c = previous[i], previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        previous = line
    return width, height, channels, rows


def pixel(image, x, y):
    _, _, channels, rows = image
    return tuple(rows[y][x * channels:x * channels + 3])


def difference(a, b):
    return sum(abs(p - q) for p, q in zip(a, b)) / (3 * 255)


def sample_points(image, columns=32, lines=18):
    width, height = image[0], image[1]
    return [(int((i + 0.5) * width / columns), int((j + 0.5) * height / lines))
            for i in range(columns) for j in range(lines)]


# --- WebDriver over HTTP -----------------------------------------------------------------

def measuring_cpus():
    """The cores a measuring browser runs on: MAZEROLL_TEST_CPUS ("FIRST-LAST") when set, else
    the first four this process may use. SwiftShader starts a drawing thread for each core it may
    use, and they spin while waiting for work, so without this the browser's CPU follows the
    host's core count."""
    first, _, last = os.environ.get("MAZEROLL_TEST_CPUS", "").partition("-")
    if first:
        return set(range(int(first), int(last or first) + 1))
    return set(sorted(os.sched_getaffinity(0))[:4])


class Browser:
    def __init__(self, profile, size=(1280, 720), extra_args=(), audio_needs_gesture=False, cpus=None):
        self.port = free_port()
        # The browser's processes inherit the driver's cores.
        self.driver = subprocess.Popen(["chromedriver", f"--port={self.port}"], stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL,
                                       preexec_fn=(lambda: os.sched_setaffinity(0, cpus)) if cpus else None)
        wait_for_port(self.port)
        args = ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox",
                "--disable-dev-shm-usage", f"--user-data-dir={profile}", f"--window-size={size[0]},{size[1]}",
                *([] if audio_needs_gesture else ["--autoplay-policy=no-user-gesture-required"]),
                "--disable-background-timer-throttling", "--disable-renderer-backgrounding", *extra_args]
        caps = {"capabilities": {"alwaysMatch": {"browserName": "chrome", "goog:chromeOptions": {
            "binary": shutil.which("chromium") or "/usr/bin/chromium", "args": args},
            "goog:loggingPrefs": {"browser": "ALL"}}}}
        self.session = self.call("POST", "/session", caps)["sessionId"]
        # The page fills the window: the game's canvas is this size, at one pixel per CSS pixel.
        self.cdp("Emulation.setDeviceMetricsOverride",
                 {"width": size[0], "height": size[1], "deviceScaleFactor": 1, "mobile": False})

    def cdp(self, command, params=None):
        """A DevTools protocol command on the current tab."""
        return self.call("POST", "/goog/cdp/execute", {"cmd": command, "params": params or {}})

    def call(self, method, path, body=None):
        if path != "/session":
            path = f"/session/{self.session}{path}"
        data = json.dumps(body).encode() if body is not None else (b"{}" if method == "POST" else None)
        request = urllib.request.Request(f"http://127.0.0.1:{self.port}{path}", data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=120) as answer:
                return json.loads(answer.read())["value"]
        except urllib.error.HTTPError as e:
            raise RuntimeError(f"WebDriver {method} {path}: {e.read().decode()[:500]}") from None

    def go(self, url):
        self.call("POST", "/url", {"url": url})

    def run(self, script, *args):
        """Runs `script` in the page; a promise it returns is waited for."""
        return self.call("POST", "/execute/sync", {"script": script, "args": list(args)})

    def status(self):
        return self.run("return document.getElementById('status').textContent")

    def click(self, selector):
        element = self.call("POST", "/element", {"using": "css selector", "value": selector})
        self.call("POST", f"/element/{next(iter(element.values()))}/click")

    def canvas_png(self):
        element = self.call("POST", "/element", {"using": "css selector", "value": "#canvas"})
        element_id = next(iter(element.values()))
        return base64.b64decode(self.call("GET", f"/element/{element_id}/screenshot"))

    def small_png(self, width, height):
        """The page at an eighth of its CSS size: quick to take and to read, for telling whether
        the screen changed."""
        shot = self.cdp("Page.captureScreenshot", {"format": "png", "clip": {
            "x": 0, "y": 0, "width": width, "height": height, "scale": 0.125}})
        return base64.b64decode(shot["data"])

    def keys(self, key, seconds):
        """Holds `key` down for `seconds`, as a person would."""
        def action(kind):
            return {"actions": [{"type": "key", "id": "keyboard", "actions": [{"type": kind, "value": key}]}]}
        self.call("POST", "/actions", action("keyDown"))
        time.sleep(seconds)
        self.call("POST", "/actions", action("keyUp"))
        self.call("DELETE", "/actions")

    def drag_on_canvas(self, kind, start, end, hold):
        """Presses at `start` (CSS pixels of the canvas from its top-left), moves to `end` and
        holds there for `hold` seconds; `kind` is "touch" or "mouse"."""
        element = self.call("POST", "/element", {"using": "css selector", "value": "#canvas"})
        element_id = next(iter(element.values()))
        box = self.call("GET", f"/element/{element_id}/rect")
        origin = {"element-6066-11e4-a52e-4f735466cecf": element_id}
        def at(point):
            return {"origin": origin, "x": int(point[0] - box["width"] / 2), "y": int(point[1] - box["height"] / 2)}
        finger = {"type": "pointer", "id": "finger", "parameters": {"pointerType": kind}, "actions": [
            {"type": "pointerMove", **at(start)}, {"type": "pointerDown", "button": 0},
            {"type": "pointerMove", "duration": 200, **at(end)}, {"type": "pause", "duration": int(hold * 1000)},
            {"type": "pointerUp", "button": 0}]}
        self.call("POST", "/actions", {"actions": [finger]})
        self.call("DELETE", "/actions")

    def tap(self, point):
        self.drag_on_canvas("touch", point, point, 0.1)

    def click_canvas(self):
        element = self.call("POST", "/element", {"using": "css selector", "value": "#canvas"})
        self.call("POST", f"/element/{next(iter(element.values()))}/click")

    def quit(self):
        try:
            self.call("DELETE", "")
        finally:
            self.driver.terminate()
            self.driver.wait(10)


# --- The checks --------------------------------------------------------------------------

class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_until(browser, script, seconds, what):
    end = time.time() + seconds
    while time.time() < end:
        value = browser.run(script)
        if value:
            return value
        failed = browser.run("return window.mazerollFailed ? document.getElementById('status').textContent : null")
        if failed:
            lines = browser.run("return window.mazerollLines.slice(-20)")
            raise Failure(f"the page stopped while waiting for {what}: {failed}\n  " + "\n  ".join(lines))
        time.sleep(0.25)
    lines = browser.run("return window.mazerollLines.slice(-20)")
    raise Failure(f"no {what} within {seconds} s; the game's last lines:\n  " + "\n  ".join(lines))


def wait_frames(browser, frames, seconds=90):
    start = browser.run("return window.mazerollFrames")
    wait_until(browser, f"return window.mazerollFrames >= {start + frames}", seconds, f"{frames} frames")


def lines(browser):
    return browser.run("return window.mazerollLines")


def coin_lines(all_lines):
    return [int(m.group(1)) for m in (re.match(r"autoplay: coin: (\d+)$", l) for l in all_lines) if m]


def main_menu_matches_desktop(browser, base, desktop, work):
    browser.go(f"{base}/?seed=1")
    wait_frames(browser, 60)
    shot = browser.canvas_png()
    with open(os.path.join(work, "web-main-menu.png"), "wb") as f:
        f.write(shot)
    web = read_png(shot)
    check((web[0], web[1]) == (1280, 720), f"the canvas is {web[0]}x{web[1]}, not 1280x720")
    reference = os.path.join(work, "desktop-main-menu.png")
    subprocess.run([desktop, "--offscreen", "--mute", "--seed", "1", "--frames", "60", "--size", "1280x720",
                    "--data-dir", os.path.join(work, "desktop-data"), "--screenshot", reference],
                   check=True, stdout=subprocess.DEVNULL, env={**os.environ, "SDL_AUDIODRIVER": "dummy"})
    with open(reference, "rb") as f:
        desk = read_png(f.read())
    points = sample_points(web)
    colours = {pixel(web, x, y) for x, y in points}
    check(len(colours) > 20, f"the main menu shows only {len(colours)} colours: nothing drawn?")
    alike = sum(difference(pixel(web, x, y), pixel(desk, x, y)) < 0.1 for x, y in points) / len(points)
    print(f"web: main menu: {alike:.0%} of {len(points)} sample points match the desktop's")
    check(alike > 0.85, f"the main menu differs from the desktop's: only {alike:.0%} of the points match "
                        f"(see {work}/web-main-menu.png and desktop-main-menu.png)")


def changed(a, b):
    """The share of sample points that differ between two frames."""
    points = sample_points(a)
    return sum(difference(pixel(a, x, y), pixel(b, x, y)) > 0.04 for x, y in points) / len(points)


def keys_reach_the_game(browser, base):
    browser.go(f"{base}/?scene=level1&seed=3")
    wait_frames(browser, 60)
    browser.click_canvas()

    # The sky and the flames move by themselves: the keys must change much more than waiting does.
    first = read_png(browser.canvas_png())
    time.sleep(1.5)
    waited = read_png(browser.canvas_png())
    browser.keys("w", 1.5)
    steered = read_png(browser.canvas_png())
    idle, moved = changed(first, waited), changed(waited, steered)
    print(f"web: in level 1, waiting 1.5 s changed {idle:.0%} of the sample points, holding W as long {moved:.0%}")
    check(moved > idle + 0.05, "holding W changed no more than waiting: keys do not reach the game")


def touch_reaches_the_stick(browser, base):
    """A finger on the on-screen stick (bottom left) pushed upwards rolls the ball from its start."""
    browser.go(f"{base}/?scene=level1&seed=3")
    wait_frames(browser, 60)

    first = read_png(browser.canvas_png())
    time.sleep(1.5)
    waited = read_png(browser.canvas_png())
    browser.drag_on_canvas("touch", (170, 550), (170, 470), 1.5)
    touched = changed(waited, read_png(browser.canvas_png()))
    idle = changed(first, waited)
    print(f"web: in level 1, waiting 1.5 s changed {idle:.0%} of the sample points, a finger on the stick {touched:.0%}")
    check(touched > idle + 0.05, "a touch on the stick changed no more than waiting: touch does not reach the game")


# A standard game pad the page sees through the Gamepad API (Chromium has no pad of its own to
# fake): it connects when asked, and each change stamps a new time, as a real pad's does.
FAKE_PAD = """
(() => {
  const pad = {id: "Test pad (STANDARD GAMEPAD)", index: 0, connected: true, mapping: "standard",
    timestamp: performance.now(), axes: [0, 0, 0, 0],
    buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}))};
  let plugged = false;
  navigator.getGamepads = () => (plugged ? [pad] : []);
  window.mazerollTestPad = {
    plug() {
      plugged = true;
      const e = new Event("gamepadconnected");
      e.gamepad = pad;
      window.dispatchEvent(e);
    },
    axis(i, v) { pad.axes[i] = v; pad.timestamp = performance.now(); },
  };
})();
"""


def pad_stick_rolls_the_ball(base, work):
    """A pad's left stick pushed forward at once from its centre rolls the ball."""
    browser = Browser(os.path.join(work, "pad-profile"))
    try:
        browser.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": FAKE_PAD})
        browser.go(f"{base}/?scene=level1&seed=3")
        wait_frames(browser, 60)
        browser.run("window.mazerollTestPad.plug()")
        wait_frames(browser, 10)
        browser.click_canvas()  # closes the controls list the first level opens
        time.sleep(1)
        first = read_png(browser.canvas_png())
        time.sleep(1.5)
        waited = read_png(browser.canvas_png())
        browser.run("window.mazerollTestPad.axis(1, -1)")
        time.sleep(1.5)
        pushed = read_png(browser.canvas_png())
        browser.run("window.mazerollTestPad.axis(1, 0)")
        idle, moved = changed(first, waited), changed(waited, pushed)
        print(f"web: in level 1, waiting 1.5 s changed {idle:.0%} of the sample points, the pad's stick {moved:.0%}")
        check(moved > idle + 0.05, "the pad's stick pushed forward changed no more than waiting: it does not roll the ball")
    finally:
        browser.quit()


def play_a_level(browser, base, coins, store="bot"):
    """The bot starts a level from the main menu and picks up coins; returns the game's lines.
    It keeps its progress in a store of its own name (without one it plays on a scratch store)."""
    browser.go(f"{base}/?autoplay=1&levels=1&seed=5" + (f"&store={store}" if store else ""))
    wait_until(browser, "return window.mazerollLines.some(l => /autoplay: level \\d+ started/.test(l))", 120,
               "level start")
    wait_until(browser, f"return window.mazerollLines.filter(l => /autoplay: coin: /.test(l)).length >= {coins}",
               180, f"{coins} coins picked up")
    time.sleep(2)  # the store saves within a blink; give IndexedDB its turn too
    return lines(browser)


def a_browser_run_verifies_on_the_server(browser, base, net_page, server_bin, work):
    """The bot's run of level 1, recorded in the page and taken out of the browser, is sent by
    the web build's own client (the browser's fetch, from the page's origin, signed with
    libsodium built for the web) to the native board server, which plays it again and ranks
    it with the very frames and clock the browser saw."""
    started = time.time()
    browser.go(f"{base}/?autoplay=1&levels=1&seed=3&record=1&scene=level1&fps=1")
    replay = wait_until(browser, "return window.Module && Module.recordedRun && Module.recordedRun()", 900,
                        "a recorded run")
    finish = [m for m in (re.match(r"autoplay: finish: level 1 in .* \((\d+) frames\)", l) for l in lines(browser)) if m]
    check(finish, "the bot finished level 1 but said nothing of it")
    check("\nplatform web-wasm32\n" in replay, "a run recorded in the page names another platform")
    steps = re.search(r"^finish \d+ (\d+) ", replay, re.M)
    check(steps, "the recorded run has no finish line")
    folder = os.path.join(work, "net-test")
    shutil.copytree(net_page, folder)
    with open(os.path.join(folder, "run.replay"), "w") as f:
        f.write(replay)
    page = serve(folder)
    api_port = free_port()
    origin = f"http://127.0.0.1:{page.port}"
    boards = subprocess.Popen([server_bin, "--db", os.path.join(work, "boards.db"), "--port", str(api_port),
                               "--workers", "1", "--assets", os.path.join(ROOT, "assets"), "--allow-origin", origin],
                              stdout=subprocess.DEVNULL)
    try:
        wait_for_port(api_port)
        browser.go(f"{origin}/?server=http://127.0.0.1:{api_port}&name=Browser")
        said = wait_until(browser, "return window.netLines.some(l => /^net: (done|refused|no |verdict|board)/.test(l)) "
                                   "&& window.netLines", 180, "the web client's verdict")
        check("net: main thread: the page's main thread cannot wait for an answer" in said,
              f"the client waited on the page's main thread: {said}")
        check("net: accepted: rank 1 of 1" in said, f"the browser's run was not ranked: {said}")
        check(f"net: board: own frames {finish[0].group(1)} steps {steps.group(1)}" in said,
              f"the board ranks other frames or clock steps than the browser saw ({finish[0].group(0)}): {said}")
        check("net: unreachable: 0 with a reason" in said, f"an absent server was not told: {said}")
        print(f"web: a run the bot recorded in the page ({finish[0].group(1)} frames) was ranked by the native "
              f"server as the browser saw it, {time.time() - started:.0f} s in all")
        boards.terminate()
        boards.wait(10)
        # A server that names no origin: the page is not let in, and is told so.
        boards = subprocess.Popen([server_bin, "--db", os.path.join(work, "boards.db"), "--port", str(api_port),
                                   "--workers", "1", "--assets", os.path.join(ROOT, "assets")], stdout=subprocess.DEVNULL)
        wait_for_port(api_port)
        browser.go(f"{origin}/?server=http://127.0.0.1:{api_port}&name=Browser")
        said = wait_until(browser, "return window.netLines.some(l => /^net: (done|refused|no |verdict|board)/.test(l)) "
                                   "&& window.netLines", 60, "the web client's answer from a closed server")
        check(any(l.startswith("net: submitted: 0 no answer") and "origin" in l for l in said),
              f"a server closed to the page's origin was not told: {said}")
    finally:
        boards.terminate()
        boards.wait(10)
        page.terminate()
        page.wait(10)


def sound_starts_at_the_first_click(base, work):
    """Under the browser's own autoplay rule the sound waits for a person's first click."""
    browser = Browser(os.path.join(work, "gesture-profile"), audio_needs_gesture=True)
    try:
        browser.go(f"{base}/?scene=level1&seed=3")
        wait_frames(browser, 30)
        state = "const sdl = Module.SDL2; return sdl && sdl.audioContext ? sdl.audioContext.state : 'none'"
        before = browser.run(state)
        browser.click_canvas()
        time.sleep(1)
        after = browser.run(state)
        print(f"web: sound before the first click: {before}, after it: {after}")
        check(before != "none", "the game opened no sound device")
        check(after == "running", f"the sound is still {after} after a click")
    finally:
        browser.quit()


def progress_kept(before, after, when):
    """After a reload the bot's first coin continues the count, or it can afford what needs coins."""
    unlocked = any(l.startswith("autoplay: unlock: ") for l in after)
    first = coin_lines(after)[0]
    print(f"web: after {when}: first coin shown is {first}" + (" (and a level was unlocked)" if unlocked else ""))
    check(unlocked or first > 1, f"progress lost after {when}: coins start again at 1 (before: {coin_lines(before)})")


def without_webgl2_the_page_says_so(base, work):
    browser = Browser(os.path.join(work, "no-webgl-profile"), extra_args=["--disable-webgl"])
    try:
        browser.go(f"{base}/")
        text = wait_until_text(browser)
        print(f"web: without WebGL2 the page says: {text}")
        check("WebGL2" in text, f"a browser without WebGL2 is told: '{text}'")
    finally:
        browser.quit()


def wait_until_text(browser, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        text = browser.run("return window.mazerollFailed ? document.getElementById('status').textContent : ''")
        if text:
            return text
        time.sleep(0.25)
    return ""


# --- The page as an installed, offline, hosted app -----------------------------------------

def installable(browser, base):
    """Chromium's own installability check (the Application panel's report) finds nothing."""
    browser.go(f"{base}/?scene=level1&seed=3")
    wait_frames(browser, 30)
    errors = browser.cdp("Page.getInstallabilityErrors")["installabilityErrors"]
    manifest = browser.cdp("Page.getAppManifest")
    print(f"web: installability errors: {errors or 'none'}, manifest errors: {manifest['errors'] or 'none'}")
    check(not errors, f"Chromium finds the page not installable: {errors}")
    check(not manifest["errors"], f"the manifest has errors: {manifest['errors']}")
    parsed = json.loads(manifest["data"])
    check(parsed["display"] == "standalone" and parsed["orientation"] == "any",
          f"the manifest asks for {parsed['display']} and {parsed['orientation']}")
    for icon in parsed["icons"]:
        with urllib.request.urlopen(f"{base}/{icon['src']}") as answer:
            check(answer.status == 200, f"icon {icon['src']}: {answer.status}")
    logged = browser.call("POST", "/se/log", {"type": "browser"})
    not_found = [e["message"] for e in logged if "404" in e["message"]]
    check(not not_found, f"the page asked for files that are not there: {not_found}")


def wait_for_offline_copy(browser):
    """Waits until the service worker has this build's files and controls the page."""
    wait_until(browser, "return navigator.serviceWorker.ready.then(r => !!r.active && !!navigator.serviceWorker.controller)",
               60, "the service worker in control")
    return browser.run("return caches.keys()")


def sent_compressed(base, page):
    """serve-web sends the .br (or the .gz) of a download to a browser that takes it."""
    for name in ("mazeroll.wasm", "mazeroll.data", "mazeroll.js"):
        for encoding, suffix in (("br", ".br"), ("gzip", ".gz")):
            request = urllib.request.Request(f"{base}/{name}", headers={"Accept-Encoding": encoding})
            with urllib.request.urlopen(request) as answer:
                body = answer.read()
                check(answer.headers.get("Content-Encoding") == encoding, f"{name} was not sent as {encoding}")
            with open(os.path.join(page, name + suffix), "rb") as f:
                check(body == f.read(), f"{name} sent as {encoding} is not the {suffix} file")
    with urllib.request.urlopen(f"{base}/mazeroll.wasm") as answer:
        check(answer.headers.get("Content-Encoding") is None, "mazeroll.wasm was sent compressed unasked")
    check(os.path.isfile(os.path.join(page, "_headers")), "the page has no _headers file")


def offline_after_one_visit(browser, base, server):
    """With the server gone the page loads from the service worker's copy, plays and keeps coins."""
    before = play_a_level(browser, base, 1)
    wait_for_offline_copy(browser)
    server.terminate()
    server.wait(10)
    browser.cdp("Network.enable")
    browser.cdp("Network.emulateNetworkConditions",
                {"offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
    try:
        offline = play_a_level(browser, base, 1)
        progress_kept(before, offline, "a reload with no network")
    finally:
        browser.cdp("Network.emulateNetworkConditions",
                    {"offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})


def new_build_replaces_the_old(browser, base, folder):
    """A new build on the host (a new sw.js) replaces the cached one; the progress stays."""
    before = play_a_level(browser, base, 1)
    old = wait_for_offline_copy(browser)
    with open(os.path.join(folder, "index.html")) as f:
        html = f.read()
    with open(os.path.join(folder, "sw.js")) as f:
        worker = f.read()
    build = re.search(r'const build = "([0-9a-f]+)"', worker).group(1)
    for name, text in (("index.html", html.replace("<title>", '<meta name="mazeroll-test-build" content="new"><title>')),
                       ("sw.js", worker.replace(build, "0" * len(build)))):
        for suffix in ("", ".gz", ".br"):
            if os.path.exists(os.path.join(folder, name + suffix)):
                os.remove(os.path.join(folder, name + suffix))
        with open(os.path.join(folder, name), "w") as f:
            f.write(text)
    end = time.time() + 60
    while time.time() < end:
        browser.go(f"{base}/?scene=level1&seed=3")
        if browser.run("return !!document.querySelector('meta[name=mazeroll-test-build]')"):
            break
        time.sleep(1)
    else:
        raise Failure("the page still shows the old build a minute after the new one was served")
    caches_now = browser.run("return caches.keys()")
    print(f"web: a new build replaced the cached one: {old} -> {caches_now}")
    check(caches_now == ["mazeroll-" + "0" * len(build)], f"the caches after the update: {caches_now}")
    after = play_a_level(browser, base, 1)
    progress_kept(before, after, "an update")


def isolated_without_headers(base, work, threads):
    """A host that sends no headers: the service worker adds them (one reload) and the game runs;
    a game without threads runs at once, not isolated."""
    browser = Browser(os.path.join(work, "plain-host-profile"))
    try:
        browser.go(f"{base}/?scene=level1&seed=3")
        wait_frames(browser, 30)
        if threads:
            check(browser.run("return window.crossOriginIsolated"), "the page is not cross-origin isolated")
            print("web: on a host without headers the service worker isolated the page and the game runs")
        else:
            check(not browser.run("return window.crossOriginIsolated || !!sessionStorage.getItem('mazeroll-isolating')"),
                  "a page without threads was isolated")
            print("web: on a host without headers the game without threads runs at once, not isolated")
    finally:
        browser.quit()


# --- Loading and its errors ----------------------------------------------------------------

def wait_for_failure(browser, seconds=60):
    text = wait_until_text(browser, seconds)
    check(text, "the page shows no problem")
    return text


def failed_download_says_so(base, work):
    """A download that fails says so on the page, and Try again loads the game once it can."""
    browser = Browser(os.path.join(work, "failing-profile"))
    try:
        browser.cdp("Network.enable")
        browser.cdp("Network.setBlockedURLs", {"urls": ["*mazeroll.data*"]})
        browser.go(f"{base}/?scene=level1&seed=3")
        text = wait_for_failure(browser)
        print(f"web: a failed download says: {text}")
        check("could not be downloaded" in text and "mazeroll.data" in text, f"a failed download is told: '{text}'")
        check(browser.run("return !document.getElementById('retry').classList.contains('hidden')"), "no Try again")
        browser.cdp("Network.setBlockedURLs", {"urls": []})
        browser.click("#retry")
        wait_frames(browser, 30)
    finally:
        browser.quit()


def out_of_memory_says_so(base, work):
    browser = Browser(os.path.join(work, "small-profile"))
    try:
        # With threads the page makes the game's memory; without, the module does as it starts.
        browser.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": """
            WebAssembly.Memory = function () { throw new RangeError("WebAssembly.Memory(): could not allocate memory"); };
            WebAssembly.instantiate = function () {
              return Promise.reject(new RangeError("WebAssembly.instantiate(): Out of memory: Cannot allocate Wasm memory for new instance"));
            };"""})
        browser.go(f"{base}/?scene=level1&seed=3")
        text = wait_for_failure(browser)
        print(f"web: out of memory the page says: {text}")
        check("out of memory" in text, f"running out of memory is told: '{text}'")
        check(browser.run("return !document.getElementById('retry').classList.contains('hidden')"), "no Try again")
    finally:
        browser.quit()


def refused_addresses_say_why(browser, base, desktop):
    """An address the page passes on but the game refuses shows the game's own message."""
    for query in ("scene=level99", "seed=" + "9" * 40, "autoplay=1&levels=0"):
        browser.go(f"{base}/?{query}")
        text = wait_for_failure(browser)
        print(f"web: ?{query}: {text}")
        check(text.startswith("mazeroll did not start: ") and len(text) > 40, f"?{query} is told: '{text}'")


# --- One game per store ----------------------------------------------------------------------

def second_tab_stays_out(browser, base):
    """A second tab on the same progress says where the game is, writes nothing, and starts once
    the first one is gone."""
    first = browser.call("GET", "/window")
    browser.go(f"{base}/?scene=level1&seed=3")
    wait_frames(browser, 30)
    second = browser.call("POST", "/window/new", {"type": "tab"})["handle"]
    browser.call("POST", "/window", {"handle": second})
    browser.cdp("Emulation.setDeviceMetricsOverride", {"width": 1280, "height": 720, "deviceScaleFactor": 1, "mobile": False})
    browser.go(f"{base}/?scene=level1&seed=3")
    text = wait_for_failure(browser)
    print(f"web: a second tab says: {text}")
    check("open in another tab" in text, f"the second tab says: '{text}'")
    time.sleep(2)
    check(browser.run("return window.mazerollFrames") == 0 and not browser.run("return !!window.Module"),
          "the second tab started the game")
    browser.call("POST", "/window", {"handle": first})
    browser.call("DELETE", "/window")
    browser.call("POST", "/window", {"handle": second})
    browser.click("#retry")
    wait_frames(browser, 30)


def bot_leaves_the_visitor_alone(base, work):
    """?autoplay=1 plays on a scratch store: nothing of it is kept in the browser."""
    browser = Browser(os.path.join(work, "visitor-profile"))
    try:
        played = play_a_level(browser, base, 1, store=None)
        check(coin_lines(played), "the bot picked up no coin")
        stores = browser.run("return indexedDB.databases().then(list => list.map(d => d.name))")
        print(f"web: the bot on a visitor's page kept: {stores or 'nothing'}")
        check(not [s for s in stores if "mazeroll" in s], f"the bot wrote progress: {stores}")
    finally:
        browser.quit()


# --- On a phone --------------------------------------------------------------------------------
def ui_text(browser, path):
    return browser.run(f"return window.Module && Module.uiText && Module.uiText({json.dumps(path)})")


def bot_finishes_level_1(browser, base, store):
    """The bot's run of level 1 on STORE; afterwards the page goes on at the level page."""
    browser.go(f"{base}/?autoplay=1&levels=1&seed=3&scene=level1&fps=1&store={store}")
    wait_until(browser, "return window.mazerollLines.some(l => /autoplay: finish: level 1 /.test(l))", 900,
               "the bot's finish of level 1")
    wait_until(browser, "return window.Module && Module._mazeroll_ui_targets && (Module._mazeroll_ui_targets(), "
                        "JSON.parse(Module.mazerollUiTargets).targets.some(t => t.path == 'Canvas/Boards'))", 60,
               "the level page after the bot's run")


def boards_view_says(browser, wanted, seconds=90):
    """Opens the level page's Boards view and waits until its lines say what WANTED (path: text
    it starts with) asks; returns the lines."""
    box = "BoardsCanvas/Panel/Box/"
    # A tap while the level page still fades in goes nowhere: tapped again until it opens.
    for _ in range(10):
        browser.tap(centre_of(browser, "Canvas/Boards"))
        time.sleep(1)
        if ui_text(browser, box + "Title"):
            break
    end = time.time() + seconds
    while True:
        said = {name: ui_text(browser, box + name) for name in ("Title", "Status", "Rows/Row1", "Own", "Shared")}
        if all((said[name] or "").startswith(text) for name, text in wanted.items()):
            return said
        check(time.time() < end, f"the Boards view says {said}, not {wanted}")
        time.sleep(0.5)


def runs_are_shared_from_the_page(base, server_bin, work):
    """With "Share my runs" turned on in the page, the game sends the bot's finished run itself,
    from the page's origin, to the native board server. Finished while the server is down, the
    run waits in the page's upload queue, is still there after a reload and a browser restart,
    and is ranked once the server is up; the game's Boards view then shows the entry and the
    player's rank."""
    started = time.time()
    profile = os.path.join(work, "share-profile")
    api_port = free_port()
    # Held, never listened on, while the server is to be down: the game's requests are refused
    # and no browser's driver takes the port meanwhile.
    held = socket.socket()
    held.bind(("127.0.0.1", api_port))
    server = f"http://127.0.0.1:{api_port}"
    browser = Browser(profile)
    boards = None
    try:
        browser.go(f"{base}/?store=share&seed=1&server={server}")
        wait_frames(browser, 30)
        browser.tap(centre_of(browser, "Canvas/Settings"))
        hint = "SettingsCanvas/Panel/Box/ShareHint"
        wait_until(browser, f"return /^Share my runs is off/.test(Module.uiText({json.dumps(hint)}))", 20,
                   "the Settings panel saying sharing is off at first")
        browser.tap(centre_of(browser, "SettingsCanvas/Panel/Box/RowShareRuns/More"))
        wait_until(browser, f"return /board server/.test(Module.uiText({json.dumps(hint)}))", 20, "sharing turned on")
        time.sleep(2)  # the store saves within a blink; give IndexedDB its turn too

        bot_finishes_level_1(browser, base, "share")
        offline = boards_view_says(browser, {"Status": "Offline: the board server does not answer",
                                             "Shared": "Your last run here: the server did not answer"})
        code = re.search(r"maze (\S+)$", offline["Title"])
        check(code, f"the Boards view names no maze: {offline}")
        # The queued run is in the page's storage only.
        time.sleep(2)
        browser.go(f"{base}/?store=share&seed=1")
        wait_frames(browser, 30)
        browser.quit()
        browser = Browser(profile)
        held.close()
        boards = subprocess.Popen([server_bin, "--db", os.path.join(work, "shared.db"), "--port", str(api_port),
                                   "--workers", "1", "--assets", os.path.join(ROOT, "assets"), "--allow-origin", base],
                                  stdout=subprocess.DEVNULL)
        wait_for_port(api_port)
        browser.go(f"{base}/?store=share&seed=1")
        end = time.time() + 120
        while True:
            with urllib.request.urlopen(f"{server}/api/board?level=1&code={code.group(1)}", timeout=10) as r:
                entries = json.load(r)["entries"]
            if entries:
                break
            check(time.time() < end, "the run queued before the reload and the restart never reached the server")
            time.sleep(1)
        check(len(entries) == 1 and entries[0]["rank"] == 1, f"the server's board of the shared run: {entries}")
        ranked = time.time() - started
        # The same run again: known by its hash, so the page shows it as ranked.
        bot_finishes_level_1(browser, base, "share")
        said = boards_view_says(browser, {"Own": "You: rank 1 of 1", "Shared": "Your last run here: accepted, rank 1 of 1",
                                          "Rows/Row1": f"1.  {entries[0]['name']}"})
        print(f"web: a run shared from the page while the server was down waited through a reload and a browser "
              f"restart and was ranked ({ranked:.0f} s); the Boards view says \"{said['Own']}\", "
              f"\"{said['Shared']}\"; {time.time() - started:.0f} s in all")
    finally:
        held.close()
        browser.quit()
        if boards:
            boards.terminate()
            boards.wait(10)


PHONES = ((390, 844), (844, 390))  # CSS size


def ui_targets(browser):
    """The controls a finger can press now, as the game names them (CSS px of the canvas)."""
    browser.run("Module._mazeroll_ui_targets()")
    return json.loads(browser.run("return Module.mazerollUiTargets"))


def centre_of(browser, path, seconds=20):
    """The centre of a control once a finger can reach it (a page fades in first)."""
    end = time.time() + seconds
    while True:
        for t in ui_targets(browser)["targets"]:
            if t["path"] == path:
                return t["x"] + t["w"] / 2, t["y"] + t["h"] / 2
        check(time.time() < end, f"no control {path} on the screen, only "
                                 f"{[t['path'] for t in ui_targets(browser)['targets']]}")
        time.sleep(0.25)


def overlap(a, b):
    return max(0, min(a["x"] + a["w"], b["x"] + b["w"]) - max(a["x"], b["x"])) * \
        max(0, min(a["y"] + a["h"], b["y"] + b["h"]) - max(a["y"], b["y"]))


def fits_a_finger(browser, what):
    """Every control the game says a finger can press is 44 CSS px or more each way, inside the
    canvas and clear of every other (a control on another, as a level card's buy button, aside)."""
    shown = ui_targets(browser)
    targets, (width, height) = shown["targets"], shown["canvas"]
    check(len(targets) > 2, f"{what}: the game names {len(targets)} controls")
    for i, t in enumerate(targets):
        check(min(t["size"]) >= 44, f"{what}: {t['path']} is {t['size'][0]:.0f} x {t['size'][1]:.0f} CSS px")
        check(t["x"] >= -0.5 and t["y"] >= -0.5 and t["x"] + t["w"] <= width + 0.5 and t["y"] + t["h"] <= height + 0.5,
              f"{what}: {t['path']} leaves the canvas ({t})")
        for u in targets[i + 1:]:
            nested = u["path"].startswith(t["path"] + "/") or t["path"].startswith(u["path"] + "/")
            check(nested or overlap(t, u) < 1, f"{what}: {t['path']} covers {u['path']}")
    print(f"web: {what}: {len(targets)} controls, the smallest "
          f"{min(min(t['size']) for t in targets):.0f} CSS px, none covering another")


def open_main_menu(browser, base):
    browser.go(f"{base}/?seed=1")
    wait_frames(browser, 30)
    # After some starts the game asks for a rating over the menu: "Later" sends it away.
    if any(t["path"] == "Canvas/Rater/Panel/Later" for t in ui_targets(browser)["targets"]):
        browser.tap(centre_of(browser, "Canvas/Rater/Panel/Later"))
        time.sleep(1)


def every_menu_button_answers(browser, base, shape):
    """A tap on each button of the main menu changes the screen more than waiting does: a page,
    a level or a panel opens. (Tips only moves the strip of tips, which a wide screen shows
    whole, and the background moves by itself, so its tap is not told apart.)"""
    for path in ("Canvas/Page1", "Canvas/Page2", "Canvas/Daily", "Canvas/Settings"):
        open_main_menu(browser, base)
        before = read_png(browser.canvas_png())
        time.sleep(1)
        idle = changed(before, read_png(browser.canvas_png()))
        browser.tap(centre_of(browser, path))
        end, moved = time.time() + 20, 0
        while moved <= idle + 0.05:
            check(time.time() < end, f"{shape}: a tap on {path} changed {moved:.0%} of the menu, waiting {idle:.0%}")
            time.sleep(0.5)
            moved = changed(before, read_png(browser.canvas_png()))
        print(f"web: on a {shape} phone a tap on {path} changed {moved:.0%} of the menu (waiting {idle:.0%})")


def shown_paths(browser):
    return {t["path"] for t in ui_targets(browser)["targets"]}


def tap_answers(browser, shape, path, appears=None, goes=None, screen_changes=False, seconds=20):
    """A tap on a control does what it says: the control `appears` comes up, the one that `goes`
    leaves, or the screen changes (more than a tenth of the sample points)."""
    start = time.time()
    width, height = ui_targets(browser)["canvas"]
    before = read_png(browser.small_png(width, height)) if screen_changes else None
    browser.tap(centre_of(browser, path))
    end = time.time() + seconds
    while True:
        paths = shown_paths(browser)
        done = (appears is None or appears in paths) and (goes is None or goes not in paths) and \
            (not screen_changes or changed(before, read_png(browser.small_png(width, height))) > 0.1)
        if done:
            break
        check(time.time() < end, f"{shape}: a tap on {path} did not answer (shown now: {sorted(paths)})")
        time.sleep(0.25)
    print(f"web: on a {shape} phone a tap on {path} answers ({time.time() - start:.1f} s)")


def level_page_and_hud_buttons_answer(browser, base, shape):
    """A tap on each button of the level page and of the level's HUD does what it says, found by
    the rectangles the game names: a level's card chooses it (Records opens on it), Records and
    Boards open and close, PLAY starts the level; in the level the controls list, the pause
    panel, the map and the hint open and close, and "< Levels" and "Main menu" leave."""
    strip = "Canvas/Scroll/Strip/"
    browser.go(f"{base}/?scene=Menu&seed=1")
    wait_frames(browser, 30)
    tap_answers(browser, shape, strip + "Level1")
    tap_answers(browser, shape, "Canvas/Records", appears="RecordsCanvas/Panel/Box/Close")
    tap_answers(browser, shape, "RecordsCanvas/Panel/Box/Close", goes="RecordsCanvas/Panel/Box/Close")
    tap_answers(browser, shape, "Canvas/Boards", appears="BoardsCanvas/Panel/Box/Toggle")
    tap_answers(browser, shape, "BoardsCanvas/Panel/Box/Close", goes="BoardsCanvas/Panel/Box/Toggle")
    tap_answers(browser, shape, "Canvas/Play", appears="PauseHud/PauseButton", seconds=40)
    help_list = "HelpCanvas/Panel/Box"
    if help_list in shown_paths(browser):  # the list opens by itself at a player's first level
        tap_answers(browser, shape, help_list, goes=help_list)
    tap_answers(browser, shape, "HintCanvas/ControlsButton", appears=help_list)
    tap_answers(browser, shape, help_list, goes=help_list)
    tap_answers(browser, shape, "PauseHud/PauseButton", appears="PauseCanvas/Panel/Box/Resume")
    tap_answers(browser, shape, "PauseCanvas/Panel/Box/Resume", goes="PauseCanvas/Panel/Box/Resume")
    # The map covers the maze and goes; the hint draws the way, and a restart clears it.
    for button in ("HintCanvas/MapButton", "HintCanvas/MapButton", "HintCanvas/HintButton", "MenuCanvas/Replay"):
        tap_answers(browser, shape, button, screen_changes=True)
    # Once the level clock has run 5 s, leaving asks once more ("Press again to leave"). Back on
    # the level page, PLAY starts the level again for "Main menu", which may ask for a rating.
    for button, pages in (("MenuCanvas/BackMenu", {"Canvas/Play"}),
                          ("MenuCanvas/Glav", {"Canvas/Page1", "Canvas/Rater/Panel/Later"})):
        if button == "MenuCanvas/Glav":
            tap_answers(browser, shape, "Canvas/Play", appears="PauseHud/PauseButton", seconds=40)
        browser.tap(centre_of(browser, button))
        time.sleep(0.5)
        if button in shown_paths(browser):
            browser.tap(centre_of(browser, button))
        end = time.time() + 40
        while not pages & shown_paths(browser):
            check(time.time() < end, f"{shape}: a tap on {button} did not leave the level")
            time.sleep(0.25)
        print(f"web: on a {shape} phone a tap on {button} leaves the level")


def on_a_phone(base, work):
    """The page as a phone shows it (touch, device pixel ratio 3), upright and sideways: the
    canvas fills the screen at full resolution, the page does not scroll, a finger on the stick
    rolls the ball, a tap on each main-menu button answers, and every control fits a finger.
    Screenshots stay in `work`."""
    for width, height in PHONES:
        browser = Browser(os.path.join(work, f"phone-{width}x{height}"), size=(width, height))
        try:
            browser.cdp("Emulation.setDeviceMetricsOverride",
                        {"width": width, "height": height, "deviceScaleFactor": 3, "mobile": True})
            browser.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
            browser.go(f"{base}/?seed=1")
            wait_frames(browser, 30)
            shape = f"{width}x{height}"
            size = browser.run("const c = document.getElementById('canvas'); return [c.width, c.height]")
            check(size == [width * 3, height * 3], f"{shape}: the canvas draws {size}, not the screen's pixels")
            scroll = browser.run("return [document.scrollingElement.scrollHeight, document.scrollingElement.scrollWidth]")
            check(scroll == [height, width], f"{shape}: the page scrolls ({scroll})")
            every_menu_button_answers(browser, base, shape)
            level_page_and_hud_buttons_answer(browser, base, shape)
            open_main_menu(browser, base)
            for name in ("menu", "level-page", "level1"):
                if name == "level-page":
                    browser.tap(centre_of(browser, "Canvas/Page1"))
                    end = time.time() + 30
                    while changed(shown, read_png(browser.canvas_png())) < 0.5:
                        check(time.time() < end, f"{shape}: a tap on Levels 1-20 did not open the level page")
                        time.sleep(0.5)
                if name == "level1":
                    browser.go(f"{base}/?scene=level1&seed=3")
                    wait_frames(browser, 30)
                fits_a_finger(browser, f"{shape} {name}")
                path = os.path.join(work, f"phone-{shape}-{name}.png")
                shot = browser.canvas_png()
                shown = read_png(shot)
                with open(path, "wb") as f:
                    f.write(shot)
                print(f"web: on a {shape} phone: {path}")
            time.sleep(1.5)
            waited = read_png(browser.canvas_png())
            at = centre_of(browser, "ControlsCanvas/Joystick")
            browser.drag_on_canvas("touch", at, (at[0], at[1] - 0.08 * min(width, height)), 1.5)
            moved = changed(waited, read_png(browser.canvas_png()))
            print(f"web: on a {shape} phone a finger on the stick changed {moved:.0%} of the sample points")
            check(moved > 0.1, f"{shape}: a finger on the stick does not move the ball")
        finally:
            browser.quit()


def measure_fps(browser, base, seconds, scene):
    """Frames a second shown, and the browser's CPU a shown frame (ms, all its processes)."""
    browser.go(f"{base}/?scene={scene}&seed=20")
    wait_frames(browser, 60)
    cpu = browser_cpu_seconds(browser)
    start = browser.run("return [window.mazerollFrames, performance.now()]")
    time.sleep(seconds)
    end = browser.run("return [window.mazerollFrames, performance.now()]")
    frames = end[0] - start[0]
    fps = frames * 1000.0 / (end[1] - start[1])
    return fps, (browser_cpu_seconds(browser) - cpu) * 1000 / max(frames, 1)


def browser_cpu_seconds(browser):
    """CPU time (user + system) of every process under the browser's driver so far."""
    stats = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                stats[int(entry)] = (int(fields[1]), int(fields[11]) + int(fields[12]))
            except (FileNotFoundError, ProcessLookupError):
                pass
    ticks, pending = 0, [browser.driver.pid]
    while pending:
        pid = pending.pop()
        ticks += stats.get(pid, (0, 0))[1]
        pending += [child for child, (parent, _) in stats.items() if parent == pid]
    return ticks / os.sysconf("SC_CLK_TCK")


def cpu_share(browser, seconds):
    before, start = browser_cpu_seconds(browser), time.time()
    time.sleep(seconds)
    return (browser_cpu_seconds(browser) - before) / (time.time() - start)


def measure_sleep(browser, base, seconds):
    """The browser's CPU (all its processes, share of one core) in a running, a paused and a
    hidden level."""
    browser.go(f"{base}/?scene=level1&seed=3")
    wait_frames(browser, 60)
    running = cpu_share(browser, seconds)
    browser.click_canvas()
    browser.keys("\ue00c", 0.1)  # Escape: the pause panel
    time.sleep(1)
    paused = cpu_share(browser, seconds)
    game = browser.call("GET", "/window")
    other = browser.call("POST", "/window/new", {"type": "tab"})["handle"]
    browser.call("POST", "/window", {"handle": other})
    browser.go("about:blank")
    time.sleep(1)
    hidden = cpu_share(browser, seconds)
    browser.call("DELETE", "/window")
    browser.call("POST", "/window", {"handle": game})
    return running, paused, hidden


def first_menu_frame(base, work, megabits, name):
    """Seconds from the address to the main menu's first frame on a line of `megabits` Mbit/s,
    or on loopback when 0 (first visit: nothing cached; a page that must reload to be isolated
    counts the reload)."""
    browser = Browser(os.path.join(work, f"line-{megabits}-{name}-profile"))
    try:
        if megabits:
            browser.cdp("Network.enable")
            browser.cdp("Network.emulateNetworkConditions", {"offline": False, "latency": 40,
                        "downloadThroughput": megabits * 1e6 / 8, "uploadThroughput": megabits * 1e6 / 8})
        started = time.time()
        browser.go(f"{base}/?seed=1")
        wait_until(browser, "return window.mazerollFirstFrame", 180, "the first frame")
        # From the first navigation's start: a reload starts the page's clock again.
        return time.time() - started - (browser.run("return performance.now()") -
                                        browser.run("return window.mazerollFirstFrame")) / 1000
    finally:
        browser.quit()


def download_size(page):
    """What a first visit downloads: raw, and as serve-web sends it (brotli, else gzip)."""
    sizes = {"raw": 0, ".gz": 0, ".br": 0}
    for name in ("index.html", "mazeroll.js", "mazeroll.worker.js", "mazeroll.wasm", "mazeroll.data"):
        if not os.path.exists(os.path.join(page, name)):
            continue  # a page without threads has no worker
        for kind in sizes:
            sizes[kind] += os.path.getsize(os.path.join(page, name + ("" if kind == "raw" else kind)))
    return sizes


def threaded(page):
    return os.path.exists(os.path.join(page, "mazeroll.worker.js"))


def median(values):
    values = sorted(values)
    return values[len(values) // 2] if len(values) % 2 else (values[len(values) // 2 - 1] + values[len(values) // 2]) / 2


def figures(pages, seconds, rounds, work):
    """The figures of each page, measured in turns (A B A B, `rounds` of each) in browsers on
    the same few cores (measuring_cpus): the download, the first menu frame on an emulated
    10 Mbit/s line and on loopback (from a host that sends the isolation headers, and on
    loopback from one that sends none), the frame rate of levels 1 and 20 with the browser's CPU a frame, and its CPU in a
    running, a paused and a hidden level (median of the rounds; the range in brackets)."""
    cpus = measuring_cpus()
    results = {name: {} for name in pages}
    servers = {name: (serve(folder), serve(folder, plain=True)) for name, folder in pages.items()}
    try:
        for turn in range(rounds):
            for name in pages:
                headers, plain = (f"http://127.0.0.1:{s.port}" for s in servers[name])
                got = results[name]
                # The line's emulation holds for the tab, not for its service worker, which
                # downloads the game before the isolating reload: that is measured on loopback.
                for label, at, megabits in (("10 Mbit/s", headers, 10), ("loopback", headers, 0),
                                            ("loopback, host without headers", plain, 0)):
                    got.setdefault(f"first frame s, {label}", []).append(
                        first_menu_frame(at, work, megabits, f"{name}-{turn}-{label[:4]}-{at[-5:]}"))
                browser = Browser(os.path.join(work, f"figures-{name}-{turn}"), cpus=cpus)
                try:
                    browser.go(f"{headers}/?scene=level1&seed=3")  # the first level's controls list opens once
                    wait_frames(browser, 60)
                    for scene in ("level1", "level20"):
                        fps, cpu = measure_fps(browser, headers, seconds, scene)
                        got.setdefault(f"{scene} fps", []).append(fps)
                        got.setdefault(f"{scene} CPU ms a frame", []).append(cpu)
                    for kind, share in zip(("running", "paused", "hidden"), measure_sleep(browser, headers, min(seconds, 5))):
                        got.setdefault(f"CPU {kind}, % of a core", []).append(100 * share)
                finally:
                    browser.quit()
                print(f"web: figures of {name}, round {turn + 1}: " +
                      ", ".join(f"{k} {v[-1]:.1f}" for k, v in got.items()), flush=True)
    finally:
        for pair in servers.values():
            for server in pair:
                server.terminate()
                server.wait(10)
    print(f"web: figures on {len(cpus)} cores ({min(cpus)}-{max(cpus)}), {rounds} rounds of {seconds:.0f} s each, "
          f"host load {os.getloadavg()[0]:.0f}:")
    for name, folder in pages.items():
        sizes = download_size(folder)
        print(f"web:   {name} ({'threads' if threaded(folder) else 'no threads'}): download "
              f"{sizes['raw'] / 1e6:.2f} MB raw, {sizes['.gz'] / 1e6:.2f} MB gzip, {sizes['.br'] / 1e6:.2f} MB brotli")
        for key, values in results[name].items():
            print(f"web:   {name}: {key}: {median(values):.1f} ({min(values):.1f}-{max(values):.1f})")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--page", default=os.path.join(ROOT, "build/web/page"))
    preset = os.environ.get("PRESET", "release")  # the desktop build the Makefile made
    parser.add_argument("--desktop", default=os.path.join(ROOT, f"build/{preset}/src/app/mazeroll"))
    parser.add_argument("--server", default=os.path.join(ROOT, f"build/{preset}/src/server/mazeroll-server"))
    parser.add_argument("--net-page", default=os.path.join(ROOT, "build/web/net-test"))
    parser.add_argument("--fps", type=float, default=0,
                        help="also measure the figures, each frame rate for this many seconds")
    parser.add_argument("--against", help="with --fps: measure this page too, in turns with --page")
    parser.add_argument("--rounds", type=int, default=1, help="with --fps: rounds of each page's figures")
    parser.add_argument("--figures-only", action="store_true", help="with --fps: only the figures, no checks")
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="mazeroll-web-")
    pages = {"page": args.page, **({"against": args.against} if args.against else {})}
    if args.fps and args.figures_only:
        figures(pages, args.fps, args.rounds, work)
        shutil.rmtree(work, ignore_errors=True)
        return 0
    server = serve(args.page)
    port = server.port
    profile = os.path.join(work, "profile")
    browser = None
    try:
        base = f"http://127.0.0.1:{port}"
        sent_compressed(base, args.page)
        without_webgl2_the_page_says_so(base, work)
        failed_download_says_so(base, work)
        out_of_memory_says_so(base, work)
        sound_starts_at_the_first_click(base, work)
        bot_leaves_the_visitor_alone(base, work)
        on_a_phone(base, work)
        browser = Browser(profile)
        main_menu_matches_desktop(browser, base, args.desktop, work)
        installable(browser, base)
        keys_reach_the_game(browser, base)
        touch_reaches_the_stick(browser, base)
        pad_stick_rolls_the_ball(base, work)
        refused_addresses_say_why(browser, base, args.desktop)
        second_tab_stays_out(browser, base)
        a_browser_run_verifies_on_the_server(browser, base, args.net_page, args.server, work)
        runs_are_shared_from_the_page(base, args.server, work)
        first = play_a_level(browser, base, 3)
        reloaded = play_a_level(browser, base, 1)
        progress_kept(first, reloaded, "a reload")
        browser.quit()
        browser = None
        browser = Browser(profile)
        restarted = play_a_level(browser, base, 1)
        progress_kept(reloaded, restarted, "a browser restart")
        if args.fps:
            figures(pages, args.fps, args.rounds, work)
        offline_after_one_visit(browser, base, server)
        browser.quit()
        browser = None

        # A copy of the page on hosts of other kinds: one that sends no headers, and one that
        # gets a new build.
        for name, plain in (("plain", True), ("updated", False)):
            folder = os.path.join(work, f"{name}-host")
            shutil.copytree(args.page, folder)
            server = serve(folder, plain)
            base = f"http://127.0.0.1:{server.port}"
            if plain:
                isolated_without_headers(base, work, threaded(args.page))
            else:
                browser = Browser(os.path.join(work, "update-profile"))
                new_build_replaces_the_old(browser, base, folder)
                browser.quit()
                browser = None
            server.terminate()
            server.wait(10)
        print("web: all checks passed")
        shutil.rmtree(work, ignore_errors=True)
        return 0
    except Failure as e:
        print(f"web: FAILED: {e}", file=sys.stderr)
        return 1
    finally:
        if browser:
            browser.quit()
        server.terminate()
        server.wait(10)


def serve(folder, plain=False):
    """scripts/serve-web on a free port; `plain` leaves out the isolation headers."""
    port = free_port()
    server = subprocess.Popen([sys.executable, os.path.join(ROOT, "scripts/serve-web"), folder, "--port", str(port),
                               *(["--no-isolation"] if plain else [])], stdout=subprocess.DEVNULL)
    server.port = port
    wait_for_port(port)
    return server


if __name__ == "__main__":
    sys.exit(main())
