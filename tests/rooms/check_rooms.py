#!/usr/bin/env python3
"""The rooms of the engine and the areas of the game stand in floors: a library links only those
of lower floors, the links form no cycle, no engine room links a game area, and a file includes another folder's header only when
its library links (directly or through others) that folder's library. A test program of one area
links, through its test support libraries, that area, those below it and the game's looks
(content), nothing above. Fails naming each breach."""

import argparse
import json
import pathlib
import re
import sys

# The floors, lowest first: a library links only libraries of lower floors. A new room or area
# gets its floor here.
FLOORS = [
    ["platform/core"],
    ["platform/scene", "platform/services", "platform/store", "platform/audio", "platform/physics",
     "platform/ui", "platform/net"],
    ["platform/render"],
    ["platform/window"],
    ["platform"],
    ["level", "control", "content"],
    ["rules"],
    ["maze", "menus"],
    ["game"],
    ["replay"],
    ["app", "server"],
]
FLOOR = {folder: n for n, floor in enumerate(FLOORS) for folder in floor}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of_header(header, folders):
    """'platform/store/settings_store.h' -> 'platform/store'; 'rules/hp.h' -> 'rules'."""
    parts = header.split("/")
    for n in (2, 1):
        if len(parts) > n and "/".join(parts[:n]) in folders:
            return "/".join(parts[:n])
    return None


def cycles(graph):
    """The groups of folders that reach each other (strongly connected, more than one)."""
    groups = []
    for node in sorted(graph):
        if any(node in g for g in groups):
            continue
        group = {n for n in reachable(graph, node) if node in reachable(graph, n)} | {node}
        if len(group) > 1:
            groups.append(group)
    return groups


def reachable(graph, start):
    seen, todo = set(), [start]
    while todo:
        for nxt in graph.get(todo.pop(), ()):
            if nxt not in seen:
                seen.add(nxt)
                todo.append(nxt)
    return seen


def area_test_failures(tests, by_target, links):
    """An area's test program reaches only that area, what it stands on, the engine and the looks."""
    test_links = {t["target"]: t["links"] for t in tests}
    failures = []
    for t in tests:
        if not t["tests"]:
            continue
        folders, todo, seen = set(), list(t["links"]), set()
        while todo:
            link = re.sub(r"^\$<LINK_ONLY:(.*)>$", r"\1", todo.pop())
            if link in seen:
                continue
            seen.add(link)
            if link in by_target:
                folders.add(by_target[link]["folder"])
            todo += test_links.get(link, [])
        reached = set(folders)
        for folder in folders:
            reached |= reachable(links, folder)
        allowed = {t["tests"], "content"} | reachable(links, t["tests"])
        for folder in sorted(reached - allowed):
            if not folder.startswith("platform"):
                failures.append(f"the test program {t['target']} of src/{t['tests']} links src/{folder}")
        if t["tests"] not in reached:
            failures.append(f"the test program {t['target']} does not link src/{t['tests']}, which it tests")
    return failures


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", required=True, type=pathlib.Path)
    ap.add_argument("--rooms", required=True, type=pathlib.Path)
    ap.add_argument("--tests", type=pathlib.Path)
    args = ap.parse_args()

    libraries = json.loads(args.rooms.read_text())
    by_target = {lib["target"]: lib for lib in libraries}
    folder_target = {}
    for lib in libraries:
        # A folder's library is the one named after it (app also has its executable's library).
        folder_target.setdefault(lib["folder"], lib["target"])
    # Link graph between folders.
    links = {}
    for lib in libraries:
        deps = set()
        for link in lib["links"]:
            link = re.sub(r"^\$<LINK_ONLY:(.*)>$", r"\1", link)
            if link in by_target and by_target[link]["folder"] != lib["folder"]:
                deps.add(by_target[link]["folder"])
        links.setdefault(lib["folder"], set()).update(deps)

    failures = []
    for group in cycles(links):
        failures.append("these link each other in a cycle: " + ", ".join(f"src/{f}" for f in sorted(group)))
    for folder, deps in sorted(links.items()):
        if folder not in FLOOR:
            failures.append(f"src/{folder} has no floor: add it to FLOORS in {pathlib.Path(__file__).name}")
            continue
        for dep in sorted(deps):
            if dep in FLOOR and FLOOR[dep] >= FLOOR[folder]:
                failures.append(f"src/{folder} links src/{dep}, which is not below it")
        if folder.startswith("platform"):
            for dep in sorted(reachable(links, folder)):
                if not dep.startswith("platform"):
                    failures.append(f"engine room src/{folder} links the game's area src/{dep}")

    folders = set(links)
    for folder in sorted(folders):
        below = reachable(links, folder)
        for path in sorted((args.source / "src" / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp") or not path.is_file():
                continue
            rel = path.relative_to(args.source / "src")
            # A file of platform/render belongs to that room, not to a deeper folder.
            if folder_of_header(str(rel), folders) != folder:
                continue
            for header in INCLUDE.findall(path.read_text(errors="replace")):
                dep = folder_of_header(header, folders)
                if dep and dep != folder and dep not in below:
                    failures.append(f"src/{rel} includes \"{header}\", but {folder_target[folder]} "
                                    f"does not stand on src/{dep}")

    if args.tests:
        failures += area_test_failures(json.loads(args.tests.read_text()), by_target, links)

    for f in failures:
        print("FAIL:", f)
    if failures:
        return 1
    print(f"{len(folders)} rooms and areas in order, no cycle:",
          " < ".join("{" + ", ".join(floor) + "}" for floor in FLOORS))
    if args.tests:
        area_tests = [t["target"] for t in json.loads(args.tests.read_text()) if t["tests"]]
        print(f"{len(area_tests)} test programs of one area link nothing above it:", ", ".join(area_tests))
    return 0


if __name__ == "__main__":
    sys.exit(main())
