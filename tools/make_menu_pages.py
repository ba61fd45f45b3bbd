#!/usr/bin/env python3
"""Writes the two level-select pages, assets/scenes/Menu.json (levels 1–20) and Menu2.json
(levels 21–30).

Each page is a strip of level tiles that scrolls sideways, a PLAY button, a back button to the
main menu and the coin count. Every tile references the labels of all tiles of its page, and the
play button references every tile's lock and unlock object, so the files are written from here.
Run from anywhere: python3 tools/make_menu_pages.py
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_levels import PRICE, SCENES, dump  # noqa: E402

STRIP = "Canvas/Scroll/Strip"
TAKEN = {2: 4}         # coins an unlock takes where it differs from the coins it needs
TILE_STEP = 500        # canvas units between tiles: the strip places level N about N steps in
FIRST_TILE_X = 340     # the first tile's centre from the strip's left edge
TILE_Y = -240          # below the strip's middle, so the tiles sit in the lower half of the screen
TILE_SIZE = [240, 260]
# The strip must still cover the viewport when a page opens at its last level.
STRIP_WIDTH = {1: 10700, 2: 5500}

NAVY = [0.07, 0.09, 0.16, 1]
TILE = [0.2, 0.38, 0.78, 1]
GOLD = [0.98, 0.76, 0.2, 1]
INK = [0.15, 0.1, 0.02, 1]
GREEN = [0.2, 0.74, 0.36, 1]
SLATE = [0.26, 0.3, 0.42, 1]
PALE = [0.85, 0.88, 0.95, 1]


def rect(pos, size, anchor=(0.5, 0.5), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def fill():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def text(value, size, **extra):
    return {"type": "Text", "text": value, "fontSize": size, **extra}


def buy_label(level):
    """Level 2 takes fewer coins than it asks for; the button says both."""
    needed, taken = PRICE[level], TAKEN.get(level, PRICE[level])
    return f"Needs {needed}, costs {taken}" if needed != taken else f"Unlock for {needed}"


def tile(level, levels, first):
    button = {"type": f"lv{level}", "cam": STRIP}
    button.update({f"lab{k}": f"{STRIP}/Level{k}/Label" for k in levels})
    children = [{
        "name": "Label",
        "scale": [1.7, 1.7, 1],
        "components": [rect([0, 62], [120, 40]), text(str(level), 28, bold=True)],
    }]
    if level != first:
        children.append({
            "name": "Lock",
            "components": [rect([0, -8], [84, 84]),
                           {"type": "Image", "sprite": "lock", "color": PALE, "raycastTarget": False}],
        })
        children.append({
            "name": "Unlock",
            "components": [fill()],
            # The padlock goes with the unlock object, so a level reached but not bought still
            # looks locked.
            "children": [{
                "name": "Padlock",
                "components": [rect([0, -8], [84, 84]),
                               {"type": "Image", "sprite": "lock", "color": PALE, "raycastTarget": False}],
            }, {
                "name": "Buy",
                "components": [
                    rect([0, -92], [210, 58]),
                    {"type": "Image", "sprite": "panel", "color": GOLD},
                    {"type": "bue" if level == 2 else f"bue{level}"},
                    {"type": "AudioSource", "clip": "unlock"},
                    text(buy_label(level), 22 if level in TAKEN else 26, bold=True, color=INK),
                ],
            }],
        })
    x = FIRST_TILE_X + TILE_STEP * (level - first)
    return {
        "name": f"Level{level}",
        "components": [rect([x, TILE_Y], TILE_SIZE, anchor=(0, 0.5)),
                       {"type": "Image", "sprite": "panel", "color": TILE}, button],
        "children": children,
    }


def page(number):
    first, last = (1, 20) if number == 1 else (21, 30)
    levels = range(first, last + 1)
    play = {"type": "play" if number == 1 else "play1", "Perehod": "Canvas/Perehod", "sen": "Canvas/Sen"}
    for n in levels:
        if n != first:
            play[f"z{n}"] = f"{STRIP}/Level{n}/Lock"
            play[f"b{n}"] = f"{STRIP}/Level{n}/Unlock"
    tiles = [tile(n, levels, first) for n in levels]
    canvas = {
        "name": "Canvas",
        "components": [
            {"type": "Canvas", "referenceResolution": [1280, 720]},
            {"type": "RectTransform"},
            # Not pressable itself (no image): the back button calls its Glav.
            {"type": "nazad", "n1": "Canvas/Back", "n2": "Canvas/Back"},
        ],
        "children": [
            {"name": "Background", "components": [fill(), {"type": "Image", "color": NAVY, "raycastTarget": False}]},
            {"name": "Title", "components": [
                rect([0, -52], [700, 70], anchor=(0.5, 1)),
                text(f"Levels {first}-{last}", 52, bold=True)]},
            {"name": "Scroll", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                 "anchoredPosition": [0, 125], "sizeDelta": [0, 450]},
                {"type": "Image", "color": [1, 1, 1, 0.04]},
                {"type": "ScrollRect", "content": STRIP}],
             "children": [{
                 "name": "Strip",
                 "components": [rect([0, 150], [STRIP_WIDTH[number], 700], anchor=(0, 0.5), pivot=(0, 0.5))],
                 "children": tiles,
             }]},
            {"name": "Sen", "components": [
                rect([0, 470], [900, 50], anchor=(0.5, 0)),
                text("Choose a level and press PLAY", 32, color=PALE)]},
            {"name": "Play", "scale": [2, 2, 2], "components": [
                rect([0, 68], [160, 50], anchor=(0.5, 0)),
                {"type": "Image", "sprite": "panel", "color": GREEN}, play],
             "children": [{"name": "Label", "components": [fill(), text("PLAY", 26, bold=True)]}]},
            {"name": "Back", "components": [
                rect([24, -20], [210, 64], anchor=(0, 1), pivot=(0, 1)),
                {"type": "Image", "sprite": "panel", "color": SLATE},
                {"type": "Button", "onClick": [{"target": "Canvas", "component": "nazad", "method": "Glav"}]}],
             "children": [{"name": "Label", "components": [fill(), text("< Menu", 30, bold=True)]}]},
            {"name": "Progress", "components": [
                rect([-24, -20], [300, 40], anchor=(1, 1), pivot=(1, 1)),
                text("Scrore: 0", 28, alignment="right", color=PALE)]},
            {"name": "CoinIcon", "components": [
                rect([-110, -70], [40, 40], anchor=(1, 1), pivot=(1, 1)),
                {"type": "Image", "sprite": "coin", "color": [1, 0.84, 0.2, 1], "raycastTarget": False}]},
            {"name": "Coins", "components": [
                rect([-24, -68], [80, 44], anchor=(1, 1), pivot=(1, 1)),
                text("0", 34, alignment="left", bold=True, color=[1, 0.9, 0.4, 1])]},
            {"name": "Perehod", "active": False, "components": [
                fill(), {"type": "Image", "color": [0, 0, 0, 0.7], "raycastTarget": False}],
             "children": [{"name": "Label", "components": [fill(), text("Loading...", 48, bold=True)]}]},
        ],
    }
    score = {"name": "Score", "components": [{"type": "Score", "txt": "Canvas/Progress", "txt2": "Canvas/Coins"}]}
    return {"objects": [score, canvas]}


def main():
    for number, name in ((1, "Menu"), (2, "Menu2")):
        (SCENES / f"{name}.json").write_text(dump(page(number)) + "\n")


if __name__ == "__main__":
    main()
