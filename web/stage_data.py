#!/usr/bin/env python3
"""Lays out a native build's level pack for the browser.

The first download (packed into lookabout.data when the game is linked) holds only what the
start menu's first frame needs: the texts, the levels' names (one file, for the list), the
start menu's pictures and a Latin face of the font. Everything else goes beside the page as
plain files, fetched after the first frame or when asked for, through the same requests as the
level folders (files.json says which files each request path brings):

  "menus"              the list's and the level's pictures, the sound effects and the
                       levels' and items' names (text/levels.csv)
  "sounds/<track>"     one music track
  "fonts/<lang>"       the face of a language written in CJK characters (ja, ko, zh)
  "levels/<n>"         a level's folder; "levels/<n>/preview" its preview alone

The font is Noto Sans CJK cut face by face to the characters the texts use (each face gives its
languages their own glyph forms). The Latin face serves the seven languages written in Latin or
Cyrillic letters: face 0's letters with Latin punctuation (the CJK faces draw "…" at mid-height,
as Japanese sets it). A small collection of the CJK faces holds just the CJK languages' own names,
so the language list shows them before any CJK face has come.

Files beside the page carry a hash of their content in their names, so a host can let browsers
keep them for good; the level folders keep their names (a level never changes once published).
"""
import argparse
import concurrent.futures
import csv
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

SYSTEM_FONT = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
# Faces of the system collection by the game's face slots: 0 Japanese, 1 Korean, 2 Simplified
# Chinese, 3 Traditional Chinese; slot 4 is the Latin face, cut from face 0.
CJK_FACES = {"ja": 0, "ko": 1, "zh": 2}
LATIN_LANGS = ("de", "en", "es", "fr", "it", "pt", "ru")
FONT_DIR = "fonts"
LATIN_FONT = FONT_DIR + "/latin.otf"
NAMES_FONT = FONT_DIR + "/names.ttc"

# The start menu's own pictures (src/scenes/start_menu_scene.cpp and menu_scene_parts.cpp):
# in the first download. Every other picture of ui/ waits for "menus".
START_MENU_UI = {"menu_background", "cloud", "icon", "button", "button_pressed", "panel", "fade"} | {
    f"flag_{i}" for i in range(12)}
# Sounds of ten seconds or more are music: each its own request, fetched one after the other
# once the menu shows. The short ones are effects and come with "menus".
MUSIC = ("menu_music", "music1", "music2", "music3", "music4")


def read_columns(pack):
    """Characters of the texts by language column, and of every column together."""
    by_lang = {}
    for root, _, files in os.walk(os.path.join(pack, "text")):
        for name in sorted(files):
            if not name.endswith(".csv"):
                continue
            with open(os.path.join(root, name), encoding="utf-8", newline="") as f:
                rows = list(csv.reader(f))
            if not rows:
                continue
            header = rows[0]
            for row in rows[1:]:
                for lang, text in zip(header[1:], row[1:]):
                    by_lang.setdefault(lang, set()).update(text)
    return by_lang


def source_symbols(src):
    """Characters the game's code draws on its own ("\\u25BC", the dropdown's arrow): every
    \\uXXXX escape in a string of the sources."""
    found = set()
    for root, _, files in os.walk(src):
        for name in files:
            if not name.endswith((".cpp", ".h")):
                continue
            with open(os.path.join(root, name), encoding="utf-8") as f:
                for m in re.finditer(r'\\u([0-9A-Fa-f]{4})', f.read()):
                    found.add(chr(int(m.group(1), 16)))
    return found


def native_names(src):
    """The languages' names written in themselves, from the language table of the code."""
    with open(os.path.join(src, "platform", "text", "localization.cpp"), encoding="utf-8") as f:
        return dict(re.findall(r'\{"([a-z]{2})", "([^"]+)", "[A-Za-z]+"\}', f.read()))


def with_cases(chars):
    # The game shows some texts upper-cased (the level names in the list) or lower-cased: the
    # letters of both cases are drawn, "Ä" of "Postgebäude" as well as "ä".
    out = set(chars)
    for c in list(out):
        out.update(c.upper())
        out.update(c.lower())
    out.add("ς")  # a capital sigma lower-cased at a word's end
    return out


def base_characters(symbols):
    """What every face holds: ASCII, the signs the game builds texts from, the UI's symbols."""
    chars = set(chr(c) for c in range(0x20, 0x7F))
    chars.update("…–—’“”«»¡¿·×:%")
    chars.update(symbols)
    return chars


def is_cjk(c):
    cp = ord(c)
    return (0x2E80 <= cp <= 0x9FFF or 0xAC00 <= cp <= 0xD7AF or 0x1100 <= cp <= 0x11FF or
            0x3130 <= cp <= 0x318F or 0xF900 <= cp <= 0xFAFF or 0xFF00 <= cp <= 0xFFEF or
            cp >= 0x20000)


def cut(pyftsubset, face, chars, out, features=None, extra_features=()):
    """Cuts one face to the characters. By default it keeps the layout features a shaper
    applies to horizontal text by itself (pyftsubset's default set) and the glyphs they reach:
    the game draws its lines with those and no others. Vertical forms and metrics are left
    out (no text is set vertically). `features` names the whole set instead ("" for none);
    `extra_features` adds to the default set."""
    if features is None:
        layout = ["--layout-features-=vert,vrt2,vkrn,valt,vpal,vhal",
                  "--drop-tables+=vhea,vmtx,VORG"]
        if extra_features:
            layout.append("--layout-features+=" + ",".join(extra_features))
    else:
        layout = [f"--layout-features={features}"]
    with tempfile.TemporaryDirectory() as tmp:
        text_file = os.path.join(tmp, "chars.txt")
        with open(text_file, "w", encoding="utf-8") as f:
            f.write("".join(sorted(c for c in chars if c >= " ")))
        subprocess.run([pyftsubset, SYSTEM_FONT, f"--font-number={face}",
                        f"--text-file={text_file}", f"--output-file={out}", *layout,
                        "--no-hinting", "--desubroutinize", "--name-IDs=*", "--notdef-outline"],
                       check=True)


def latin_punctuation(path):
    """Points the general punctuation of a cut face at its proportional forms (the font's own
    'pwid' feature), so "Loading…" ends in three dots on the line, not at mid-height."""
    from fontTools.ttLib import TTFont

    font = TTFont(path)
    pwid = {}
    gsub = font["GSUB"].table if "GSUB" in font else None
    if gsub:
        for record in gsub.FeatureList.FeatureRecord:
            if record.FeatureTag != "pwid":
                continue
            for index in record.Feature.LookupListIndex:
                lookup = gsub.LookupList.Lookup[index]
                for sub in lookup.SubTable:
                    if lookup.LookupType == 7:
                        sub = sub.ExtSubTable
                    pwid.update(getattr(sub, "mapping", None) or {})
    for table in font["cmap"].tables:
        for cp, glyph in list(table.cmap.items()):
            if 0x2000 <= cp <= 0x206F and glyph in pwid:
                table.cmap[cp] = pwid[glyph]
    font.save(path)


def make_fonts(pyftsubset, pack, src, data, site):
    """The Latin face and the names collection into the first download (data), each CJK
    language's face beside the page (site). Returns the request paths of the CJK faces."""
    from fontTools.ttLib import TTFont
    from fontTools.ttLib.ttCollection import TTCollection

    by_lang = read_columns(pack)
    symbols = source_symbols(src)
    names = native_names(src)
    base = base_characters(symbols)
    os.makedirs(os.path.join(data, FONT_DIR), exist_ok=True)
    requests = {}
    with tempfile.TemporaryDirectory() as tmp:
        latin = set(base)
        for lang in LATIN_LANGS:
            latin.update(by_lang.get(lang, ()))
        for lang in LATIN_LANGS:
            latin.update(names.get(lang, ""))
        latin = with_cases(c for c in latin if not is_cjk(c))
        latin_out = os.path.join(data, LATIN_FONT)
        # Its proportional forms stay in: latin_punctuation points the punctuation at them.
        cut(pyftsubset, 0, latin, latin_out, extra_features=("pwid",))
        latin_punctuation(latin_out)

        faces = []
        for lang, face in CJK_FACES.items():
            own = os.path.join(tmp, f"{lang}.otf")
            cut(pyftsubset, face, with_cases(base | by_lang.get(lang, set()) | set(names[lang])), own)
            requests["fonts/" + lang] = own
            small = os.path.join(tmp, f"{lang}-names.otf")
            # Only the name's own characters: its line holds nothing else.
            cut(pyftsubset, face, set(names[lang]) | {" "}, small, features="")
            faces.append(small)
        collection = TTCollection()
        collection.fonts = [TTFont(path) for path in faces]
        collection.save(os.path.join(data, NAMES_FONT), shareTables=True)
        placed = {}
        for request, path in requests.items():
            placed[request] = [place(path, FONT_DIR + "/" + os.path.basename(path), site)]
    return placed


def place(src_file, relative, site):
    """Copies a file beside the page under a name that carries its content's hash. Returns
    [where the game reads it, the address it is fetched from]."""
    with open(src_file, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()[:12]
    stem, ext = os.path.splitext(relative)
    url = f"data/{stem}.{digest}{ext}"
    target = os.path.join(site, url)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    shutil.copyfile(src_file, target)
    return [relative, url]


def recompress_pngs(zopflipng, paths):
    """Recompresses PNG files in place, losslessly: the same pixels in fewer bytes (about 40 %
    fewer for the start menu's pictures, which cross the wire before its first frame). The
    recompressor may store a picture with a smaller colour type (a palette, grey); the decoder
    gives the same colours."""
    def one(path):
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "out.png")
            subprocess.run([zopflipng, "-y", "--lossy_transparent=false", path, out],
                           check=True, stdout=subprocess.DEVNULL)
            if os.path.getsize(out) < os.path.getsize(path):
                shutil.copyfile(out, path)
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
        list(pool.map(one, paths))


def copy_tree(src, dst):
    if os.path.isdir(dst):
        shutil.rmtree(dst)
    shutil.copytree(src, dst)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--pack", required=True)
    ap.add_argument("--src", required=True, help="the game's sources (src/)")
    ap.add_argument("--stage", required=True)
    ap.add_argument("--site", required=True)
    ap.add_argument("--pyftsubset", default="pyftsubset")
    ap.add_argument("--zopflipng", help="recompress the first download's PNG pictures with it")
    args = ap.parse_args()

    data = os.path.join(args.stage, "data")
    if os.path.isdir(data):
        shutil.rmtree(data)
    os.makedirs(data)
    if os.path.isdir(os.path.join(args.site, "data")):
        shutil.rmtree(os.path.join(args.site, "data"))
    groups = {"menus": []}
    first_pngs = []
    for part in sorted(os.listdir(args.pack)):
        src = os.path.join(args.pack, part)
        if part == "levels" or not os.path.isdir(src):
            continue
        for name in sorted(os.listdir(src)):
            relative = part + "/" + name
            stem = os.path.splitext(name)[0]
            if part == "ui" and stem not in START_MENU_UI:
                groups["menus"].append(place(os.path.join(src, name), relative, args.site))
            elif part == "sounds" and stem in MUSIC:
                groups["sounds/" + stem] = [place(os.path.join(src, name), relative, args.site)]
            elif part == "sounds":
                groups["menus"].append(place(os.path.join(src, name), relative, args.site))
            elif part == "text" and name == "levels.csv":
                # The levels' and items' names: the list and the levels show them, no start
                # menu frame does (the game merges the table when the group has come).
                groups["menus"].append(place(os.path.join(src, name), relative, args.site))
            else:
                os.makedirs(os.path.join(data, part), exist_ok=True)
                shutil.copyfile(os.path.join(src, name), os.path.join(data, relative))
                if name.endswith(".png"):
                    first_pngs.append(os.path.join(data, relative))

    if args.zopflipng:
        recompress_pngs(args.zopflipng, first_pngs)

    levels = os.path.join(args.pack, "levels")
    listing = {}
    copy_tree(levels, os.path.join(args.site, "levels"))
    names = []
    for folder in sorted(os.listdir(levels), key=lambda n: (len(n), n)):
        listing[folder] = sorted(os.listdir(os.path.join(levels, folder)))
        # The list names every level by the first line of its level file. Those lines come with
        # the start in one file; the level files come with the rest of their folders.
        with open(os.path.join(levels, folder, "coordinates.txt"), encoding="utf-8") as f:
            names.append(f"{folder} {f.readline().strip()}\n")
    with open(os.path.join(data, "text", "level_names.txt"), "w", encoding="utf-8") as f:
        f.writelines(names)

    # What the service worker keeps of each level (the level after the one played, or all of
    # them when the player asks): the files the game fetches.
    with open(os.path.join(args.site, "levels", "index.json"), "w", encoding="utf-8") as f:
        json.dump(listing, f, separators=(",", ":"))
    groups.update(make_fonts(args.pyftsubset, args.pack, args.src, data, args.site))
    # What each level folder holds and what each other request brings, so the game fetches by
    # name.
    with open(os.path.join(data, "files.json"), "w", encoding="utf-8") as f:
        json.dump({"levels": listing, "groups": groups}, f, separators=(",", ":"))

    icon = os.path.join(args.pack, "ui", "icon.png")
    if os.path.exists(icon):
        shutil.copyfile(icon, os.path.join(args.site, "icon.png"))
    with open(os.path.join(args.stage, "stage.stamp"), "w") as f:
        f.write("staged\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
