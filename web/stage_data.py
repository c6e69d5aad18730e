#!/usr/bin/env python3
"""Lays out a native build's level pack for the browser.

The first download (packed into lookabout.data when the game is linked) holds what the start
menu needs: the interface pictures, the sounds, the texts, the font and the level files that
name the levels in the list. Each level folder goes
beside the page as plain files, fetched when the level, or its preview in the list, is asked for.

The font is Noto Sans CJK cut to the characters the game's texts use, face by face (each face
gives its languages their own glyph forms), and put back together as one collection so the game
opens it by face number exactly as it opens the system's.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

SYSTEM_FONT = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
FACES = 4  # Japanese, Korean, Simplified Chinese, Traditional Chinese
WEB_FONT = "fonts/NotoSansCJK-Regular.ttc"


def text_characters(pack):
    """Every character of the pack's texts, plus what the game builds from digits and signs."""
    chars = set(chr(c) for c in range(0x20, 0x7F))
    chars.update("…–—’“”«»¡¿·×:%")
    for root, _, files in os.walk(os.path.join(pack, "text")):
        for name in files:
            with open(os.path.join(root, name), encoding="utf-8") as f:
                chars.update(f.read())
    # The game shows some texts upper-cased (the level names in the list) or lower-cased: the
    # letters of both cases are drawn, "Ä" of "Postgebäude" as well as "ä".
    for c in list(chars):
        chars.update(c.upper())
        chars.update(c.lower())
    chars.add("ς")  # a capital sigma lower-cased at a word's end
    return "".join(sorted(c for c in chars if c >= " "))


def subset_font(pyftsubset, chars, out_path):
    from fontTools.ttLib import TTFont
    from fontTools.ttLib.ttCollection import TTCollection

    with tempfile.TemporaryDirectory() as tmp:
        text_file = os.path.join(tmp, "chars.txt")
        with open(text_file, "w", encoding="utf-8") as f:
            f.write(chars)
        faces = []
        for face in range(FACES):
            out = os.path.join(tmp, f"face{face}.otf")
            subprocess.run([pyftsubset, SYSTEM_FONT, f"--font-number={face}",
                            f"--text-file={text_file}", f"--output-file={out}",
                            "--layout-features=*", "--no-hinting", "--desubroutinize",
                            "--name-IDs=*", "--notdef-outline"], check=True)
            faces.append(out)
        collection = TTCollection()
        collection.fonts = [TTFont(path) for path in faces]
        os.makedirs(os.path.dirname(out_path), exist_ok=True)
        collection.save(out_path, shareTables=True)


def copy_tree(src, dst):
    if os.path.isdir(dst):
        shutil.rmtree(dst)
    shutil.copytree(src, dst)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--pack", required=True)
    ap.add_argument("--stage", required=True)
    ap.add_argument("--site", required=True)
    ap.add_argument("--pyftsubset", default="pyftsubset")
    ap.add_argument("--preload-levels", action="store_true",
                    help="put the level folders into the first download too")
    args = ap.parse_args()

    data = os.path.join(args.stage, "data")
    os.makedirs(data, exist_ok=True)
    for part in sorted(os.listdir(args.pack)):
        src = os.path.join(args.pack, part)
        if part == "levels" or not os.path.isdir(src):
            continue
        copy_tree(src, os.path.join(data, part))

    levels = os.path.join(args.pack, "levels")
    listing = {}
    site_levels = os.path.join(args.site, "levels")
    copy_tree(levels, site_levels)
    for folder in sorted(os.listdir(levels), key=lambda n: (len(n), n)):
        listing[folder] = sorted(os.listdir(os.path.join(levels, folder)))
    if args.preload_levels:
        copy_tree(levels, os.path.join(data, "levels"))
    else:
        # The list names every level from its level file (a few hundred bytes each): those come
        # with the start; pictures and sounds wait until asked for.
        if os.path.isdir(os.path.join(data, "levels")):
            shutil.rmtree(os.path.join(data, "levels"))
        for folder in listing:
            os.makedirs(os.path.join(data, "levels", folder))
            shutil.copyfile(os.path.join(levels, folder, "coordinates.txt"),
                            os.path.join(data, "levels", folder, "coordinates.txt"))
    # What each level folder holds, so the game fetches a folder's files by name.
    with open(os.path.join(data, "levels.json"), "w", encoding="utf-8") as f:
        json.dump(listing, f, separators=(",", ":"))

    subset_font(args.pyftsubset, text_characters(args.pack), os.path.join(data, WEB_FONT))

    icon = os.path.join(args.pack, "ui", "icon.png")
    if os.path.exists(icon):
        shutil.copyfile(icon, os.path.join(args.site, "icon.png"))
    with open(os.path.join(args.stage, "stage.stamp"), "w") as f:
        f.write("staged\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
