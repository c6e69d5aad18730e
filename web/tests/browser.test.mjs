// The browser build played in Debian's Chromium, headless: the start menu on the canvas, a level
// won by real touches, progress across reloads, sound after the first tap, a corrupt store, the
// first download's size and the levels fetched only when asked for, the page's habits on a phone,
// and the installed app offline and across an update (offline.test.mjs).
//
// Run by scripts/test after the web build: node --test web/tests/ (LOOKABOUT_SITE names the
// built page, LOOKABOUT_WEB_PORT the loopback port).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";
import { chromium } from "playwright-core";
import { serveSite } from "../serve.mjs";

const site = process.env.LOOKABOUT_SITE || new URL("../../build/web/site", import.meta.url).pathname;
const port = Number(process.env.LOOKABOUT_WEB_PORT || 8080);
const origin = `http://127.0.0.1:${port}`;
// What may cross the wire before the start menu's first frame on a phone. It is about 0.92 MiB
// (bench/README.md has the figures): the start menu in 6 s on a 1.6 Mbit/s link needs about
// 0.9. This bound leaves the wasm room to grow a little and still fails when a library's
// unused parts or the list's pictures slip back in; music, faces and level files are checked
// by name below.
const FIRST_DOWNLOAD_BUDGET = 1.2 * 1024 * 1024;

let server;
let browser;

before(async () => {
  server = await serveSite(site, port);
  browser = await chromium.launch({
    executablePath: process.env.LOOKABOUT_CHROMIUM || "/usr/bin/chromium",
    // Root has no sandbox; software WebGL stands in for a GPU; sound waits for a gesture as on
    // every phone.
    args: ["--no-sandbox", "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
           "--autoplay-policy=document-user-activation-required"],
    // Playwright's own default lets sound play without a gesture, which no phone does.
    ignoreDefaultArgs: ["--autoplay-policy=no-user-gesture-required"],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});

// A landscape phone-sized page with touch; each context has its own IndexedDB. The service
// worker stays out of these (offline.test.mjs has it): a worker's cache would hide the fetches
// these tests count.
async function newContext() {
  return browser.newContext({ viewport: { width: 960, height: 540 }, deviceScaleFactor: 2,
                              hasTouch: true, isMobile: false, serviceWorkers: "block" });
}

// A phone held sideways, as a phone's browser reports it.
const PHONE = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true,
                hasTouch: true };

// Waits for the page's word that the game runs (or failed) from its console, not by polling the
// page: evaluating script counts as a user gesture, and sound must meet none before the player's.
async function started(page, load) {
  const said = page.waitForEvent("console", {
    predicate: (m) => /^lookabout: (running|failed)/.test(m.text()), timeout: 120000 });
  await load();
  return (await said).text();
}

async function open(context, query = "?driver=1&lang=en") {
  const page = await context.newPage();
  const logs = [];
  page.on("console", (m) => logs.push(m.text()));
  page.on("pageerror", (e) => logs.push("pageerror: " + e.message));
  const word = await started(page, () => page.goto(origin + "/" + query));
  assert.equal(word, "lookabout: running", "the game did not start: " + logs.join("\n"));
  return { page, logs };
}

async function drive(page, line) {
  const answer = await page.evaluate((l) => window.lookabout.drive(l), line);
  return answer ? JSON.parse(answer) : null;
}

// Frames pass in the page's own time too; these are extra frames stepped by the driver.
async function until(page, what, predicate, frames = 1200) {
  for (let i = 0; i < frames; i += 10) {
    if (await predicate()) return;
    await drive(page, "frames 10");
  }
  assert.fail("never happened: " + what);
}

// As until(), bounded by real time instead of frames: for what waits on the network, which moves
// on while the page runs its own tasks between the driver's calls.
async function untilSeconds(page, what, predicate, seconds) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    if (await predicate()) return;
    await drive(page, "frames 10");
    await page.waitForTimeout(20);
  }
  assert.fail(`never happened in ${seconds} s: ${what}`);
}

async function scene(page) {
  return (await drive(page, "scene")).scene;
}

async function isActive(page, name) {
  return (await drive(page, "find " + name)).objects.includes(name);
}

// CSS pixels of the driver's screen pixel: the canvas's buffer is its CSS size times the ratio.
async function cssPoint(page, at) {
  const ratio = await page.evaluate(() => {
    const c = document.getElementById("canvas");
    return c.width / c.clientWidth;
  });
  return { x: at[0] / ratio, y: at[1] / ratio };
}

// How many different colours the page shows: a blank canvas has one or two.
async function colourCount(page) {
  const png = (await page.screenshot()).toString("base64");
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = "data:image/png;base64," + b64;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const data = g.getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let i = 0; i < data.length; i += 4 * 7) seen.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
    return seen.size;
  }, png);
}

// From the start menu to the list, and into level 1.
async function enterLevelOne(page) {
  await until(page, "start menu", async () => (await scene(page)) === "start_menu" &&
                                              (await isActive(page, "button_play")));
  await drive(page, "frames 60");
  await drive(page, "tap button_play");
  await until(page, "the list", async () => (await scene(page)) === "select_level" &&
                                            (await isActive(page, "level_item_1")));
  await until(page, "level 1's entry", async () => (await drive(page, "tap level_item_1")).ok);
  await until(page, "level 1", async () => (await scene(page)) === "level");
}

test("the canvas shows the start menu", async () => {
  const context = await newContext();
  const { page } = await open(context);
  await until(page, "start menu", async () => (await scene(page)) === "start_menu");
  await drive(page, "frames 120");
  const colours = await colourCount(page);
  assert.ok(colours > 50, `the start menu looks blank (${colours} colours)`);
  const fills = await page.evaluate(() => {
    const c = document.getElementById("canvas");
    return { w: c.width, h: c.height, cw: c.clientWidth, ch: c.clientHeight };
  });
  // The viewport at the device's pixel ratio.
  assert.deepEqual(fills, { w: 1920, h: 1080, cw: 960, ch: 540 });
  // The page makes the canvas's WebGL context before the game runs; the renderer takes that one,
  // so it must be made as the renderer asks (emscripten's EGL holds what it asked for).
  const made = await page.evaluate(() => {
    const have = document.getElementById("canvas").getContext("webgl").getContextAttributes();
    const asked = EGL.contextAttributes;
    return ["alpha", "depth", "stencil", "antialias"].map((k) => [k, have[k], asked[k]]);
  });
  for (const [name, have, asked] of made) assert.equal(have, asked, `the page's context has ${name} ${have}`);
  await context.close();
});

test("a browser without WebGL is told so instead of a blank page", async () => {
  const context = await newContext();
  await context.addInitScript(() => {
    const real = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return /webgl/.test(kind) ? null : real.call(this, kind, ...rest);
    };
  });
  const page = await context.newPage();
  await page.goto(origin + "/?lang=en");
  await page.waitForFunction(() => document.body.dataset.state === "failed-webgl", null, { timeout: 60000 });
  assert.match(await page.textContent("#problem"), /WebGL is off or missing/);
  assert.equal(await page.isVisible("#loading"), false);
  await context.close();
});

test("a level won by touch keeps its best time and the reached level across a reload", async () => {
  const context = await newContext();
  const { page } = await open(context);
  await enterLevelOne(page);

  // Finds made by the page's touch input; each touch finds exactly one item.
  let touches = 0;
  await until(page, "the win", async () => {
    if (await isActive(page, "button_next")) return true;
    const items = (await drive(page, "find item_1_")).objects;
    if (!items.length) return false;
    const before = items.length;
    const where = await drive(page, "locate " + items[0]);
    if (!where.at) return false;
    const p = await cssPoint(page, where.at);
    await page.touchscreen.tap(p.x, p.y);
    touches++;
    await drive(page, "frames 2");
    const after = (await drive(page, "find item_1_")).objects;
    if (after.length < before) {
      assert.ok(!after.includes(items[0]), "the touched item is still there");
    }
    return false;
  }, 6000);
  assert.ok(touches >= 12, `a level takes at least twelve finds, touched ${touches} times`);

  const prefs = (await drive(page, "prefs")).prefs;
  assert.ok(prefs.level_1_score > 0, "no best time stored: " + JSON.stringify(prefs));
  assert.equal(prefs.level_2_lock, 0, "level 2 not reached: " + JSON.stringify(prefs));
  await drive(page, "frames 5");

  assert.equal(await started(page, () => page.reload()), "lookabout: running");
  const again = (await drive(page, "prefs")).prefs;
  assert.equal(again.level_1_score, prefs.level_1_score);
  assert.equal(again.level_2_lock, 0);
  await context.close();
});

// Whether the game has made its sound device (SDL's AudioContext), and its state.
const audioState = (page) => page.evaluate(() =>
  Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none");

// The loudest sample the game has mixed since this was called (SDL's processor node, wrapped).
async function listen(page) {
  await page.evaluate(() => {
    const node = Module.SDL2.audio.scriptProcessorNode;
    const mix = node.onaudioprocess;
    window.loudestSample = 0;
    node.onaudioprocess = function (e) {
      mix(e);
      for (const v of e.outputBuffer.getChannelData(0)) window.loudestSample = Math.max(window.loudestSample, Math.abs(v));
    };
  });
}

// A touch on the start menu that meets no control (left of the buttons, under the title).
async function touchNothing(page) {
  const size = await page.evaluate(() => [innerWidth, innerHeight]);
  await page.touchscreen.tap(size[0] * 0.06, size[1] * 0.55);
  await drive(page, "frames 5");
  assert.equal(await scene(page), "start_menu", "the touch meant for nothing opened something");
}

test("one touch is one tap, a click is one too, and the sound device waits for the first gesture", async () => {
  const context = await newContext();
  const { page } = await open(context);
  await until(page, "start menu", async () => (await scene(page)) === "start_menu" &&
                                              (await isActive(page, "button_play")));
  await drive(page, "frames 60");
  assert.equal(await audioState(page), "none", "the sound device was made before any gesture");

  // Music and sounds on (as stored by default): the first touch makes the device, and the menu's
  // music plays.
  await touchNothing(page);
  await page.waitForFunction(() => Module.SDL2.audioContext.state === "running", null, { timeout: 10000 });
  await listen(page);
  await page.waitForFunction(() => window.loudestSample > 0.02, null, { timeout: 30000 });

  await drive(page, "tap button_settings");
  await until(page, "the settings", () => isActive(page, "toggle_music"));
  await drive(page, "frames 60");
  const music = async () => (await drive(page, "prefs")).prefs.enable_music;
  const at = await cssPoint(page, (await drive(page, "locate toggle_music")).at);
  // A toggle shows a doubled tap at once: it would flip back.
  const first = await music();
  await page.touchscreen.tap(at.x, at.y);
  await drive(page, "frames 5");
  const touched = await music();
  assert.notEqual(touched, first, "the touch did not switch the music");
  await page.mouse.click(at.x, at.y);
  await drive(page, "frames 5");
  assert.notEqual(await music(), touched, "the click did not switch the music back");

  // Music and sounds off: a touch needs no device; switching the music on makes it.
  await drive(page, "tap toggle_music");
  await drive(page, "tap toggle_sounds");
  await drive(page, "frames 5");
  const prefs = (await drive(page, "prefs")).prefs;
  assert.deepEqual([prefs.enable_music, prefs.enable_sounds], [0, 0]);
  // Kept in IndexedDB before the reload (the write is the page's, after the frame).
  await page.waitForFunction(() => {
    const f = LBLasting.files["/lasting/prefs.sqlite"];
    return f && !f.dirty && !f.writing;
  }, null, { timeout: 10000 });
  assert.equal(await started(page, () => page.reload()), "lookabout: running");
  const again = (await drive(page, "prefs")).prefs;
  assert.deepEqual([again.enable_music, again.enable_sounds], [0, 0], "the switches were not kept");
  await until(page, "start menu", async () => (await scene(page)) === "start_menu" &&
                                              (await isActive(page, "button_play")));
  await touchNothing(page);
  await drive(page, "frames 30");
  assert.equal(await audioState(page), "none", "a device was made with music and sounds off");
  await drive(page, "tap button_settings");
  await until(page, "the settings", () => isActive(page, "toggle_music"));
  await drive(page, "frames 60");
  const toggle = await cssPoint(page, (await drive(page, "locate toggle_music")).at);
  await page.touchscreen.tap(toggle.x, toggle.y);
  await drive(page, "frames 5");
  assert.equal(await music(), 1);
  await page.waitForFunction(() => Module.SDL2 && Module.SDL2.audioContext &&
                             Module.SDL2.audioContext.state === "running", null, { timeout: 10000 });
  await context.close();
});

test("a corrupt stored file is moved aside and the game starts", async () => {
  const context = await newContext();
  const { page } = await open(context);
  await drive(page, "frames 10");
  // Garbage where the store was, in the record IndexedDB keeps it in.
  await page.evaluate(() => new Promise((resolve, reject) => {
    const req = indexedDB.open("/lasting");
    req.onerror = () => reject(req.error);
    req.onsuccess = () => {
      const tx = req.result.transaction(["FILE_DATA"], "readwrite");
      tx.objectStore("FILE_DATA").put({ timestamp: new Date(), mode: 33206,
        contents: new TextEncoder().encode("this is not a database ".repeat(200)) }, "/lasting/prefs.sqlite");
      tx.oncomplete = () => { req.result.close(); resolve(); };
      tx.onabort = () => reject(tx.error);
    };
  }));
  assert.equal(await started(page, () => page.reload()), "lookabout: running");
  const log = (await drive(page, "log")).log.join("\n");
  assert.match(log, /is not a readable store .*moved it to/);
  const files = await page.evaluate(() => Module.FS.readdir("/lasting"));
  assert.ok(files.some((f) => f.startsWith("prefs.sqlite") && f !== "prefs.sqlite"),
            "no copy kept aside: " + files.join(", "));
  await until(page, "start menu", async () => (await scene(page)) === "start_menu");
  await context.close();
});

test("the cut fonts draw every letter of the texts in both cases, the UI's own symbols and Latin punctuation", () => {
  // The list shows level names upper-cased ("POSTGEBÄUDE"), so a font cut to the texts' own
  // characters alone draws boxes there; the dropdown's arrow is the code's own, in no text. Each
  // language's face (the Latin one for Latin and Cyrillic letters) is asked for each letter of
  // its texts that the full font has, and every face for every symbol the code writes.
  const data = path.join(site, "..", "first_download", "data");
  const check = `
import csv, glob, os, re, sys
from fontTools.ttLib import TTFont
from fontTools.ttLib.ttCollection import TTCollection
data, site, src = sys.argv[1:4]
full = TTCollection("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc")
faces = {"latin": (TTFont(data + "/fonts/latin.otf"), 0)}
for lang, face in (("ja", 0), ("ko", 1), ("zh", 2)):
    faces[lang] = (TTFont(glob.glob(site + "/data/fonts/" + lang + ".*.otf")[0]), face)
letters = {}
# The first download's tables and those that come after the start.
for name in glob.glob(data + "/text/*.csv") + glob.glob(site + "/data/text/*.csv"):
    with open(name, encoding="utf-8") as f:
        rows = list(csv.reader(f))
    for row in rows[1:]:
        for lang, text in zip(rows[0][1:], row[1:]):
            key = lang if lang in faces else "latin"
            letters.setdefault(key, set()).update(c for c in text.upper() + text.lower() if c.isalpha())
symbols = set()
for root, _, files in os.walk(src):
    for n in files:
        if n.endswith((".cpp", ".h")):
            symbols.update(chr(int(h, 16)) for h in re.findall(r"\\\\u([0-9A-Fa-f]{4})", open(os.path.join(root, n), encoding="utf-8").read()))
missing = []
for key, (cut, face) in faces.items():
    have, had = cut.getBestCmap(), full.fonts[face].getBestCmap()
    missing += [f"{key}:{ch}" for ch in sorted(letters.get(key, ())) if ord(ch) in had and ord(ch) not in have]
    missing += [f"{key}:U+{ord(ch):04X}" for ch in sorted(symbols) if ord(ch) in had and ord(ch) not in have]
# Latin text ends "Loading…" on the line, as Latin sets it, not at mid-height as Japanese does.
from fontTools.pens.boundsPen import BoundsPen
latin = faces["latin"][0]
glyphs = latin.getGlyphSet()
pen = BoundsPen(glyphs)
glyphs[latin.getBestCmap()[0x2026]].draw(pen)
if pen.bounds[1] > 100:
    missing.append(f"latin:U+2026 at height {pen.bounds[1]}")
tables = [os.path.basename(n) for n in glob.glob(data + "/text/*.csv") + glob.glob(site + "/data/text/*.csv")]
if not symbols:
    print("no symbols found in the code")
elif len(tables) < 2:
    print("the text tables were not found: " + " ".join(tables))
else:
    print(" ".join(missing[:40]))
`;
  const src = new URL("../../src", import.meta.url).pathname;
  const missing = execFileSync("/usr/bin/python3", ["-c", check, data, site, src], { encoding: "utf-8" }).trim();
  assert.equal(missing, "", `what the cut fonts lack (face:character): ${missing}`);
});

test("a phone's first download stays within its budget and the rest comes after the menu", async () => {
  const context = await browser.newContext({ ...PHONE, serviceWorkers: "block" });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Network.enable");
  // What crossed the wire (compressed), by request, for every request the page made before
  // the start menu's first frame.
  const responses = new Map();
  const wire = new Map();
  cdp.on("Network.responseReceived", (e) => responses.set(e.requestId, e.response));
  cdp.on("Network.loadingFinished", (e) => wire.set(e.requestId, e.encodedDataLength));
  const logs = [];
  page.on("console", (m) => logs.push(m.text()));
  assert.equal(await started(page, () => page.goto(origin + "/?driver=1&lang=en")), "lookabout: running");
  await page.waitForFunction(() => window.lookaboutFirstFrame);
  // The loading screen's picture is written into the page: decoded, never asked of the server.
  assert.deepEqual(await page.evaluate(() => {
    const picture = document.getElementById("picture");
    return [picture.src.slice(0, 23), picture.naturalWidth];
  }), ["data:image/webp;base64,", 240]);
  const asked = new Set(await page.evaluate(() => [location.href, ...performance.getEntriesByType("resource")
    .filter((r) => r.startTime < window.lookaboutFirstFrame).map((r) => r.name)]));
  await page.waitForFunction((n) => performance.getEntriesByType("resource")
    .filter((r) => r.startTime < window.lookaboutFirstFrame).every((r) => r.responseEnd > 0), null);
  await drive(page, "frames 10");
  const before = [];
  let bytes = 0;
  for (const [id, r] of responses) {
    if (!asked.has(r.url)) continue;
    const header = (name) => r.headers[name] || r.headers[name.toLowerCase()] || "";
    before.push({ path: new URL(r.url).pathname, encoding: header("Content-Encoding"),
                  type: header("Content-Type"), cache: header("Cache-Control") });
    bytes += wire.get(id) || 0;
  }
  console.log(`before the first frame: ${(bytes / 1048576).toFixed(3)} MiB in ${before.length} files`);
  assert.ok(bytes <= FIRST_DOWNLOAD_BUDGET, `${bytes} bytes before the first frame: ` +
            before.map((b) => b.path).join(", "));
  const wasm = before.find((b) => b.path.endsWith(".wasm"));
  assert.ok(wasm, "no wasm before the first frame");
  assert.equal(wasm.type, "application/wasm");
  assert.match(wasm.encoding, /^(br|gzip)$/);
  assert.match(wasm.cache, /immutable/);
  assert.deepEqual(before.filter((b) => /\/(levels|data)\//.test(b.path) || b.path.endsWith(".ogg")), [],
                   "level files, music or later pictures came before the first frame");
  // The start menu drew everything it asked for, and the list's pictures follow on their own.
  await until(page, "the list's pictures", () => page.evaluate(() =>
    Module.lbFetch && Module.lbFetch.states.menus === 0));
  assert.deepEqual(logs.filter((l) => /not found|cannot open|missing/i.test(l)), []);
  // The texts fetched after the first frame come compressed too (the names table is 78 KB).
  const plainTexts = [...responses].filter(([id, r]) =>
    /\/data\/.*\.(csv|txt|json|otf|ttc)$/.test(new URL(r.url).pathname) && (wire.get(id) || 0) > 2048 &&
    !(r.headers["content-encoding"] || r.headers["Content-Encoding"])).map(([, r]) => r.url);
  assert.deepEqual(plainTexts, [], "texts sent without compression");
  await drive(page, "tap button_play");
  await until(page, "the list", async () => (await scene(page)) === "select_level" &&
                                            (await isActive(page, "level_item_1")));
  assert.deepEqual(logs.filter((l) => /not found|cannot open|missing/i.test(l)), []);
  // The levels' names came after the start, and the list shows them, not their keys.
  const fallbacks = (await drive(page, "log")).log.filter((l) => /^localization: term/.test(l));
  assert.deepEqual(fallbacks, []);
  await context.close();
});

test("a level's files are fetched when the level is asked for, its preview with the list", async () => {
  const context = await newContext();
  const levelFiles = [];
  context.on("request", (r) => {
    const m = /\/levels\/(\d+)\/([^/?]+)$/.exec(new URL(r.url()).pathname);
    if (m) levelFiles.push({ level: Number(m[1]), file: m[2] });
  });
  const { page } = await open(context);
  await until(page, "start menu", async () => (await scene(page)) === "start_menu");
  await drive(page, "frames 30");
  assert.deepEqual(levelFiles, [], "the start menu fetched level files");

  await drive(page, "tap button_play");
  await until(page, "the list", () => isActive(page, "level_item_1"));
  assert.ok(levelFiles.length > 0, "the list fetched no previews");
  assert.deepEqual(levelFiles.filter((f) => !f.file.startsWith("preview.")), [],
                   "the list fetched more than previews");

  await until(page, "level 1's entry", async () => (await drive(page, "tap level_item_1")).ok);
  await until(page, "level 1", async () => (await scene(page)) === "level");
  const levelOne = levelFiles.filter((f) => f.level === 1).map((f) => f.file);
  assert.ok(levelOne.includes("background.jpg") && levelOne.includes("1.png"),
            "level 1's folder was not fetched: " + levelOne.join(", "));
  const others = levelFiles.filter((f) => f.level !== 1 && !f.file.startsWith("preview."));
  assert.deepEqual(others, [], "other levels' files were fetched");
  await context.close();
});

test("a level that cannot be fetched leaves the player on the list with a message", async () => {
  const context = await newContext();
  // The server has lost level 2: every file of it answers 404.
  await context.route(/\/levels\/2\//, (route) => route.fulfill({ status: 404, body: "" }));
  const { page } = await open(context);
  await until(page, "start menu", async () => (await scene(page)) === "start_menu" &&
                                              (await isActive(page, "button_play")));
  await drive(page, "frames 60");
  await drive(page, "tap button_play");
  await until(page, "level 2's entry", async () => (await drive(page, "tap level_item_2")).ok);
  await until(page, "the message", () => isActive(page, "message_fetch_failed"), 600);
  assert.equal(await scene(page), "select_level");
  const text = (await drive(page, "state text_fetch_failed")).text;
  assert.match(text, /could not be downloaded/);
  // The list still plays: level 1 opens.
  await drive(page, "frames 60");
  await until(page, "level 1's entry", async () => (await drive(page, "tap level_item_1")).ok);
  await until(page, "level 1", async () => (await scene(page)) === "level");
  await context.close();
});

// The level's picture as the player sees it, read from the driver's screenshot at `points`.
async function screenPixels(page, points) {
  assert.ok((await drive(page, "screenshot /tmp/screen.png")).ok);
  return page.evaluate(async (at) => {
    const bitmap = await createImageBitmap(new Blob([Module.FS.readFile("/tmp/screen.png")]));
    const c = document.createElement("canvas");
    c.width = bitmap.width;
    c.height = bitmap.height;
    const g = c.getContext("2d", { willReadFrequently: true });
    g.drawImage(bitmap, 0, 0);
    const sx = bitmap.width / 1920, sy = bitmap.height / 1080;
    return at.map(([x, y]) => Array.from(g.getImageData(Math.round(x * sx), Math.round(y * sy), 1, 1).data.slice(0, 3)));
  }, points);
}

// How far the browser's JPEG decoder may land from the picture library's: the largest difference
// measured on the pack's pictures (bench/README, "Pictures decoded by the browser").
const DECODER_BOUND = 3;

test("a level's picture decoded in a worker reaches the game whole; a broken one is said as before", async () => {
  // Flat blocks of 128x120 pixels in colours that differ in every channel, so a band uploaded to
  // the wrong rows, a channel out of place or a cut-off bottom shows; libjpeg (ImageMagick's)
  // gives the reference pixels.
  const work = execFileSync("mktemp", ["-d"]).toString().trim();
  const cols = 15, rows = 9;
  const blocks = Buffer.alloc(cols * rows * 3);
  for (let i = 0; i < cols * rows; i++) blocks.set([(i * 37) % 256, (i * 91 + 40) % 256, (i * 53 + 200) % 256], i * 3);
  const ppm = path.join(work, "blocks.ppm"), fixture = path.join(work, "fixture.jpg");
  writeFileSync(ppm, Buffer.concat([Buffer.from(`P6 ${cols} ${rows} 255\n`), blocks]));
  execFileSync("convert", [ppm, "-filter", "point", "-resize", "1920x1080!", "-quality", "90", fixture]);
  const reference = execFileSync("convert", [fixture, "-depth", "8", "rgb:-"], { maxBuffer: 1 << 24 });
  const bytes = readFileSync(fixture);
  rmSync(work, { recursive: true, force: true });
  // Cut before its scan: a header that reads, no picture.
  const broken = bytes.subarray(0, bytes.indexOf(Buffer.from([0xff, 0xda])));
  // Block middles clear of the level's panel, clock and buttons, down to the bottom row.
  const points = [];
  for (let by = 1; by < rows; by++) for (let bx = 3; bx < cols; bx++) points.push([bx * 128 + 64, by * 120 + 60]);

  const context = await newContext();
  let served = bytes;
  await context.route(/\/levels\/1\/background\.jpg$/, (route) =>
    route.fulfill({ status: 200, contentType: "image/jpeg", body: served }));
  {
    const { page, logs } = await open(context);
    await enterLevelOne(page);
    await drive(page, "frames 400");  // the intro's cover lifted
    assert.ok(page.workers().some((w) => w.url().startsWith("blob:")), "no worker decodes the pictures");
    // The worker answers between the page's own tasks, never inside the frames the driver steps
    // at once: the picture shows after a few frames of the page's own.
    let wrong = points;
    for (let tries = 0; tries < 100 && wrong.length; tries++) {
      if (tries) await page.waitForTimeout(100);
      const shown = await screenPixels(page, points);
      wrong = points.map(([x, y], i) => {
        const want = Array.from(reference.subarray((y * 1920 + x) * 3, (y * 1920 + x) * 3 + 3));
        const off = Math.max(...want.map((v, c) => Math.abs(v - shown[i][c])));
        return off <= DECODER_BOUND ? null : `at ${x},${y} the picture shows ${shown[i]}, the file holds ${want}`;
      }).filter(Boolean);
    }
    assert.deepEqual(wrong, []);
    const said = (await drive(page, "log")).log.filter((l) => l.includes("cannot read picture"));
    assert.deepEqual(said, []);
    assert.deepEqual(logs.filter((l) => l.startsWith("pageerror")), []);
    await page.close();
  }
  served = broken;
  {
    const { page, logs } = await open(context);
    await enterLevelOne(page);
    await drive(page, "frames 400");
    // Said once in the picture library's words, as before; the level plays on. (The driver's log
    // hands each line over once.)
    const said = [];
    const listen = async () => said.push(...(await drive(page, "log")).log.filter((l) => l.includes("cannot read picture")));
    for (let tries = 0; tries < 100 && !said.length; tries++) {
      if (tries) await page.waitForTimeout(100);
      await listen();
    }
    await drive(page, "frames 60");
    await listen();
    assert.equal(said.length, 1, said.join("\n"));
    assert.ok(said[0].startsWith("cannot read picture /data/levels/1/background.jpg: "), said[0]);
    assert.equal(await scene(page), "level");
    const items = (await drive(page, "find item_1_")).objects;
    assert.ok(items.length > 0 && (await drive(page, "tap " + items[0])).ok, "the level does not play");
    assert.deepEqual(logs.filter((l) => l.startsWith("pageerror")), []);
  }
  await context.close();
});

test("the browser's back steps back in the game and leaves the page from the start menu", async () => {
  const context = await newContext();
  // Where the player came from: back at the start menu returns there.
  const page0 = await context.newPage();
  await context.route(origin + "/blank", (route) => route.fulfill({ status: 200, contentType: "text/html", body: "<title>before</title>" }));
  await page0.goto(origin + "/blank");
  const word = await started(page0, () => page0.goto(origin + "/?driver=1&lang=en"));
  assert.equal(word, "lookabout: running");
  const page = page0;
  const address = page.url();
  await until(page, "start menu", async () => (await scene(page)) === "start_menu" &&
                                              (await isActive(page, "button_play")));
  await drive(page, "frames 60");
  await drive(page, "tap button_play");
  await until(page, "the list", async () => (await scene(page)) === "select_level");
  await drive(page, "frames 30");
  await page.goBack();
  await until(page, "the start menu again", async () => (await scene(page)) === "start_menu");
  assert.equal(page.url(), address);
  // The held entry is back in place: at the start menu, with nothing open to close, back leaves
  // the page as it leaves any other.
  await drive(page, "frames 30");
  // A slow machine takes a while to hand the back on to the browser and load the page before.
  const left = page.waitForURL((u) => u.href !== address, { timeout: 30000 });
  await page.goBack().catch(() => {});
  await left;
  assert.equal(page.url(), origin + "/blank");
  await context.close();
});

test("on a phone the pinch zooms the picture, not the page, and no page overlay covers a level", async () => {
  const context = await browser.newContext({ ...PHONE, serviceWorkers: "block" });
  const { page } = await open(context);
  await enterLevelOne(page);
  await until(page, "level 1's items", async () => (await drive(page, "find item_1_")).objects.length > 0);
  await until(page, "play", async () => (await drive(page, "state level_camera")).zoom !== undefined);
  await drive(page, "frames 240");

  // Phone 16:9, phone 19.5:9, tablet: every item's centre reaches the canvas, and no page element
  // is shown over the level at all.
  await page.waitForFunction(() => document.body.dataset.scene === "level", null, { timeout: 10000 });
  for (const [width, height] of [[667, 375], [844, 390], [1180, 820]]) {
    await page.setViewportSize({ width, height });
    await drive(page, "frames 30");
    const items = (await drive(page, "find item_1_")).objects;
    assert.ok(items.length > 0);
    for (const item of items) {
      const p = await cssPoint(page, (await drive(page, "locate " + item)).at);
      // A narrower screen shows less of the picture's sides; what lies beyond is panned to.
      if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height) continue;
      const hit = await page.evaluate(([x, y]) => {
        const e = document.elementFromPoint(x, y);
        return e ? e.id || e.tagName : "nothing";
      }, [p.x, p.y]);
      assert.equal(hit, "canvas", `${width}x${height}: ${item}'s centre lies under ${hit}`);
    }
    const over = await page.evaluate(() => [...document.body.querySelectorAll("body > *:not(canvas):not(script)")]
      .filter((e) => { const r = e.getBoundingClientRect(); return r.width > 0 && r.height > 0 &&
                                                      getComputedStyle(e).visibility !== "hidden"; })
      .map((e) => e.id || e.tagName));
    assert.deepEqual(over, [], `${width}x${height}: page elements over the level`);
  }
  await page.setViewportSize(PHONE.viewport);
  await drive(page, "frames 30");

  // Two fingers spreading over the canvas, as a phone's touch screen sends them.
  const cdp = await context.newCDPSession(page);
  const touch = (type, spread) => cdp.send("Input.dispatchTouchEvent", {
    type, touchPoints: type === "touchEnd" ? [] : [
      { x: 422 - spread, y: 195, id: 1 }, { x: 422 + spread, y: 195, id: 2 }] });
  await touch("touchStart", 40);
  for (let spread = 50; spread <= 160; spread += 10) {
    await touch("touchMove", spread);
    await drive(page, "frames 1");
  }
  await touch("touchEnd", 0);
  await drive(page, "frames 30");
  const zoom = (await drive(page, "state level_camera")).zoom;
  assert.ok(zoom > 1.2, `the pinch did not zoom the picture (zoom ${zoom})`);
  assert.equal(await page.evaluate(() => window.visualViewport.scale), 1, "the page zoomed under the game");
  await cdp.detach();

  await context.close();
});

// The game's clock in seconds of game time, read without stepping a frame.
async function gameTime(page) {
  return (await drive(page, "frames 0")).time;
}

test("on a phone the console shows no debug lines and game time stands while the page asks to turn it", async () => {
  const context = await phoneContext();
  const { page, logs } = await open(context);
  await until(page, "start menu", async () => (await scene(page)) === "start_menu" &&
                                              (await isActive(page, "button_play")));
  await drive(page, "frames 120");
  // The page's own button in the menus is a finger's size too, a finger's gap clear of the
  // centres of the game's buttons (whose own sizes the native tests check).
  const box = await page.evaluate(() => {
    const b = document.getElementById("fullscreen");
    const r = b.getBoundingClientRect();
    return b.hidden ? null : { x: r.x, y: r.y, w: r.width, h: r.height };
  });
  assert.ok(box, "the menus offer the fullscreen button");
  assert.ok(box.w >= 44 && box.h >= 44, `the fullscreen button is ${box.w}x${box.h} CSS px`);
  for (const name of (await drive(page, "find button_")).objects) {
    const at = await cssPoint(page, (await drive(page, "locate " + name)).at);
    const apart = at.x < box.x - 26 || at.x > box.x + box.w + 26 || at.y < box.y - 26 || at.y > box.y + box.h + 26;
    assert.ok(apart, `${name} at ${at.x},${at.y} is within a finger of the fullscreen button`);
  }
  // A screen this wide searches its canvas factor and logs the contact and the factor found.
  const logged = (await drive(page, "log")).log;
  assert.ok(logged.includes("trigger enter!"), "the debug log lacks the search's lines: " + logged.join("\n"));
  const echoed = logs.filter((line) => logged.includes(line));
  assert.deepEqual(echoed, [], "debug lines reached the console");

  // Upright the page covers the game with its prompt: neither its own frames nor stepped ones
  // pass game time. Sideways again, time goes on.
  await page.setViewportSize({ width: 390, height: 844 });
  await page.waitForFunction(() => getComputedStyle(document.getElementById("turn")).display !== "none");
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  const before = await gameTime(page);
  await page.evaluate(() => new Promise((done) => setTimeout(done, 1000)));
  await drive(page, "frames 30");
  const upright = await gameTime(page);
  assert.ok(upright - before < 0.1, `game time ran ${upright - before} s under the prompt`);
  await page.setViewportSize({ width: 844, height: 390 });
  // The page's own frame reads the turn, as it read the turn upright: a frame must pass first
  // (the resize alone does not always bring one before the next step on a busy machine).
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  await drive(page, "frames 30");
  assert.ok(await gameTime(page) - upright >= 0.45, "game time stood still after the turn back");
  await context.close();
});

test("on a slow link a tapped level's files come before the list's previews", async () => {
  const context = await phoneContext();
  // Every level file asked for and settled, in the order the page saw them.
  const events = [];
  const levelFile = (r) => {
    const m = /\/levels\/(\d+)\/([^/?]+)$/.exec(new URL(r.url()).pathname);
    return m ? { level: Number(m[1]), preview: m[2].startsWith("preview."), file: m[2] } : null;
  };
  context.on("request", (r) => { const f = levelFile(r); if (f) events.push({ ...f, what: "asked" }); });
  context.on("requestfinished", (r) => { const f = levelFile(r); if (f) events.push({ ...f, what: "came" }); });
  const { page } = await open(context);
  await until(page, "start menu", async () => (await scene(page)) === "start_menu" &&
                                              (await isActive(page, "button_play")));
  // The menus' own files (the list's frame and buttons) have come: what is measured here is the
  // levels' files, which the list asks for once it opens. On a loaded machine the menus' files
  // may still be coming when the menu first takes a tap, and under the slow link below they
  // would hold the list longer than the driver's frames wait.
  await page.waitForFunction(() => Module.lbFetch && Module.lbFetch.states.menus === 0, null,
                             { timeout: 60000 });
  // A phone's mobile link: 150 ms there and back, 1.6 Mbit/s down.
  const cdp = await context.newCDPSession(page);
  await cdp.send("Network.enable");
  await cdp.send("Network.emulateNetworkConditions", {
    offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 });
  await drive(page, "tap button_play");
  // The list's entries answer once its group's files have come over the slow link: seconds of
  // real time, however few frames the page gets to draw meanwhile.
  await untilSeconds(page, "level 1's entry", async () => (await drive(page, "tap level_item_1")).ok, 60);
  const tapped = events.length;
  await until(page, "level 1", async () => (await scene(page)) === "level", 6000);
  await cdp.send("Network.emulateNetworkConditions", {
    offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });

  const after = events.slice(tapped);
  const mine = (e) => e.level === 1 && !e.preview;
  const lastCame = after.findLastIndex((e) => mine(e) && e.what === "came");
  assert.ok(lastCame >= 0, "level 1's files never came: " + JSON.stringify(after.slice(0, 20)));
  const meanwhile = after.slice(0, lastCame).filter((e) => e.preview);
  const previewsAsked = meanwhile.filter((e) => e.what === "asked").length;
  const previewsCame = meanwhile.filter((e) => e.what === "came").length;
  assert.equal(previewsAsked, 0, "previews were asked for while the tapped level was fetched");
  // Only the few on their way at the tap may still come before it.
  assert.ok(previewsCame <= 4, `${previewsCame} previews came before the tapped level's files`);
  await context.close();
});

// A phone held sideways, as the maker's players mostly are.
async function phoneContext() {
  return browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 3,
                              isMobile: true, hasTouch: true, acceptDownloads: true });
}

// Touches the centre of an object, as a finger does.
async function touch(page, name) {
  const where = await drive(page, "locate " + name);
  assert.ok(where.at, "no " + name + " to touch: " + JSON.stringify(where));
  const p = await cssPoint(page, where.at);
  await page.touchscreen.tap(p.x, p.y);
}

// Opens the device's picker through the maker's button and picks `file`.
async function pick(page, button, file) {
  const chooser = page.waitForEvent("filechooser");
  await touch(page, button);
  await (await chooser).setFiles(file);
}

test("on a phone a level is made from a picked photo, named in the page's field, and passed on", async () => {
  const work = execFileSync("mktemp", ["-d"]).toString().trim();
  const photo = path.join(work, "desk.jpg");
  execFileSync("convert", ["-seed", "4", "-size", "1600x1200", "plasma:fractal", photo]);

  const context = await phoneContext();
  const { page, logs } = await open(context);
  await drive(page, "scene make_level");
  await drive(page, "frames 70");
  await pick(page, "maker_choose", photo);
  await until(page, "the photo framed", async () => isActive(page, "maker_use_photo"));
  await drive(page, "tap maker_use_photo");

  // The frame fills the screen's height; picture point (X, Y) is that far from its centre.
  const frame = (await drive(page, "locate maker_frame")).at;
  const k = (await page.evaluate(() => document.getElementById("canvas").height)) / 1080;
  const at = (x, y) => [frame[0] + x * k, frame[1] - y * k];
  let n = 0;
  for (const row of [250, -250]) {
    for (let col = -400; col <= 600; col += 200) {
      const a = at(col - 50, row + 50), b = at(col + 50, row - 50);
      await drive(page, `drag ${a[0]} ${a[1]} ${b[0]} ${b[1]} 6`);
      // The page's own field takes the name, so a phone shows its keyboard.
      const field = page.locator("#lookabout-name");
      await field.waitFor({ state: "visible" });
      assert.ok(await field.evaluate((f) => document.activeElement === f), "the field has no focus");
      const box = await field.boundingBox();
      assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= 844 && box.y + box.height <= 390,
                "the field lies off the screen: " + JSON.stringify(box));
      await field.fill("thing " + ++n);
    }
  }
  const state = await drive(page, "maker");
  assert.equal(state.boxes.length, 12, JSON.stringify(state));
  assert.equal(state.boxes[11].name.trim(), "thing 12");
  await drive(page, "tap maker_play");
  await until(page, "the made level", async () => (await scene(page)) === "level");
  assert.ok(await page.locator("#lookabout-name").isHidden(), "the field outlived the maker");
  let prefs = {};
  const reached = (key) => /^custom_[0-9a-f]+_lock$/.test(key);
  await until(page, "the made level marked reached", async () => {
    prefs = (await drive(page, "prefs")).prefs;
    return Object.keys(prefs).some(reached);
  }, 120);
  // Nothing of the pack's keys moved.
  assert.ok(!Object.keys(prefs).some((key) => /^level_\d+_score$/.test(key)), JSON.stringify(prefs));

  // Back on the list the made level is in view; its Share hands over one file.
  await drive(page, "scene select_level");
  await until(page, "the list", async () => (await scene(page)) === "select_level" &&
                                            (await isActive(page, "made_level_1")));
  const download = page.waitForEvent("download");
  await until(page, "the share button", async () => (await drive(page, "tap share")).ok);
  const file = path.join(work, "shared.lookabout");
  await (await download).saveAs(file);
  assert.match((await download).suggestedFilename(), /\.lookabout$/);

  // Another profile takes it in from a link (the page fetches ?level=ADDRESS) and through the
  // picker: two levels of its own.
  const friend = await phoneContext();
  await friend.route((url) => url.pathname === "/shared/desk.lookabout", (route) =>
    route.fulfill({ status: 200, contentType: "application/zip", body: readFileSync(file) }));
  const other = await open(friend, "?driver=1&lang=en&level=/shared/desk.lookabout");
  await drive(other.page, "scene select_level");
  await until(other.page, "the level from the link", async () => isActive(other.page, "made_level_1"));
  await drive(other.page, "scene make_level");
  await drive(other.page, "frames 70");
  await pick(other.page, "maker_open_level", file);
  await until(other.page, "the friend's list", async () =>
    (await scene(other.page)) === "select_level" && (await isActive(other.page, "made_level_2")));
  await friend.close();
  await context.close();
  assert.ok(!logs.some((l) => l.startsWith("pageerror")), logs.join("\n"));
});
