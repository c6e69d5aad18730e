#!/usr/bin/env python3
"""From a photo picked to the first tap in the level made of it, through the headless driver,
beside the same road into a pack level (the floor: start to first tap of level 1) in the same
run; and the size of the made level's shared file.

    bench/maker.py [BUILD]        (default build/release; prints one JSON line)
"""
import json, os, subprocess, sys, tempfile, time

build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
game = os.path.join(build, "src", "lookabout")
data = os.path.join(build, "data") if os.path.isdir(os.path.join(build, "data")) else "build/dev/data"
work = tempfile.mkdtemp(prefix="lookabout-maker-bench.")
photo = os.path.join(work, "photo.jpg")
# A phone camera's 12 megapixels (4032x3024).
subprocess.run(["convert", "-size", "1008x756", "-seed", "7", "plasma:fractal", "-resize",
                "4032x3024!", "-quality", "90", photo], check=True)


class Driver:
    def __init__(self, *args):
        self.p = subprocess.Popen([game, "--headless", "--data", data, "--prefs",
                                   os.path.join(work, "prefs.sqlite"), "--script", "-", *args],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def __call__(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()
        return json.loads(self.p.stdout.readline())

    def close(self):
        self("exit")
        self.p.wait()


def first_tap(d):
    """Frames until the level's first items are out, then taps one; seconds of wall time."""
    while not d("find item_1_")["objects"]:
        d("frames 5")
    d("tap " + d("find item_1_")["objects"][0])


def floor():
    d = Driver("--level", "1")
    t0 = time.perf_counter()
    first_tap(d)
    t = time.perf_counter() - t0
    d.close()
    return t


def made():
    d = Driver("--scene", "make_level")
    d("frames 2")
    marks = {}
    t0 = time.perf_counter()
    assert d("photo " + photo)["stage"] == "crop"
    marks["photo_ms"] = time.perf_counter() - t0
    t = time.perf_counter()
    d("tap maker_use_photo")
    marks["frame_ms"] = time.perf_counter() - t
    n = 0
    for row in (250, -250):
        for col in range(-400, 601, 200):
            n += 1
            d(f"drag {col - 50 + 960} {540 - row - 50} {col + 50 + 960} {540 - row + 50} 6")
            d(f"type thing {n}")
    t = time.perf_counter()
    d("tap maker_play")
    marks["keep_ms"] = time.perf_counter() - t
    first_tap(d)
    marks["photo_to_first_tap_ms"] = time.perf_counter() - t0
    d("scene select_level")
    d("frames 330")
    d("tap share")
    d.close()
    shared = os.path.join(work, "shared")
    files = os.listdir(shared) if os.path.isdir(shared) else []
    marks["shared_file_bytes"] = os.path.getsize(os.path.join(shared, files[0])) if files else None
    folder = os.path.join(work, "made_levels")
    kept = 0
    for root, _, names in os.walk(folder):
        kept += sum(os.path.getsize(os.path.join(root, f)) for f in names)
    marks["kept_folder_bytes"] = kept
    return marks


floor_s = floor()
m = made()
out = {k: (round(v * 1000, 1) if k.endswith("_ms") else v) for k, v in m.items()}
out["floor_start_to_first_tap_ms"] = round(floor_s * 1000, 1)
out["ratio_to_floor"] = round(m["photo_to_first_tap_ms"] / floor_s, 2)
out["photo_bytes"] = os.path.getsize(photo)
print(json.dumps(out))
