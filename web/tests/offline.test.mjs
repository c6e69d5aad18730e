// The installed app: Chromium's installability check, play offline after one visit, the levels
// kept for offline play, and a new version that waits for the next start (also while another
// tab runs the old one, or when it takes over only once the game runs). One persistent profile
// (service workers and their caches live there) serves every step, in order, against a copy of
// the site that the update steps build again.
//
// Run by scripts/test after the web build (LOOKABOUT_SITE names the built page,
// LOOKABOUT_WEB_PORT a loopback port; this file takes the second after it).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";
import { serveSite } from "../serve.mjs";

const built = process.env.LOOKABOUT_SITE || new URL("../../build/web/site", import.meta.url).pathname;
const port = Number(process.env.LOOKABOUT_WEB_PORT || 8080) + 2;
const origin = `http://127.0.0.1:${port}`;
const web = new URL("..", import.meta.url).pathname;

let server;
let siteDir;
let context;
let page;
let work;

// The site copied (each level folder linked, they never change; the listing copied, a build
// may list fewer) so that it can be built again; the copies keep their times, so that the build
// again compresses only what it changes.
function copySite() {
  const site = path.join(work, "site");
  fs.mkdirSync(path.join(site, "levels"), { recursive: true });
  for (const name of fs.readdirSync(built)) {
    const from = path.join(built, name);
    if (name !== "levels") fs.cpSync(from, path.join(site, name), { recursive: true, preserveTimestamps: true });
  }
  for (const name of fs.readdirSync(path.join(built, "levels"))) {
    const from = path.join(built, "levels", name);
    if (/^\d+$/.test(name)) fs.symlinkSync(from, path.join(site, "levels", name));
    else fs.cpSync(from, path.join(site, "levels", name), { preserveTimestamps: true });
  }
  return site;
}

const pageSource = () => fs.readFileSync(path.join(web, "index.html"), "utf-8");
const workerSource = () => fs.readFileSync(path.join(web, "sw.js"), "utf-8");

// A source with one piece changed; the piece must be there.
function changed(text, from, to) {
  assert.ok(text.includes(from), `the source no longer has ${JSON.stringify(from)}`);
  return text.replace(from, to);
}

// The site step of the build again, from a page (and a worker) that differ: a new version.
// `levels` lists only the first so many level folders.
function buildAgain(site, { page = pageSource(), worker = workerSource(), levels = 0 } = {}) {
  const build = path.dirname(built);
  const pageFile = path.join(work, "index.html");
  const workerFile = path.join(work, "sw.js");
  fs.writeFileSync(pageFile, page);
  fs.writeFileSync(workerFile, worker);
  if (levels > 0) {
    const listing = JSON.parse(fs.readFileSync(path.join(built, "levels", "index.json"), "utf-8"));
    const few = Object.fromEntries(Object.entries(listing).slice(0, levels));
    for (const ext of ["", ".br", ".gz"]) fs.rmSync(path.join(site, "levels", "index.json" + ext), { force: true });
    fs.writeFileSync(path.join(site, "levels", "index.json"), JSON.stringify(few));
  }
  execFileSync("/usr/bin/python3", [path.join(web, "finish_site.py"), "--linked", path.join(build, "linked"),
    "--site", site, "--page", pageFile, "--worker", workerFile,
    "--icon", path.join(build, "first_download", "data", "ui", "icon.png"),
    "--files", path.join(build, "first_download", "data", "files.json")]);
  return fs.readFileSync(path.join(site, "version.txt"), "utf-8").trim();
}

// The browser looks for a new worker on its own; asked here so that the test need not wait.
async function untilNewVersionWaits() {
  await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update();
    await new Promise((resolve) => {
      const waiting = () => registration.waiting && resolve();
      if (registration.installing) registration.installing.addEventListener("statechange", waiting);
      registration.addEventListener("updatefound", () =>
        registration.installing.addEventListener("statechange", waiting));
      waiting();
    });
  });
}

before(async () => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), "lookabout-offline-"));
  siteDir = copySite();
  server = await serveSite(siteDir, port);
  context = await chromium.launchPersistentContext(path.join(work, "profile"), {
    executablePath: process.env.LOOKABOUT_CHROMIUM || "/usr/bin/chromium",
    args: ["--no-sandbox", "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
    viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  page = context.pages()[0] || await context.newPage();
  page.on("console", (m) => process.env.DEBUG_PAGE && console.log("page:", m.text()));
});

after(async () => {
  if (context) await context.close();
  if (server) await server.close();
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

async function started(load, on = page) {
  const said = on.waitForEvent("console", {
    predicate: (m) => /^lookabout: (running|failed)/.test(m.text()), timeout: 120000 });
  await load();
  return (await said).text();
}

async function drive(line) {
  const answer = await page.evaluate((l) => window.lookabout.drive(l), line);
  return answer ? JSON.parse(answer) : null;
}

// `step` frames between two looks (the page takes its messages only between the driver's calls).
async function until(what, predicate, frames = 1200, step = 10) {
  for (let i = 0; i < frames; i += step) {
    if (await predicate()) return;
    await drive("frames " + step);
  }
  assert.fail("never happened: " + what);
}

const scene = async () => (await drive("scene")).scene;
const isActive = async (name) => (await drive("find " + name)).objects.includes(name);

async function toTheList() {
  await until("start menu", async () => (await scene()) === "start_menu" && (await isActive("button_play")));
  await drive("frames 60");
  await drive("tap button_play");
  await until("the list", async () => (await scene()) === "select_level" && (await isActive("level_item_1")));
}

async function openLevel(n) {
  await until(`level ${n}'s entry`, async () => (await drive(`tap level_item_${n}`)).ok);
}

test("the page is an installable app", async () => {
  assert.equal(await started(() => page.goto(origin + "/?driver=1&lang=en")), "lookabout: running");
  await page.evaluate(() => navigator.serviceWorker.ready);
  const cdp = await context.newCDPSession(page);
  const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
  assert.deepEqual(installabilityErrors, []);
  const manifest = await (await fetch(origin + "/manifest.webmanifest")).json();
  assert.equal(manifest.display, "fullscreen");
  assert.equal(manifest.orientation, "landscape");
  assert.deepEqual(manifest.icons.map((i) => `${i.sizes} ${i.purpose}`).sort(),
                   ["192x192 any", "512x512 any", "512x512 maskable"]);
  await cdp.detach();
});

test("after one visit that played level 1 the game plays it offline", async () => {
  await page.waitForFunction(() => navigator.serviceWorker.controller);
  await toTheList();
  await openLevel(1);
  await until("level 1", async () => (await scene()) === "level");
  // The level played and the one after it are kept.
  await page.waitForFunction(async () => {
    const keys = await (await caches.open("lookabout-levels")).keys();
    return ["1", "2"].every((n) => keys.some((k) => k.url.endsWith(`/levels/${n}/background.jpg`)));
  }, null, { timeout: 60000 });
  // Won, so that level 2 opens from the list; then it is made a level never fetched.
  await until("the win", async () => {
    if (await isActive("button_next")) return true;
    const items = (await drive("find item_1_")).objects;
    if (items.length) await drive("tap " + items[0]);
    return false;
  }, 6000);
  await page.evaluate(async () => {
    const cache = await caches.open("lookabout-levels");
    for (const r of await cache.keys()) if (/\/levels\/2\//.test(r.url)) await cache.delete(r);
  });

  // The network cut: the browser offline and the server gone (a worker's own fetches do not
  // heed the browser's offline switch here).
  await context.setOffline(true);
  await server.close();
  try {
    assert.equal(await started(() => page.reload()), "lookabout: running");
    await toTheList();
    await openLevel(1);
    await until("level 1 offline", async () => (await scene()) === "level");
    await until("level 1's items offline", async () => (await drive("find item_1_")).objects.length > 0);
    // A level never fetched (reached, but not kept): the game's own message, and the list stays.
    assert.equal(await started(() => page.reload()), "lookabout: running");
    await toTheList();

    await openLevel(2);
    await until("the message", () => isActive("message_fetch_failed"), 600);
    assert.equal(await scene(), "select_level");
  } finally {
    await context.setOffline(false);
    server = await serveSite(siteDir, port);
  }
});

// The settings page's line of levels kept for offline play and its keeping of them all.
const LINE = "offline_line";
const said = async (name) => {
  const s = await drive("state " + name);
  return s && s.activeInHierarchy ? s.text : "";
};

async function untilSaid(what, name, pattern, frames = 3000, step = 10) {
  let match = null;
  let last = "";
  try {
    await until(what, async () => (match = pattern.exec(last = await said(name))) !== null, frames, step);
  } catch (e) {
    throw new Error(`${e.message} (${name} said "${last}")`);
  }
  return match;
}

async function openSettings() {
  await until("start menu", async () => (await scene()) === "start_menu" && (await isActive("button_settings")));
  await drive("frames 60");
  await drive("tap button_settings");
  // Its buttons take taps once the panel has faded in.
  await until("the settings page", async () => (await isActive(LINE)) &&
                                            (await drive("state button_settings_close")).interactable === true);
}

// Level folders whose every file is in the levels cache, counted here from the listing.
async function keptInCache() {
  return page.evaluate(async () => {
    const listing = await (await fetch("levels/index.json")).json();
    const keys = new Set((await (await caches.open("lookabout-levels")).keys()).map((k) => new URL(k.url).pathname));
    return Object.entries(listing).filter(([folder, names]) =>
      names.every((n) => keys.has(`/levels/${folder}/${encodeURIComponent(n)}`))).length;
  });
}

// The line's count once it is the cache's (a level kept ahead in the background may still be
// on its way when the page opens).
async function untilCountTrue(what) {
  let last = "";
  let count = -1;
  try {
    await until(what, async () => {
      const m = /^(\d+) of 315 levels are kept/.exec(last = await said(LINE));
      return m !== null && Number(m[1]) === (count = await keptInCache());
    }, 3000);
  } catch (e) {
    throw new Error(`${e.message} (${LINE} said "${last}", the cache holds ${count})`);
  }
  return count;
}

// A level file takes a while on this link, so keeping all of them (140 MB) never finishes here.
async function slowLink() {
  await server.close();
  server = await serveSite(siteDir, port, { delay: (url) => (/^\/levels\/\d+\//.test(url) ? 150 : 0) });
}

test("the settings page counts the kept levels, keeps them all until stopped, and the count holds offline", async () => {
  await slowLink();
  const cdp = await context.newCDPSession(page);
  // The browser says no to keeping the storage for good: the page must say so.
  await cdp.send("Browser.setPermission", { origin, permission: { name: "persistent-storage" }, setting: "denied" });
  assert.equal(await started(() => page.reload()), "lookabout: running");
  await openSettings();
  const before = await untilCountTrue("the count");
  assert.ok(before >= 1, "level 1 was played and kept");
  assert.equal(await isActive("offline_note"), false);

  assert.ok((await drive("tap button_offline")).ok);
  const keeping = /^Keeping levels for offline play: (\d+) of 315/;
  await untilSaid("a few levels kept", LINE, keeping, 6000);
  await until("three more levels kept", async () => {
    const m = keeping.exec(await said(LINE));
    return m !== null && Number(m[1]) >= before + 3;
  }, 6000);
  await untilSaid("the refusal said", "offline_note", /did not promise to keep them/);

  assert.ok((await drive("tap button_offline")).ok);
  const stopped = Number((await untilSaid("the stop", LINE, /^(\d+) of 315 levels are kept/))[1]);
  assert.ok(stopped >= before + 3 && stopped < 315, `${stopped} kept`);
  // Stopped means stopped: nothing more comes, and the line says what the cache holds.
  await page.waitForTimeout(1500);
  assert.equal(await keptInCache(), stopped);
  assert.match(await said(LINE), new RegExp(`^${stopped} of 315`));
  assert.equal(await isActive("button_offline"), true, "keeping can start again");

  // The same count after a reload with the network gone.
  await context.setOffline(true);
  await server.close();
  try {
    assert.equal(await started(() => page.reload()), "lookabout: running");
    await openSettings();
    await untilSaid("the count offline", LINE, new RegExp(`^${stopped} of 315 levels are kept`));
  } finally {
    await context.setOffline(false);
    server = await serveSite(siteDir, port);
    await cdp.send("Browser.resetPermissions");
    await cdp.detach();
  }
});

test("a full store stops the keeping with a clear line and what was kept stays counted", async () => {
  await slowLink();
  const cdp = await context.newCDPSession(page);
  try {
    // A store with no room left (the browser's own count of what the site holds lags behind
    // the worker's writes, so "a little room" would not be exact), for a worker started afresh.
    await cdp.send("Storage.overrideQuotaForOrigin", { origin, quotaSize: 1 });
    await cdp.send("ServiceWorker.enable");
    await cdp.send("ServiceWorker.stopAllWorkers");
    assert.equal(await started(() => page.reload()), "lookabout: running");
    await openSettings();
    const before = await untilCountTrue("the count");
    assert.ok(before >= 1, "the levels kept so far");
    assert.ok((await drive("tap button_offline")).ok);
    await untilSaid("the full store", "offline_note", /will store no more/, 6000);
    await untilSaid("the count", LINE, new RegExp(`^${before} of 315 levels are kept`));
    assert.equal(await keptInCache(), before);
    assert.equal(await isActive("button_offline"), true, "keeping can be tried again");
  } finally {
    await cdp.send("Storage.overrideQuotaForOrigin", { origin });
    await cdp.detach();
    await server.close();
    server = await serveSite(siteDir, port);
  }
});

test("a new version waits for the next start and then replaces the old one", async () => {
  const site = siteDir;
  const oldVersion = await page.evaluate(() => document.body.dataset.version);
  assert.ok((await page.evaluate(() => caches.keys())).includes("lookabout-shell-" + oldVersion));
  assert.equal(await started(() => page.reload()), "lookabout: running");
  await toTheList();
  await openLevel(1);
  await until("level 1", async () => (await scene()) === "level");

  const newVersion = buildAgain(site, { page: pageSource().replace("</body>", "<!-- the next release -->\n</body>") });
  assert.notEqual(newVersion, oldVersion);
  await untilNewVersionWaits();
  // The open page plays on with its own version: the level is still there and answers.
  await drive("frames 60");
  assert.equal(await scene(), "level");
  assert.equal(await page.evaluate(() => document.body.dataset.version), oldVersion);
  const items = async () => (await drive("find item_1_")).objects;
  await until("level 1's items", async () => (await items()).length > 0);
  const before = (await items()).length;
  await drive("tap " + (await items())[0]);
  await until("a find", async () => (await items()).length < before);

  // The next start runs the new version, and the old version's cache is gone.
  assert.equal(await started(() => page.reload()), "lookabout: running");
  assert.equal(await page.evaluate(() => document.body.dataset.version), newVersion);
  const names = await page.evaluate(() => caches.keys());
  assert.ok(names.includes("lookabout-shell-" + newVersion), names.join(", "));
  assert.ok(!names.includes("lookabout-shell-" + oldVersion), names.join(", "));
  assert.ok(names.includes("lookabout-levels"), "the kept levels went with the old version");
});

// The last two steps' build: a slice of keeping all ends after one level, and the listing holds
// a few levels.
const SLICED_LEVELS = 12;
const sliced = (worker) => changed(worker, "const SLICE_MS = 60000;", "const SLICE_MS = 1;");

// A start with a new version waiting while another tab still runs the old one (it may be in the
// middle of a level, with the old version's files): the new version waits, the old version's
// files stay, and this start runs the old version at once.
let heldVersion = "";
test("a new version waits while another tab runs the old one", async () => {
  const oldVersion = await page.evaluate(() => document.body.dataset.version);
  const other = await context.newPage();
  try {
    assert.equal(await started(() => other.goto(origin + "/?driver=1&lang=en"), other), "lookabout: running");
    // This version's activation waits until the next step lets it go; its slices and listing are
    // the step after's (a build and a take-over less).
    const hook = 'self.addEventListener("activate", (event) => {';
    const heldWorker = changed(workerSource(), hook, `
let letGo = null;
const held = new Promise((resolve) => { letGo = resolve; });
self.addEventListener("message", (event) => event.data && event.data.type === "let-go" && letGo());
${hook}
  event.waitUntil(held);`);
    heldVersion = buildAgain(siteDir, { levels: SLICED_LEVELS, worker: sliced(heldWorker) });
    assert.notEqual(heldVersion, oldVersion);
    await untilNewVersionWaits();

    assert.equal(await started(() => page.reload()), "lookabout: running");
    assert.equal(await page.evaluate(() => document.body.dataset.version), oldVersion);
    assert.deepEqual(await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      return [registration.active.state, registration.waiting && registration.waiting.state];
    }), ["activated", "installed"]);
    assert.ok((await page.evaluate(() => caches.keys())).includes("lookabout-shell-" + oldVersion));
  } finally {
    await other.close();
  }
});

// A new version that does not become the active one while the page waits for it (the last
// step's, whose activation waits until the test lets it go): the game starts as it is a few
// seconds later, and when the new version does take over, in the middle of a level, the level
// plays on with no reload. The start after that runs the new version.
test("a new version that does not take over in time leaves the game to start as it is", async () => {
  const oldVersion = await page.evaluate(() => document.body.dataset.version);
  const version = heldVersion;
  assert.ok(version && version !== oldVersion, "the last step's version waits");
  let loads = 0;
  const loaded = () => loads++;
  page.on("load", loaded);
  try {
    assert.equal(await started(() => page.reload()), "lookabout: running");
    assert.equal(await page.evaluate(() => document.body.dataset.version), oldVersion);
    assert.equal(await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).active.state),
                 "activating");
    await toTheList();
    await openLevel(1);
    await until("level 1", async () => (await scene()) === "level");
    const items = async () => (await drive("find item_1_")).objects;
    await until("level 1's items", async () => (await items()).length > 0);

    await page.evaluate(() => new Promise((resolve) => {
      const next = navigator.serviceWorker.controller;
      next.addEventListener("statechange", () => next.state === "activated" && resolve());
      next.postMessage({ type: "let-go" });
    }));
    await drive("frames 60");
    const before = (await items()).length;
    await drive("tap " + (await items())[0]);
    await until("a find after the take-over", async () => (await items()).length < before);
    assert.equal(await scene(), "level");
    assert.equal(loads, 1, "the page loaded again");
  } finally {
    page.off("load", loaded);
  }
  assert.equal(await started(() => page.reload()), "lookabout: running");
  assert.equal(await page.evaluate(() => document.body.dataset.version), version);
  const names = await page.evaluate(() => caches.keys());
  assert.deepEqual(names.filter((n) => n.startsWith("lookabout-shell-")), ["lookabout-shell-" + version]);
});

// Keeping all goes on in slices, each a worker event of its own that the page follows with the
// next ("more"). The build the last step made (slices that end after a single level, a listing
// of a few levels) hands over after every level.
test("keeping all goes on slice after slice, keeps each level once, stops, and goes on again", async () => {
  const LEVELS = SLICED_LEVELS;

  // Nothing kept yet; every level file the server sends is counted.
  await page.evaluate(() => caches.delete("lookabout-levels"));
  const asked = new Map();
  const askedInAll = () => [...asked.values()].reduce((a, b) => a + b, 0);
  await server.close();
  server = await serveSite(siteDir, port, { delay: (url) => {
    if (!/^\/levels\/\d+\//.test(url)) return 0;
    asked.set(url, (asked.get(url) || 0) + 1);
    return 50;
  } });
  const listing = await page.evaluate(async () => (await fetch("levels/index.json")).json());
  assert.equal(Object.keys(listing).length, LEVELS);
  const files = Object.entries(listing).flatMap(([folder, names]) =>
    names.map((n) => `/levels/${folder}/${encodeURIComponent(n)}`));

  // The worker's answers as the page gets them.
  await page.evaluate(() => {
    window.keptStates = [];
    navigator.serviceWorker.addEventListener("message", (e) => {
      if (e.data && e.data.type === "kept") window.keptStates.push(e.data.state);
    });
  });
  const handedOver = () => page.evaluate(() => window.keptStates.filter((s) => s === "more").length);

  await openSettings();
  await untilSaid("nothing kept", LINE, new RegExp(`^0 of ${LEVELS} levels are kept`));
  assert.ok((await drive("tap button_offline")).ok);
  const keeping = new RegExp(`^Keeping levels for offline play: (\\d+) of ${LEVELS}`);
  const counts = [];
  const others = new Set();
  await until("two slices handed over", async () => {
    const line = await said(LINE);
    const m = keeping.exec(line);
    if (m && Number(m[1]) !== counts.at(-1)) counts.push(Number(m[1]));
    if (!m) others.add(line);
    return counts.at(-1) >= 3 && (await handedOver()) >= 2;
  }, 3000, 2);
  // The line counted up through the hand-overs and never showed a slice's end.
  assert.ok(counts.every((n, i) => i === 0 || n > counts[i - 1]), counts.join(", "));
  assert.deepEqual([...others].filter((l) => !/^0 of /.test(l)), []);
  assert.ok([...asked.values()].every((n) => n === 1), "a level file fetched twice");

  assert.ok((await drive("tap button_offline")).ok);
  const stopped = Number((await untilSaid("the stop", LINE, new RegExp(`^(\\d+) of ${LEVELS} levels are kept`)))[1]);
  assert.ok(stopped >= 3 && stopped < LEVELS, `${stopped} kept`);
  assert.equal(await keptInCache(), stopped);
  const keptAtStop = new Set(await page.evaluate(async () =>
    (await (await caches.open("lookabout-levels")).keys()).map((k) => new URL(k.url).pathname)));
  const askedAtStop = askedInAll();
  await drive("frames 60");
  assert.equal(askedInAll(), askedAtStop, "fetched after the stop");

  // Keeping again goes on from there to the end: a file kept is never fetched again, and
  // only those the stop cut short come a second time.
  assert.ok((await drive("tap button_offline")).ok);
  await untilSaid("every level kept", LINE, new RegExp(`^All ${LEVELS} levels are kept`), 3000, 2);
  assert.equal(await keptInCache(), LEVELS);
  const twice = files.filter((f) => asked.get(f) !== 1);
  assert.deepEqual(twice.filter((f) => asked.get(f) !== 2 || keptAtStop.has(f)), []);
  await drive("tap button_settings_close");
});
