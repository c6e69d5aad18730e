// The start menu reached on a throttled phone (4x CPU, 150 ms, 1.6 Mbit/s down, 750 kbit/s up,
// as Lighthouse's mobile preset): from navigation to the game's first frame, cold (nothing
// cached) and again from the service worker (a second visit in the same profile). Three runs
// each, the median printed, beside an empty page's load under the same throttling as the floor.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { chromium, chromiumArgs, chromiumPath, phone } from "../web/bench_page.mjs";

const origin = process.env.LOOKABOUT_BENCH_ORIGIN || "http://127.0.0.1:8097";
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

async function throttled(page, context) {
  const cdp = await context.newCDPSession(page);
  await cdp.send("Network.enable");
  await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 150,
    downloadThroughput: 1.6 * 1024 * 1024 / 8, uploadThroughput: 750 * 1024 / 8 });
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
  return cdp;
}

async function visit(context, url, firstFrame) {
  const page = await context.newPage();
  await throttled(page, context);
  const t0 = Date.now();
  await page.goto(url, { waitUntil: firstFrame ? "commit" : "load", timeout: 120000 });
  if (firstFrame) await page.waitForFunction(() => window.lookaboutFirstFrame, null, { timeout: 120000, polling: 50 });
  const ms = firstFrame ? await page.evaluate(() => window.lookaboutFirstFrame) : Date.now() - t0;
  await page.close();
  return Math.round(ms);
}

const results = { cold: [], fromWorker: [], emptyPage: [] };
for (let i = 0; i < 3; i++) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "lookabout-lh-"));
  // A kept profile: the second visit is answered by the service worker the first one installed.
  const context = await chromium.launchPersistentContext(dir, {
    ...phone, executablePath: chromiumPath, args: chromiumArgs });
  results.emptyPage.push(await visit(context, origin + "/version.txt", false));
  results.cold.push(await visit(context, origin + "/?lang=en", true));
  // Let the worker install and keep the shell, then come back.
  const p = await context.newPage();
  await p.goto(origin + "/?lang=en");
  await p.waitForFunction(() => navigator.serviceWorker.controller, null, { timeout: 120000 });
  await p.waitForTimeout(3000);
  await p.close();
  results.fromWorker.push(await visit(context, origin + "/?lang=en", true));
  await context.close();
  fs.rmSync(dir, { recursive: true, force: true });
}
console.log(JSON.stringify({
  date: new Date().toISOString(), cpus: os.cpus().length, cpu: os.cpus()[0].model, load: os.loadavg().map((l) => l.toFixed(1)),
  startMenuCold_ms: median(results.cold), startMenuFromWorker_ms: median(results.fromWorker),
  emptyPage_ms: median(results.emptyPage),
  coldRatio: +(median(results.cold) / median(results.emptyPage)).toFixed(1),
  workerRatio: +(median(results.fromWorker) / median(results.emptyPage)).toFixed(1), runs: results,
}));
