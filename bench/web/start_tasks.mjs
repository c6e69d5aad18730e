// The main thread's long tasks from navigation until the start menu can take its first tap, on
// a throttled phone (844x390 CSS px at 3x, touch; 4x CPU, 150 ms, 1.6 Mbit/s, as Lighthouse's
// mobile preset), cold (nothing cached, no service worker). A Chromium trace names each task
// over 50 ms (what ran it: script, wasm compile, a timer, an animation frame); a CPU profile
// taken beside it names the functions inside (build the page with -DLOOKABOUT_WEB_PROFILING=ON
// for the game's own names). The floor is the longest task of an empty page loaded the same way.
//
//   node bench/web/start_tasks.mjs [--runs N] [--after MS] [--trace FILE] [--no-network]
//
// --after: how long after the first frame the start still counts (default 3000 ms: the menu's
// reveal, the background fetches it starts). Prints one JSON line per run and the long tasks.
import fs from "node:fs";
import os from "node:os";
import { args, launchChromium, option, phoneContext, serveSite, site } from "./bench_page.mjs";

const runs = Number(option("--runs", 1));
const after = Number(option("--after", 3000));
const traceFile = option("--trace", "");
const throttleNetwork = !args.includes("--no-network");
const port = Number(process.env.LOOKABOUT_WEB_PORT || 8094);
const origin = `http://127.0.0.1:${port}`;
const unkept = { serviceWorkers: "block" };
const categories = ["devtools.timeline", "disabled-by-default-devtools.timeline", "toplevel", "v8",
                    "v8.wasm", "disabled-by-default-v8.compile", "blink.user_timing", "loading"];

const server = await serveSite(site, port);
const browser = await launchChromium();

// The events inside a task worth naming, with what identifies them.
function describe(e) {
  const d = (e.args && e.args.data) || {};
  const where = d.url ? " " + d.url.replace(origin, "").replace(/\.[0-9a-f]{8,}\./, ".") : "";
  if (e.name === "FunctionCall") return `FunctionCall ${d.functionName || "(anonymous)"}${where}`;
  if (e.name === "TimerFire" || e.name === "FireAnimationFrame" || e.name === "EventDispatch")
    return e.name + (d.type ? " " + d.type : "");
  return e.name + where;
}
const named = new Set(["FunctionCall", "EvaluateScript", "v8.compile", "v8.compileModule", "TimerFire",
  "FireAnimationFrame", "EventDispatch", "XHRReadyStateChange", "XHRLoad", "ParseHTML", "Layout",
  "UpdateLayoutTree", "Paint", "MajorGC", "MinorGC", "V8.GC_MARK_COMPACTOR", "wasm.CompileLazy",
  "wasm.SyncInstantiate", "wasm.AsyncCompile", "v8.wasm.compiledModule", "v8.wasm.cachedModule",
  "v8.wasm.streamFromResponseCallback", "wasm.OnCompilationSucceeded", "ResourceReceivedData",
  "ResourceFinish", "CommitLoad", "Decode Image", "ImageDecodeTask", "RunMicrotasks", "V8.Execute",
  "v8.run", "v8.callFunction", "HandlePostMessage", "Animation Frame Fired"]);

// Inclusive time per function over the samples that fall inside [from, to] (µs, trace clock).
function functionsIn(profile, from, to) {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
  const totals = new Map();
  let t = profile.startTime;
  for (let i = 0; i < profile.samples.length; i++) {
    t += profile.timeDeltas[i];
    if (t < from || t > to) continue;
    const dt = profile.timeDeltas[i + 1] || 0;
    const seen = new Set();
    for (let id = profile.samples[i]; id !== undefined; id = parent.get(id)) {
      const f = byId.get(id).callFrame;
      const name = f.functionName || "(anonymous)";
      if (seen.has(name) || name === "(root)" || name === "(program)") continue;
      seen.add(name);
      totals.set(name, (totals.get(name) || 0) + dt);
    }
  }
  return [...totals].sort((a, b) => b[1] - a[1]);
}

async function load(url, waitFirstFrame) {
  const context = await phoneContext(browser, unkept);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Network.enable");
  if (throttleNetwork) {
    await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 150,
      downloadThroughput: 1.6 * 1024 * 1024 / 8, uploadThroughput: 750 * 1024 / 8 });
  }
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
  await cdp.send("Profiler.enable");
  await cdp.send("Profiler.setSamplingInterval", { interval: 500 });
  await browser.startTracing(page, { categories });
  await cdp.send("Profiler.start");
  await page.goto(url, { waitUntil: waitFirstFrame ? "commit" : "load", timeout: 180000 });
  let firstFrame = 0;
  let bytes = 0;
  if (waitFirstFrame) {
    await page.waitForFunction(() => window.lookaboutFirstFrame, null, { timeout: 180000, polling: 100 });
    firstFrame = await page.evaluate(() => window.lookaboutFirstFrame);
    // What crossed the wire for the requests begun before the first frame (headers too).
    bytes = await page.evaluate((at) => performance.getEntriesByType("navigation")
      .concat(performance.getEntriesByType("resource").filter((r) => r.startTime < at))
      .reduce((sum, r) => sum + r.transferSize, 0), firstFrame);
  }
  await page.waitForTimeout(after);
  const { profile } = await cdp.send("Profiler.stop");
  const trace = JSON.parse((await browser.stopTracing()).toString());
  await context.close();
  return { trace, profile, firstFrame, bytes };
}

function longTasks({ trace, profile }) {
  const events = trace.traceEvents;
  const threadName = new Map();
  for (const e of events) if (e.name === "thread_name") threadName.set(`${e.pid}:${e.tid}`, e.args.name);
  // The page's main thread: the renderer main thread that ran the navigation's document.
  const start = events.find((e) => e.name === "navigationStart" && e.args && e.args.data &&
                                    e.args.data.isLoadingMainFrame && e.args.data.documentLoaderURL);
  const main = `${start.pid}:${start.tid}`;
  const onMain = events.filter((e) => `${e.pid}:${e.tid}` === main && e.ph === "X");
  // A task may be traced twice, nested (the scheduler's and the thread's): the outer one counts.
  const all = onMain.filter((e) => (e.name === "RunTask" || e.name === "ThreadControllerImpl::RunTask") &&
                                   e.ts >= start.ts && e.dur > 50000);
  const tasks = all.filter((e) => !all.some((o) => o !== e && o.ts <= e.ts && o.ts + o.dur >= e.ts + e.dur &&
                                                   (o.dur > e.dur || all.indexOf(o) < all.indexOf(e))));
  return tasks.map((task) => {
    const inside = onMain.filter((e) => e !== task && e.ts >= task.ts && e.ts + e.dur <= task.ts + task.dur &&
                                        named.has(e.name) && e.dur > 2000)
      .sort((a, b) => b.dur - a.dur).slice(0, 4).map((e) => `${describe(e)} ${(e.dur / 1000).toFixed(0)}`);
    const fns = functionsIn(profile, task.ts, task.ts + task.dur).slice(0, 8)
      .map(([n, us]) => `${n} ${(us / 1000).toFixed(0)}`);
    return { at_ms: Math.round((task.ts - start.ts) / 1000), ms: Math.round(task.dur / 1000), inside, functions: fns };
  }).concat([{ thread: threadName.get(main) }]).filter((t) => !t.thread);
}

const blocking = (tasks) => tasks.reduce((s, t) => s + Math.max(0, t.ms - 50), 0);
try {
  const floor = longTasks(await load(`${origin}/version.txt`, false));
  const floorLongest = Math.max(0, ...floor.map((t) => t.ms));
  for (let run = 1; run <= runs; run++) {
    const result = await load(`${origin}/?lang=en`, true);
    if (traceFile) {
      fs.writeFileSync(traceFile, JSON.stringify(result.trace));
      fs.writeFileSync(traceFile.replace(/\.json$/, "") + ".cpuprofile", JSON.stringify(result.profile));
    }
    const tasks = longTasks(result);
    console.log(JSON.stringify({
      date: new Date().toISOString(), machine: `${os.cpus().length}x ${os.cpus()[0].model}`,
      load: os.loadavg().map((l) => l.toFixed(1)).join(" "), run, throttle: "4x CPU" + (throttleNetwork ? ", 150 ms, 1.6 Mbit/s" : ""),
      first_frame_ms: Math.round(result.firstFrame), first_download_MiB: +(result.bytes / 1048576).toFixed(3),
      long_tasks: tasks.length,
      longest_ms: Math.max(0, ...tasks.map((t) => t.ms)), blocking_ms: blocking(tasks),
      floor_longest_ms: floorLongest,
    }));
    for (const t of tasks) console.log(JSON.stringify(t));
  }
} finally {
  await browser.close();
  server.close();
}
