#!/usr/bin/env python3
"""Finishes the browser build's site after the game is linked.

- The game's JS, wasm and first download get names that carry a hash of their content, so a
  host can let browsers keep them for a year; the page learns the names (its locateFile).
- The app's icons (192 and 512 pixels, and a maskable one with the picture inside the safe
  zone on a full-bleed background) are scaled from the pack's icon, and a small copy is written
  into the page itself for its loading screen; the web app manifest and the
  service worker are written with this build's version and the files it keeps.
- Every file that shrinks is written beside itself compressed with brotli (.br) and gzip (.gz),
  for a server that picks by the request's Accept-Encoding.
"""
import argparse
import base64
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

# Files whose bytes still shrink when compressed; pictures and sounds are compressed already.
COMPRESSIBLE = (".html", ".js", ".wasm", ".data", ".json", ".webmanifest", ".txt", ".csv", ".otf",
                ".ttc", ".svg", ".css")
# The colours of the page and the app: the menu's sky, and the icon's orange behind a maskable
# icon's picture.
BACKGROUND = "#7cc4ea"
ICON_BACKGROUND = "#ff8a58"
# The manifest's description in the page's first language; the page itself says the same in
# the player's language.
DESCRIPTION = ("Find the hidden objects: 315 picture puzzles for landscape touch screens, "
               "playable offline once installed.")


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()[:12]


def hashed_name(src, name):
    stem, ext = os.path.splitext(name)
    return f"{stem}.{digest(src)}{ext}"


def hashed_copy(src, site, out):
    # The same name is the same content: a copy already there keeps its compressed copies.
    if not os.path.exists(os.path.join(site, out)):
        shutil.copyfile(src, os.path.join(site, out))


def make_icons(icon, site, convert):
    names = {}
    for size in (192, 512):
        out = f"icon-{size}.png"
        subprocess.run([convert, icon, "-filter", "Lanczos", "-resize", f"{size}x{size}",
                        "-strip", os.path.join(site, out)], check=True)
        names[size] = out
    # The safe zone of a maskable icon is the circle of 80 % of its width: the picture is
    # scaled to 76 % and centred on a background that reaches every edge.
    subprocess.run([convert, "-size", "512x512", f"xc:{ICON_BACKGROUND}", "(", icon, "-filter",
                    "Lanczos", "-resize", "390x390", ")", "-gravity", "center", "-composite",
                    "-strip", os.path.join(site, "icon-maskable-512.png")], check=True)
    return names


def page_picture(icon, convert):
    """The icon as a small WebP in a data: address. The loading screen shows the game's picture
    in the page's first paint, before anything is fetched (nothing may be fetched before the page
    knows which version runs), for a few kilobytes more in the page. 240 pixels: the picture is
    80 CSS pixels tall on a phone at pixel ratio 3."""
    picture = subprocess.run([convert, icon, "-filter", "Lanczos", "-resize", "240x240", "-strip",
                              "-quality", "75", "webp:-"], check=True, capture_output=True).stdout
    return "data:image/webp;base64," + base64.b64encode(picture).decode("ascii")


def compressed_already(path):
    """Both copies made after the file was last written (brotli at its best takes a while: a
    build that changes only the page should not compress the wasm again)."""
    written = os.stat(path).st_mtime_ns
    return all(os.path.exists(path + ext) and os.stat(path + ext).st_mtime_ns > written
               for ext in (".br", ".gz"))


def compress(site, brotli):
    targets = []
    for root, _, files in os.walk(site):
        for name in files:
            path = os.path.join(root, name)
            if not name.endswith(COMPRESSIBLE):
                continue
            if not compressed_already(path):
                targets.append(path)
            else:
                for ext in (".br", ".gz"):
                    if os.path.exists(path + ext):
                        os.chmod(path + ext, os.stat(path).st_mode & 0o777)
    for path in targets:
        with open(path, "rb") as f:
            raw = f.read()
        with open(path + ".gz", "wb") as f:
            f.write(gzip.compress(raw, 9, mtime=0))
    # One brotli process for many files: a process per small level file would cost more. The
    # copies take the time they are written (-n), which compressed_already reads.
    for i in range(0, len(targets), 200):
        subprocess.run([brotli, "-f", "-k", "-n", "-q", "11", *targets[i:i + 200]], check=True)
    # A compressed copy no smaller than the file is not worth a server's choosing it. The others
    # are as readable as their file (brotli -n writes its copies for their owner alone, which a
    # static host serving as another user could not read).
    for path in targets:
        for ext in (".br", ".gz"):
            if os.path.getsize(path + ext) >= os.path.getsize(path):
                os.remove(path + ext)
            else:
                os.chmod(path + ext, os.stat(path).st_mode & 0o777)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--linked", required=True, help="folder with lookabout.js/.wasm/.data")
    ap.add_argument("--site", required=True)
    ap.add_argument("--page", required=True, help="the page's source (web/index.html)")
    ap.add_argument("--worker", required=True, help="the service worker's source (web/sw.js)")
    ap.add_argument("--icon", required=True)
    ap.add_argument("--files", required=True, help="the first download's files.json")
    ap.add_argument("--brotli", default="brotli")
    ap.add_argument("--convert", default="convert")
    args = ap.parse_args()
    site = args.site

    assets = {name: hashed_name(os.path.join(args.linked, name), name)
              for name in ("lookabout.wasm", "lookabout.data", "lookabout.js")}
    keep = {out + ext for out in assets.values() for ext in ("", ".br", ".gz")}
    for name in os.listdir(site):
        # The last build's hashed files (the worker keeps what a player still runs).
        if name.startswith("lookabout.") and name not in keep:
            os.remove(os.path.join(site, name))
    for name, out in assets.items():
        hashed_copy(os.path.join(args.linked, name), site, out)

    icons = make_icons(args.icon, site, args.convert)
    manifest = {
        "id": "./",
        "name": "Lookabout",
        "short_name": "Lookabout",
        "description": DESCRIPTION,
        "start_url": "./",
        "scope": "./",
        "display": "fullscreen",
        "orientation": "landscape",
        "background_color": BACKGROUND,
        "theme_color": BACKGROUND,
        "categories": ["games", "entertainment"],
        "icons": [
            {"src": icons[192], "sizes": "192x192", "type": "image/png", "purpose": "any"},
            {"src": icons[512], "sizes": "512x512", "type": "image/png", "purpose": "any"},
            {"src": "icon-maskable-512.png", "sizes": "512x512", "type": "image/png",
             "purpose": "maskable"},
        ],
    }
    with open(os.path.join(site, "manifest.webmanifest"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=1, ensure_ascii=False)

    # What the worker keeps at install: the page and everything the game reads after the start
    # except the level folders (kept as they are fetched).
    with open(args.files, encoding="utf-8") as f:
        groups = json.load(f)["groups"]
    later = sorted({url for entries in groups.values() for _, url in entries})
    shell = ["./", "manifest.webmanifest", "icon.png", icons[192], icons[512],
             "icon-maskable-512.png", "levels/index.json", *assets.values(), *later]
    version = hashlib.sha256("\n".join(
        [*(digest(os.path.join(site, p)) for p in shell if p != "./"),
         digest(args.page), digest(args.worker)]).encode()).hexdigest()[:12]

    with open(args.page, encoding="utf-8") as f:
        page = f.read()
    # The page fetches a CJK player's face alongside the first download.
    named = dict(assets)
    named.update({request: entries[0][1] for request, entries in groups.items()
                  if request.startswith("fonts/")})
    page = page.replace('"__LOOKABOUT_FILES__"', json.dumps(named, separators=(",", ":")))
    # The loading bar counts the wasm's and the data's bytes against these.
    sizes = {name: os.path.getsize(os.path.join(args.linked, name))
             for name in ("lookabout.wasm", "lookabout.data")}
    page = page.replace('"__LOOKABOUT_SIZES__"', json.dumps(sizes, separators=(",", ":")))
    page = page.replace("__LOOKABOUT_VERSION__", version)
    page = page.replace("__LOOKABOUT_PICTURE__", page_picture(args.icon, args.convert))
    with open(os.path.join(site, "index.html"), "w", encoding="utf-8") as f:
        f.write(page)
    with open(args.worker, encoding="utf-8") as f:
        worker = f.read()
    worker = worker.replace("__LOOKABOUT_VERSION__", version)
    worker = worker.replace('"__LOOKABOUT_SHELL__"', json.dumps(shell, separators=(",", ":")))
    # What each level folder weighs, so the settings page can say what keeping them all costs.
    with open(os.path.join(site, "levels", "index.json"), encoding="utf-8") as f:
        listing = json.load(f)
    level_bytes = {folder: sum(os.path.getsize(os.path.join(site, "levels", folder, name))
                               for name in names) for folder, names in listing.items()}
    worker = worker.replace('"__LOOKABOUT_LEVEL_BYTES__"',
                            json.dumps(level_bytes, separators=(",", ":")))
    with open(os.path.join(site, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)

    compress(site, args.brotli)
    with open(os.path.join(site, "version.txt"), "w") as f:
        f.write(version + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
