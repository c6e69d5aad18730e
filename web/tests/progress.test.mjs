// Progress in the browser is never lost: two tabs over one store in every order, a tab closed or
// reloaded at the win, and IndexedDB failing in the ways browsers fail. Played in Debian's
// Chromium with a kept profile (one browser for all of it; a second launch on the same profile
// for the browser closed at the win).
//
// Run by scripts/test after the web build: node --test web/tests/ (LOOKABOUT_SITE names the
// built page, LOOKABOUT_WEB_PORT the loopback port).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";
import { serveSite } from "./serve.mjs";

const site = process.env.LOOKABOUT_SITE || new URL("../../build/web/site", import.meta.url).pathname;
const port = Number(process.env.LOOKABOUT_WEB_PORT || 8080) + 1;
const origin = `http://127.0.0.1:${port}`;
const STORE = "/lasting/prefs.sqlite";

let server;
let profile;
let context;

async function launch() {
  return chromium.launchPersistentContext(profile, {
    executablePath: process.env.LOOKABOUT_CHROMIUM || "/usr/bin/chromium",
    args: ["--no-sandbox", "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
    viewport: { width: 960, height: 540 },
  });
}

before(async () => {
  server = await serveSite(site, port);
  profile = fs.mkdtempSync(path.join(os.tmpdir(), "lookabout-progress-"));
  context = await launch();
});

after(async () => {
  if (context) await context.close();
  if (server) await server.close();
  if (profile) fs.rmSync(profile, { recursive: true, force: true });
});

// A tab of the game. `inject` runs in the page before its own scripts (a browser that fails).
async function open(inject, query = "?driver=1&lang=en") {
  const page = await context.newPage();
  const logs = [];
  page.on("console", (m) => logs.push(m.text()));
  page.on("pageerror", (e) => logs.push("pageerror: " + e.message));
  if (inject) await page.addInitScript(inject);
  await page.goto(origin + "/" + query);
  await page.waitForFunction(() => /^(running|failed)/.test(document.body.dataset.state || ""), null,
                             { timeout: 120000 });
  const state = await page.evaluate(() => document.body.dataset.state);
  assert.equal(state, "running", "the game did not start: " + logs.join("\n"));
  return page;
}

async function drive(page, line) {
  const answer = await page.evaluate((l) => window.lookabout.drive(l), line);
  return answer ? JSON.parse(answer) : null;
}

// Frames stepped by the driver, with the page's own tasks (IndexedDB, locks) between them.
async function until(page, what, predicate, frames = 1500) {
  for (let i = 0; i < frames; i += 10) {
    if (await predicate()) return;
    await drive(page, "frames 10");
  }
  assert.fail("never happened: " + what);
}

const scene = async (page) => (await drive(page, "scene")).scene;
const isActive = async (page, name) => (await drive(page, "find " + name)).objects.includes(name);
const prefs = async (page) => (await drive(page, "prefs")).prefs;

// Every change this tab made has reached IndexedDB.
async function landed(page) {
  await page.waitForFunction(() => {
    const files = Module.lbLasting.files;
    return Object.keys(files).every((p) => !files[p].dirty && !files[p].writing);
  }, null, { timeout: 20000 });
}

async function toStartMenu(page) {
  await until(page, "start menu", async () => (await scene(page)) === "start_menu" &&
                                              (await isActive(page, "button_play")));
  await drive(page, "frames 60");
}

async function enterLevel(page, n) {
  await toStartMenu(page);
  await drive(page, "tap button_play");
  await until(page, "the list", async () => (await scene(page)) === "select_level" &&
                                            (await isActive(page, "level_item_" + n)));
  await until(page, `level ${n}'s entry`, async () => (await drive(page, "tap level_item_" + n)).ok);
  await until(page, `level ${n}`, async () => (await scene(page)) === "level" &&
                                             (await prefs(page)).last_loaded_level === n);
}

// Plays level n to its win; the frame of the win has run when this returns.
async function win(page, n) {
  await enterLevel(page, n);
  await until(page, `the win of level ${n}`, async () => {
    if (await isActive(page, "button_next")) return true;
    const items = (await drive(page, "find item_1_")).objects;
    if (items.length) await drive(page, "tap " + items[0]);
    return false;
  }, 6000);
  const after = await prefs(page);
  assert.ok(after["level_" + n + "_score"] > 0, `level ${n} won but no best time: ` + JSON.stringify(after));
  return after;
}

async function setting(page, toggle) {
  await toStartMenu(page);
  await drive(page, "tap button_settings");
  await until(page, "the settings", () => isActive(page, toggle));
  await drive(page, "frames 60");
  await drive(page, "tap " + toggle);
  await drive(page, "frames 5");
  await drive(page, "tap button_settings_close");
  await drive(page, "frames 60");
}

async function hide(page) {
  await page.evaluate(() => {
    Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
    Object.defineProperty(document, "hidden", { value: true, configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  });
}

// "Play here" in a tab that shows the game is open in another tab.
async function takeOver(page) {
  await until(page, "the other-tab screen", async () => (await scene(page)) === "another_tab" &&
                                                        (await isActive(page, "button_play_here")));
  await drive(page, "frames 30");
  assert.ok((await drive(page, "tap button_play_here")).ok);
  await until(page, "the start menu after taking over", async () => (await scene(page)) === "start_menu");
}

async function closeAll() {
  for (const page of context.pages()) await page.close();
}

// What a tab opened after every other one closed reads.
async function reopened() {
  await closeAll();
  const page = await open();
  const stored = await prefs(page);
  await page.close();
  return stored;
}

// An empty page of the game's origin, to reach its IndexedDB without the game.
async function blank() {
  const page = await context.newPage();
  await page.route(origin + "/blank", (r) => r.fulfill({ body: "<!doctype html>", contentType: "text/html" }));
  await page.goto(origin + "/blank");
  return page;
}

// No tab open, no store kept: the next case starts from nothing.
async function forget() {
  await closeAll();
  const page = await blank();
  await page.evaluate(() => new Promise((resolve, reject) => {
    const req = indexedDB.deleteDatabase("/lasting");
    req.onsuccess = resolve;
    req.onerror = () => reject(req.error);
  }));
  await page.close();
}

// IndexedDB records straight from the page, without the game.
async function records(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const req = indexedDB.open("/lasting");
    req.onerror = () => reject(req.error);
    req.onsuccess = () => {
      const db = req.result;
      if (!db.objectStoreNames.contains("FILE_DATA")) { db.close(); return resolve({}); }
      const out = {};
      const tx = db.transaction(["FILE_DATA"], "readonly");
      tx.objectStore("FILE_DATA").openCursor().onsuccess = (e) => {
        const c = e.target.result;
        if (!c) return;
        out[c.primaryKey] = c.value.contents ? c.value.contents.length : -1;
        c.continue();
      };
      tx.oncomplete = () => { db.close(); resolve(out); };
    };
  }));
}

// Pages without Web Locks: every tab writes, each write checked against the stored generation.
const noLocks = () => {
  Object.defineProperty(Navigator.prototype, "locks", { get: () => undefined, configurable: true });
};

// Each case: two tabs, A opened first, B opened before A's win; then the steps in order. After
// both are closed, every win and setting either tab made must be there.
const twoTabCases = [
  { name: "B hidden after A's win", steps: ["A win 1", "B hide"], expect: { level_1_score: ">0", level_2_lock: 0 } },
  { name: "B closed after A's win", steps: ["A win 1", "B close"], expect: { level_1_score: ">0" } },
  { name: "B plays here and wins level 2 after A's win", steps: ["A win 1", "B take", "B win 2"],
    expect: { level_1_score: ">0", level_2_score: ">0", level_3_lock: 0 } },
  { name: "B plays here and only enters a level", steps: ["A win 1", "B take", "B enter 3", "B close"],
    expect: { level_1_score: ">0", last_loaded_level: 3 } },
  { name: "A takes the store back and wins after B's win", steps: ["B take", "B win 2", "A take", "A win 1"],
    expect: { level_1_score: ">0", level_2_score: ">0" } },
  { name: "a setting in A, a win in B", steps: ["A music", "B take", "B win 2"],
    expect: { enable_music: 0, level_2_score: ">0" } },
  { name: "a win in A, a setting in B", steps: ["A win 1", "B take", "B sounds"],
    expect: { level_1_score: ">0", enable_sounds: 0 } },
  { name: "without locks: B wins level 2 after A's win", locks: false, steps: ["A win 1", "B win 2"],
    expect: { level_1_score: ">0", level_2_score: ">0", level_3_lock: 0 } },
  { name: "without locks: B only enters a level after A's win", locks: false, steps: ["A win 1", "B enter 3"],
    expect: { level_1_score: ">0", level_2_lock: 0, last_loaded_level: 3 } },
  { name: "without locks: B hidden, then closed, after A's win", locks: false, steps: ["A win 1", "B hide", "B close"],
    expect: { level_1_score: ">0" } },
  { name: "without locks: a setting in B after A's win, a win in A after B's setting", locks: false,
    steps: ["B music", "A win 1", "B sounds"], expect: { level_1_score: ">0", enable_music: 0, enable_sounds: 0 } },
];

test("two tabs never lose each other's progress or settings, whatever the order", async (t) => {
  for (const c of twoTabCases) {
    await t.test(c.name, async () => {
      await forget();
      const inject = c.locks === false ? noLocks : undefined;
      const tabs = { A: await open(inject) };
      await toStartMenu(tabs.A);
      tabs.B = await open(inject);
      for (const step of c.steps) {
        const [who, what, arg] = step.split(" ");
        const page = tabs[who];
        if (what === "win") await win(page, Number(arg));
        else if (what === "enter") await enterLevel(page, Number(arg));
        else if (what === "take") await takeOver(page);
        else if (what === "hide") await hide(page);
        else if (what === "close") { await landed(page); await page.close(); delete tabs[who]; }
        else if (what === "music") await setting(page, "toggle_music");
        else if (what === "sounds") await setting(page, "toggle_sounds");
        if (tabs[who]) await landed(tabs[who]);
      }
      const stored = await reopened();
      for (const [key, want] of Object.entries(c.expect)) {
        if (want === ">0") assert.ok(stored[key] > 0, `${key} lost: ` + JSON.stringify(stored));
        else assert.equal(stored[key], want, `${key}: ` + JSON.stringify(stored));
      }
    });
  }
});

test("a win survives the tab closed, reloaded or the browser closed right after it", async (t) => {
  for (const how of ["close", "reload", "browser"]) {
    await t.test(how, async () => {
      await forget();
      const page = await open();
      await win(page, 1);
      // One frame after the win (the frame of the win itself is what the kill probe measures).
      await page.waitForTimeout(16);
      if (how === "close") await page.close({ runBeforeUnload: true });
      else if (how === "reload") await page.reload();
      else {
        await context.close();
        context = await launch();
      }
      const stored = await reopened();
      assert.ok(stored.level_1_score > 0, "the win was lost: " + JSON.stringify(stored));
    });
  }
});

// IndexedDB that fails as browsers do: a write of a file's record that throws or whose
// transaction aborts, as many times as `window.failWrites` says.
const failingWrites = (kind) => {
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (...args) {
    if (window.failWrites > 0 && !String(args[1]).includes("#")) {
      window.failWrites--;
      if (kind === "throw") throw new DOMException("the quota is spent", "QuotaExceededError");
      const req = put.apply(this, args);
      this.transaction.abort();
      return req;
    }
    return put.apply(this, args);
  };
};

test("a write that fails or aborts once is tried again until it lands", async (t) => {
  for (const kind of ["throw", "abort"]) {
    await t.test(kind, async () => {
      await forget();
      const page = await open(`(${failingWrites})(${JSON.stringify(kind)})`);
      await toStartMenu(page);
      await page.evaluate(() => { window.failWrites = 1; });
      await win(page, 1);
      await landed(page);
      assert.equal(await page.evaluate(() => window.failWrites), 0, "no write failed");
      // After a first win the browser is asked to keep the site's storage.
      await until(page, "persistent storage asked for", async () =>
        (await drive(page, "log")).log.some((l) => /the browser (keeps|may still evict) the stored progress/.test(l)), 300);
      // Saves after the failure land too: the next level is stored as the last one loaded.
      await drive(page, "frames 120");
      await drive(page, "tap button_next");
      await until(page, "level 2", async () => (await prefs(page)).last_loaded_level === 2);
      await landed(page);
      await page.reload();
      await page.waitForFunction(() => document.body.dataset.state === "running");
      const stored = await prefs(page);
      assert.ok(stored.level_1_score > 0, "the win was lost: " + JSON.stringify(stored));
      assert.equal(stored.last_loaded_level, 2);
      await page.close();
    });
  }
});

test("with every write failing the start menu says so once and the game plays", async () => {
  await forget();
  const page = await open(() => {
    // As a private window or a full disk does: every write refused.
    IDBObjectStore.prototype.put = function () {
      throw new DOMException("the quota is spent", "QuotaExceededError");
    };
  });
  await toStartMenu(page);
  await until(page, "the message", () => isActive(page, "message_store"), 300);
  assert.match((await drive(page, "state text_store")).text, /cannot be kept in this browser/);
  // Once: the start menu opened again does not repeat it.
  await drive(page, "tap button_play");
  await until(page, "the list", async () => (await scene(page)) === "select_level");
  await drive(page, "frames 60");
  await drive(page, "back");
  await until(page, "the start menu again", async () => (await scene(page)) === "start_menu", 600);
  await drive(page, "frames 30");
  assert.equal(await isActive(page, "message_store"), false, "told twice");
  // And the game plays.
  await win(page, 1);
  await page.close();
});

test("a read that fails at the start loses nothing stored", async () => {
  await forget();
  let page = await open();
  await win(page, 1);
  await landed(page);
  const before = await prefs(page);
  await page.close();
  // The first open of IndexedDB fails; the game plays on a store of this visit meanwhile.
  page = await open(() => {
    const open = IDBFactory.prototype.open;
    let failed = false;
    IDBFactory.prototype.open = function (...args) {
      if (!failed) {
        failed = true;
        throw new DOMException("the disk is busy", "UnknownError");
      }
      return open.apply(this, args);
    };
  });
  await toStartMenu(page);
  assert.equal(await isActive(page, "message_store"), true, "the player was not told");
  assert.match((await drive(page, "state text_store")).text, /could not be loaded/);
  await enterLevel(page, 4);
  // The read is tried again and this visit's change goes onto what was stored.
  await page.waitForFunction(() => Module.lbLasting.state === "ready", null, { timeout: 20000 });
  await landed(page);
  const stored = await reopened();
  assert.equal(stored.level_1_score, before.level_1_score, "the stored win was lost: " + JSON.stringify(stored));
  assert.equal(stored.last_loaded_level, 4, "this visit's change was lost: " + JSON.stringify(stored));
});

test("without IndexedDB the game starts, plays and says progress will not be kept", async () => {
  const page = await open(() => {
    Object.defineProperty(window, "indexedDB", { value: undefined, configurable: true });
  });
  await toStartMenu(page);
  assert.match((await drive(page, "state text_store")).text, /cannot keep progress/);
  await enterLevel(page, 1);
  await page.close();
});

test("a store cleared while playing, or stored empty, is written again and never lost", async (t) => {
  await t.test("site data cleared during play", async () => {
    await forget();
    const page = await open();
    await toStartMenu(page);
    const cdp = await context.newCDPSession(page);
    await cdp.send("Storage.clearDataForOrigin", { origin, storageTypes: "indexeddb" });
    await win(page, 1);
    await landed(page);
    const stored = await reopened();
    assert.ok(stored.level_1_score > 0, "the win after the clearing was lost: " + JSON.stringify(stored));
  });
  await t.test("a 0-byte stored file", async () => {
    await forget();
    let page = await blank();
    await page.evaluate((store) => new Promise((resolve, reject) => {
      const req = indexedDB.open("/lasting", 21);
      req.onupgradeneeded = () => req.result.createObjectStore("FILE_DATA").createIndex("timestamp", "timestamp");
      req.onsuccess = () => {
        const tx = req.result.transaction(["FILE_DATA"], "readwrite");
        tx.objectStore("FILE_DATA").put({ timestamp: new Date(), mode: 33206, contents: new Uint8Array(0) }, store);
        tx.oncomplete = () => { req.result.close(); resolve(); };
        tx.onabort = () => reject(tx.error);
      };
    }), STORE);
    await page.close();
    page = await open();
    await toStartMenu(page);
    await landed(page);
    const log = (await drive(page, "log")).log.join("\n");
    assert.match(log, /is empty \(0 bytes\); moved it to \/lasting\/prefs\.sqlite\.corrupt-/);
    const kept = await records(page);
    const aside = Object.keys(kept).filter((k) => k.startsWith(STORE + ".corrupt-"));
    assert.equal(aside.length, 1, "no copy kept aside: " + JSON.stringify(kept));
    assert.ok(kept[STORE] > 0, "no new store written: " + JSON.stringify(kept));
    await page.close();
  });
});
