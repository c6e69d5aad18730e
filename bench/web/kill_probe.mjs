// How close to a win the browser can be killed without losing it: Debian's Chromium on a kept
// profile plays a level to its win, the whole browser (every process of it) is killed with
// SIGKILL at a random delay of 0 to 100 ms after the frame of the win, started again on the
// same profile, and the page asked whether the win is there. Prints one JSON line: trials and
// losses by delay band, and how long the saves took that were not cut short.
//
//   TRIALS=200 [MIN_DELAY=16] node bench/web/kill_probe.mjs      (through bench/web_kill.sh)
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { chromium, chromiumArgs, chromiumPath, serveSite, site } from "./bench_page.mjs";

const port = Number(process.env.LOOKABOUT_WEB_PORT || 8090);
const trials = Number(process.env.TRIALS || 200);
const maxDelay = Number(process.env.MAX_DELAY || 100);
// MIN_DELAY=16 leaves the frame of the win out; otherwise every fifth kill comes at once.
const minDelay = Number(process.env.MIN_DELAY || 0);
const origin = `http://127.0.0.1:${port}`;
const bands = [["0", 0, 0], ["1-16", 1, 16], ["17-50", 17, 50], ["51-100", 51, 100]];

const profile = fs.mkdtempSync(path.join(os.tmpdir(), "lookabout-kill-"));
const server = await serveSite(site, port);

// Chromium started by hand in a process group of its own, so that one kill takes all of it.
async function startBrowser() {
  const child = spawn(chromiumPath, [
    "--headless=new", ...chromiumArgs, "--remote-debugging-port=0", `--user-data-dir=${profile}`,
    "--no-first-run", "--window-size=960,540", "about:blank",
  ], { detached: true, stdio: ["ignore", "ignore", "pipe"] });
  const ws = await new Promise((resolve, reject) => {
    let text = "";
    child.stderr.on("data", (d) => {
      text += d;
      const m = /DevTools listening on (ws:\/\/\S+)/.exec(text);
      if (m) resolve(m[1]);
    });
    child.once("exit", () => reject(new Error("chromium ended: " + text)));
  });
  child.stderr.resume();
  const browser = await chromium.connectOverCDP(ws);
  return { child, browser };
}

function killAll(child) {
  try { process.kill(-child.pid, "SIGKILL"); } catch { /* already gone */ }
  return new Promise((resolve) => (child.exitCode !== null ? resolve() : child.once("exit", resolve)));
}

async function openGame(browser) {
  const context = browser.contexts()[0];
  const page = await context.newPage();
  await page.goto(origin + "/?driver=1&lang=en&seed=1");
  await page.waitForFunction(() => document.body.dataset.state === "running", null, { timeout: 120000 });
  return page;
}

const drive = async (page, line) => JSON.parse((await page.evaluate((l) => window.lookabout.drive(l), line)) || "null");
async function until(page, predicate) {
  for (let i = 0; i < 600; i++) {
    if (await predicate()) return;
    await drive(page, "frames 10");
  }
  throw new Error("timed out");
}

async function enterLevel(page, n) {
  await until(page, async () => (await drive(page, "scene")).scene === "start_menu" &&
                                (await drive(page, "find button_play")).objects.length > 0);
  await drive(page, "frames 60");
  await drive(page, "tap button_play");
  await until(page, async () => (await drive(page, "find level_item_" + n)).objects.length > 0);
  await until(page, async () => (await drive(page, "tap level_item_" + n)).ok);
  await until(page, async () => (await drive(page, "scene")).scene === "level");
}

// Finds until the win; resolves in the same page task as the frame of the win's commit, which
// already started the write to IndexedDB.
async function winNow(page, n) {
  for (let i = 0; i < 3000; i++) {
    const won = await page.evaluate((key) => {
      const d = (l) => JSON.parse(window.lookabout.drive(l) || "null");
      const items = d("find item_1_").objects;
      if (items.length) d("tap " + items[0]);
      d("frames 1");
      return d("prefs").prefs[key] > 0;
    }, `level_${n}_score`);
    if (won) return;
  }
  throw new Error("no win");
}

const result = { trials: 0, lost: 0, bands: {}, save_ms: [], journal_ms: [] };
for (const [name] of bands) result.bands[name] = { trials: 0, lost: 0 };
let { child, browser } = await startBrowser();
let page = await openGame(browser);
for (let t = 0; t < trials; t++) {
  const level = (t % 300) + 1;
  await enterLevel(page, level);
  // The level's entry wrote the store: how long that save took, commit to the transaction's end.
  await page.waitForFunction(() => Module.lbLasting.saves > 0 &&
    Object.values(Module.lbLasting.files).every((f) => !f.writing), null, { timeout: 20000 });
  const took = await page.evaluate(() => [Module.lbLasting.lastSaveMs, Module.lbLasting.lastJournalMs]);
  result.save_ms.push(took[0]);
  if (took[1] >= 0) result.journal_ms.push(took[1]);
  const delay = minDelay === 0 && t % 5 === 0 ? 0
    : minDelay + Math.floor(Math.random() * (maxDelay - minDelay + 1));
  await winNow(page, level);
  if (delay > 0) await new Promise((r) => setTimeout(r, delay));
  await killAll(child);
  ({ child, browser } = await startBrowser());
  page = await openGame(browser);
  const kept = (await drive(page, "prefs")).prefs[`level_${level}_score`] > 0;
  const band = bands.find(([, lo, hi]) => delay >= lo && delay <= hi)[0];
  result.trials++;
  result.bands[band].trials++;
  if (!kept) {
    result.lost++;
    result.bands[band].lost++;
  }
  process.stderr.write(`trial ${t + 1}: level ${level}, kill ${delay} ms after the win: ${kept ? "kept" : "LOST"}\n`);
}
await killAll(child);
await server.close();
fs.rmSync(profile, { recursive: true, force: true });
// Commit to the end of each kind of write, for the saves that were not cut short.
const spread = (xs) => {
  const sorted = [...xs].sort((a, b) => a - b);
  const at = (q) => Math.round(sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * q))] * 10) / 10;
  return sorted.length ? { median: at(0.5), p90: at(0.9), max: at(1) } : null;
};
result.save_ms = spread(result.save_ms);
result.journal_ms = spread(result.journal_ms);
console.log(JSON.stringify(result));
