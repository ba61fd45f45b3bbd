#!/usr/bin/env python3
"""Probes the fences with the build's own compile commands: a stray include in a room or area must
stop the compile with the fence's message, and an allowed one must compile, so a probe that fails
for another reason is caught too. Then every library's undefined symbols: only the rooms that own
a third-party library may call it, so a declaration written by hand cannot slip past the fence."""

import argparse
import json
import pathlib
import re
import shlex
import subprocess
import sys
import tempfile

FENCED = "belongs to src/platform/"
ENGINE = "src/platform is the engine"

# (folder whose compile command is borrowed, include, what must happen: a message or "compiles")
PROBES = [
    ("menus", "<SDL2/SDL_timer.h>", FENCED),
    ("menus", "<SDL2/SDL_keyboard.h>", FENCED),
    ("menus", "<SDL2/SDL.h>", FENCED),
    ("menus", "<SDL2/SDL_mixer.h>", FENCED),
    ("menus", "<SDL2/SDL_ttf.h>", FENCED),
    ("menus", "<bullet/LinearMath/btVector3.h>", FENCED),
    ("menus", "<bullet/btBulletDynamicsCommon.h>", FENCED),
    ("menus", "<box2d/b2_math.h>", FENCED),
    ("menus", "<X11/Xatom.h>", FENCED),
    ("menus", "<X11/Xlib.h>", FENCED),
    ("menus", "<pngconf.h>", FENCED),
    ("menus", "<png.h>", FENCED),
    ("menus", "<libpng16/png.h>", FENCED),
    ("menus", "<GL/gl.h>", FENCED),
    ("menus", "<GL/glext.h>", FENCED),
    ("menus", "<EGL/egl.h>", FENCED),
    ("menus", "<epoxy/gl.h>", FENCED),
    ("menus", "<sqlite3.h>", FENCED),
    ("menus", "<sqlite3ext.h>", FENCED),
    ("menus", '"rules/hp.h"', "compiles"),
    ("menus", "<nlohmann/json.hpp>", "compiles"),
    ("platform/core", "<SDL2/SDL_timer.h>", FENCED),
    ("platform/core", '"rules/hp.h"', ENGINE),
    ("platform/core", '"game/game_setup.h"', ENGINE),
    ("platform/render", '"rules/hp.h"', ENGINE),
    ("platform/render", '"menus/glav.h"', ENGINE),
    ("platform/render", '"content/content.h"', ENGINE),
    ("platform/render", "<bullet/LinearMath/btVector3.h>", FENCED),
    ("platform/render", "<sqlite3.h>", FENCED),
    ("platform/render", "<X11/Xatom.h>", FENCED),
    ("platform/render", "<SDL2/SDL_mixer.h>", FENCED),
    ("platform/render", "<SDL2/SDL_timer.h>", "compiles"),
    ("platform/render", "<epoxy/gl.h>", "compiles"),
    ("platform/render", "<pngconf.h>", "compiles"),
    ("platform/physics", "<bullet/LinearMath/btVector3.h>", "compiles"),
    ("platform/physics", "<SDL2/SDL_timer.h>", FENCED),
    ("platform/store", "<sqlite3.h>", "compiles"),
    ("platform/store", '"menus/settings_panel.h"', ENGINE),
    ("platform/window", "<X11/Xatom.h>", "compiles"),
]

# Symbols of each third-party library (C names, or Bullet's classes in C++ names) and the rooms
# that may leave them undefined, that is call them.
SYMBOLS = [
    (re.compile(r"^(SDL_|Mix_|TTF_)"), {"platform/window", "platform/render", "platform/audio"}),
    (re.compile(r"^Mix_"), {"platform/audio"}),
    (re.compile(r"^TTF_"), {"platform/render"}),
    (re.compile(r"^(epoxy_|gl[A-Z]|egl[A-Z]|glX)"), {"platform/render", "platform/window"}),
    (re.compile(r"^png_"), {"platform/render"}),
    (re.compile(r"^sqlite3_"), {"platform/store", "server"}),  # the board server's own database
    (re.compile(r"^(deflate|inflate|crc32|compress|uncompress)"), {"platform/store", "server"}),
    (re.compile(r"^(crypto_|sodium_|randombytes_)"), {"platform/net"}),
    (re.compile(r"^curl_"), {"platform/net"}),
    (re.compile(r"^X[A-Z][a-z]"), {"platform/window"}),
    (re.compile(r"\bb2[A-Z]\w*"), {"platform/physics"}),
    (re.compile(r"\bbt[A-Z]\w*::"), {"platform/physics"}),
]


def compile_command(entries, source, folder):
    """The compile command of a file of src/FOLDER (not of a deeper folder), as arguments."""
    prefix = str(source / "src" / folder) + "/"
    for entry in entries:
        path = entry["file"]
        if path.startswith(prefix) and "/" not in path[len(prefix):] and path.endswith(".cpp"):
            args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
            return entry["directory"], path, args
    return None


def probe_args(args, real_source, probe):
    """The same flags on the probe, checking syntax only: no object and no dependency file written
    over the build's own."""
    out, skip = [], False
    for a in args:
        if skip:
            skip = False
        elif a in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
        elif a in ("-MD", "-MMD", "-c") or a == real_source or a.endswith("ccache"):
            pass
        else:
            out.append(a)
    return out + ["-fsyntax-only", str(probe)]


def undefined_symbols(library):
    run = subprocess.run(["nm", "-u", "-C", library], capture_output=True, text=True)
    if run.returncode != 0:
        raise RuntimeError(f"nm {library}: {run.stderr.strip()}")
    # Lines of `nm -u` read "                 U name".
    return {line.split("U ", 1)[1].strip() for line in run.stdout.splitlines()
            if line.strip().startswith("U ")}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", required=True, type=pathlib.Path)
    ap.add_argument("--build", required=True, type=pathlib.Path)
    ap.add_argument("--rooms", required=True, type=pathlib.Path)
    args = ap.parse_args()
    args.source = args.source.resolve()
    commands = args.build / "compile_commands.json"
    if not commands.exists():
        print(f"FAIL: {commands} is missing: configure with CMAKE_EXPORT_COMPILE_COMMANDS=ON")
        return 1
    entries = json.loads(commands.read_text())

    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        for n, (folder, include, expect) in enumerate(PROBES):
            found = compile_command(entries, args.source, folder)
            if not found:
                failures.append(f"no compile command for a file of src/{folder}")
                continue
            directory, real, cmd = found
            probe = pathlib.Path(tmp) / f"probe_{n}.cpp"
            probe.write_text(f"#include {include}\n")
            run = subprocess.run(probe_args(cmd, real, probe), cwd=directory, capture_output=True, text=True)
            said = (run.stdout + run.stderr).strip()
            what = f"#include {include} in src/{folder}"
            if expect == "compiles":
                if run.returncode != 0:
                    failures.append(f"{what} must compile:\n{said}")
            elif run.returncode == 0:
                failures.append(f"{what} compiled: it must stop with '{expect}'")
            elif expect not in said:
                failures.append(f"{what} failed without the fence's message '{expect}':\n{said}")

    for lib in json.loads(args.rooms.read_text()):
        for symbol in sorted(undefined_symbols(lib["file"])):
            for pattern, owners in SYMBOLS:
                if pattern.search(symbol) and lib["folder"] not in owners:
                    failures.append(f"{lib['target']} (src/{lib['folder']}) calls {symbol}, "
                                    f"which only {', '.join(sorted(owners))} may")

    for f in failures:
        print("FAIL:", f)
    if failures:
        return 1
    print(f"{len(PROBES)} include probes hold; no library calls a third-party library it does not own")
    return 0


if __name__ == "__main__":
    sys.exit(main())
