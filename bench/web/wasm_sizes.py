#!/usr/bin/env python3
"""What the browser build's wasm holds: the bytes of every function body, summed by the
library (or the game's layer) and the object file that defines it, and the largest functions.

Build the page with function names first (they stay out of the served wasm otherwise):

    cmake -B build/web -DLOOKABOUT_WEB_PROFILING=ON && cmake --build build/web
    python3 bench/web/wasm_sizes.py build/web [--top N]

The names come from the wasm's name section; the owners from llvm-nm on the game's objects,
the browser libraries' archives (the prefix the build was configured with) and emscripten's own (libc, libc++,
malloc). A function inlined or merged away has no body of its own; one no archive defines (a
wasm-opt outline, a thunk) is "unknown". The data section (constant tables, strings) is one
figure: a table's owner is not in the wasm.
"""
import argparse
import collections
import glob
import os
import re
import subprocess
import sys


def leb(b, i):
    r = s = 0
    while True:
        x = b[i]
        i += 1
        r |= (x & 0x7F) << s
        s += 7
        if not x & 0x80:
            return r, i


def read_wasm(path):
    """(function index, body bytes) for every body, the function names, the section sizes."""
    b = open(path, "rb").read()
    i, imported, bodies, names, sections = 8, 0, [], {}, collections.Counter()
    while i < len(b):
        sid = b[i]
        size, i = leb(b, i + 1)
        end = i + size
        if sid == 0:
            n, j = leb(b, i)
            custom = b[j:j + n].decode()
            sections["custom " + custom] += size
            j += n
            while custom == "name" and j < end:
                sub = b[j]
                sz, j = leb(b, j + 1)
                nxt = j + sz
                if sub == 1:
                    count, j = leb(b, j)
                    for _ in range(count):
                        idx, j = leb(b, j)
                        ln, j = leb(b, j)
                        names[idx] = b[j:j + ln].decode("utf-8", "replace")
                        j += ln
                j = nxt
        else:
            sections[{1: "type", 2: "import", 3: "function", 7: "export", 9: "element",
                      10: "code", 11: "data"}.get(sid, f"section {sid}")] += size
        if sid == 2:
            count, j = leb(b, i)
            for _ in range(count):
                for _ in range(2):
                    ln, j = leb(b, j)
                    j += ln
                kind = b[j]
                j += 1
                if kind == 0:
                    _, j = leb(b, j)
                    imported += 1
                elif kind in (1, 2):
                    if kind == 1:
                        j += 1
                    flags, j = leb(b, j)
                    _, j = leb(b, j)
                    if flags & 1:
                        _, j = leb(b, j)
                else:
                    j += 2
        elif sid == 10:
            count, j = leb(b, i)
            for k in range(count):
                sz, body = leb(b, j)
                bodies.append((imported + k, sz + body - j))
                j = body + sz
        i = end
    return bodies, names, sections


def owners(paths):
    """Demangled function name -> "archive object" (or the game's layer and object)."""
    found = {}
    for path in paths:
        out = subprocess.run(["llvm-nm", "-C", "--defined-only", "-A", path],
                             capture_output=True, text=True).stdout
        for line in out.splitlines():
            m = re.match(r"(.*?):\s*(?:[0-9a-f]{8}|\s{8})\s([A-Za-z])\s(.+)$", line)
            if not m or m.group(2).upper() not in "TW":
                continue
            where = m.group(1).split(":")
            lib = os.path.basename(where[0])
            obj = where[1] if len(where) > 1 else lib
            layer = re.search(r"CMakeFiles/([^/]+)\.dir/", where[0])
            if layer:
                lib, obj = "game " + layer.group(1), os.path.basename(where[0])
            found.setdefault(m.group(3), (lib, obj))
    return found


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    ap.add_argument("build", help="the browser build's folder (build/web)")
    ap.add_argument("--top", type=int, default=40, help="how many of the largest to list")
    args = ap.parse_args()
    wasm = os.path.join(args.build, "linked", "lookabout.wasm")
    bodies, names, sections = read_wasm(wasm)
    if not names:
        sys.exit("no function names in " + wasm + ": build with -DLOOKABOUT_WEB_PROFILING=ON")
    # The libraries this build linked (scripts/web-deps's prefix when it was configured).
    prefix = ""
    with open(os.path.join(args.build, "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("LOOKABOUT_WEB_DEPS:"):
                prefix = line.split("=", 1)[1].strip()
    sysroot = "/usr/share/emscripten/cache/sysroot/lib/wasm32-emscripten"
    archives = glob.glob(os.path.join(prefix, "lib", "*.a")) + [
        os.path.join(sysroot, n) for n in ("libc.a", "libc++.a", "libc++abi.a", "libcompiler_rt.a",
                                           "libdlmalloc.a", "libemmalloc.a", "libGL.a")]
    objects = glob.glob(os.path.join(args.build, "src", "**", "*.o"), recursive=True)
    owner = owners(objects + [a for a in archives if os.path.exists(a)])

    by_lib, by_obj, functions = collections.Counter(), collections.Counter(), []
    for index, size in bodies:
        name = names.get(index, f"function {index}")
        lib, obj = owner.get(name, ("unknown", "unknown"))
        by_lib[lib] += size
        by_obj[lib + " " + obj] += size
        functions.append((size, lib, name))
    total = sum(by_lib.values())
    print(f"{wasm}: {os.path.getsize(wasm)} bytes; " +
          ", ".join(f"{k} {v}" for k, v in sections.most_common()))
    print(f"\nfunction bodies: {total} bytes in {len(bodies)} functions, by library")
    for lib, size in by_lib.most_common():
        print(f"{size:9d} {100 * size / total:5.1f} %  {lib}")
    print(f"\nthe {args.top} largest object files")
    for obj, size in by_obj.most_common(args.top):
        print(f"{size:9d}  {obj}")
    print(f"\nthe {args.top} largest functions")
    for size, lib, name in sorted(functions, reverse=True)[:args.top]:
        print(f"{size:9d}  {lib:24s} {name[:110]}")


if __name__ == "__main__":
    main()
