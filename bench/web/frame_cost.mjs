// What a second of the browser build costs the page's main thread, scene by scene, beside an
// empty page that runs a requestAnimationFrame loop doing nothing (the floor), all in one run of
// Debian's Chromium on a phone profile (844x390 CSS px at 3x, touch), as it comes and under 4x
// CPU throttling. The figure is DevTools' main-thread task time (Performance.getMetrics
// TaskDuration) per second of wall time; ScriptDuration is its part spent in script.
//
//   node bench/web/frame_cost.mjs [--seconds N] [--profile DIR] [--previews-coming]
//
// With --previews-coming, the still level is measured as soon as it plays, while the list's
// previews are still being fetched and taken in, instead of once the page's fetches are done.
// With --profile, a CPU profile of each measured second is written to DIR (open it in DevTools'
// Performance panel; build the page with -DLOOKABOUT_WEB_PROFILING=ON for function names).
// Prints one JSON line per figure, then a table.
import fs from "node:fs";
import path from "node:path";
import { args, launchChromium, option, phoneContext, serveSite, site } from "./bench_page.mjs";

const seconds = Number(option("--seconds", 5));
const profileDir = option("--profile", "");
const previewsComing = args.includes("--previews-coming");
const port = Number(process.env.LOOKABOUT_WEB_PORT || 8093);
const origin = `http://127.0.0.1:${port}`;
// No service worker: its first install fetches the whole shell once, which is the start's cost,
// not a frame's.
const unkept = { serviceWorkers: "block" };

const server = await serveSite(site, port);
const browser = await launchChromium();

const metric = (m, name) => m.metrics.find((x) => x.name === name).value;

// Task and script ms per second over `seconds`, while `during` (if any) runs.
async function measure(cdp, label, during) {
  if (profileDir) {
    await cdp.send("Profiler.enable");
    await cdp.send("Profiler.setSamplingInterval", { interval: 200 });
    await cdp.send("Profiler.start");
  }
  const a = await cdp.send("Performance.getMetrics");
  const stop = during ? during() : null;
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const b = await cdp.send("Performance.getMetrics");
  if (stop) await stop();
  if (profileDir) {
    const { profile } = await cdp.send("Profiler.stop");
    fs.mkdirSync(profileDir, { recursive: true });
    fs.writeFileSync(path.join(profileDir, label.replace(/[^a-z0-9]+/gi, "_") + ".cpuprofile"),
                     JSON.stringify(profile));
  }
  const wall = metric(b, "Timestamp") - metric(a, "Timestamp");
  return {
    task_ms_per_s: Number((1000 * (metric(b, "TaskDuration") - metric(a, "TaskDuration")) / wall).toFixed(1)),
    script_ms_per_s: Number((1000 * (metric(b, "ScriptDuration") - metric(a, "ScriptDuration")) / wall).toFixed(1)),
  };
}

// Two fingers spreading and closing around the picture's middle, 60 moves a second, until
// stopped: a pinch that never ends.
function pinching(cdp, cx, cy) {
  let running = true;
  const done = (async () => {
    const points = (spread) => [{ x: cx - spread, y: cy, id: 0 }, { x: cx + spread, y: cy, id: 1 }];
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: points(60) });
    for (let step = 0; running; step++) {
      const spread = 60 + 50 * (1 - Math.cos(step / 30));
      await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: points(spread) });
      await new Promise((r) => setTimeout(r, 16));
    }
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  })();
  return () => {
    running = false;
    return done;
  };
}

async function drive(page, line) {
  const answer = await page.evaluate((l) => window.lookabout.drive(l), line);
  return answer ? JSON.parse(answer) : null;
}

async function until(page, what, predicate) {
  for (let i = 0; i < 600; i++) {
    if (await predicate()) return;
    await page.waitForTimeout(50);
  }
  throw new Error("never happened: " + what);
}

const scene = async (page) => (await drive(page, "scene")).scene;
const active = async (page, name) => (await drive(page, "find " + name)).objects.includes(name);
// Lets what the driver's stepping queued settle before a measure starts, and the fetches the
// game makes ahead (the list's previews, the menus' pictures, the music) come and be taken in:
// a frame's cost is measured once the page has gone a second without a fetch (at most 90 s).
const inFlight = new WeakMap();
function countFetches(page) {
  const count = { open: 0, last: Date.now() };
  inFlight.set(page, count);
  page.on("request", () => { count.open++; count.last = Date.now(); });
  const done = () => { count.open--; count.last = Date.now(); };
  page.on("requestfinished", done);
  page.on("requestfailed", done);
}
async function settle(page) {
  await page.waitForTimeout(1500);
  const count = inFlight.get(page);
  const limit = Date.now() + 90000;
  while (count && (count.open > 0 || Date.now() - count.last < 1000) && Date.now() < limit)
    await page.waitForTimeout(100);
}

const rows = [];
function report(throttle, what, figure, floor) {
  const row = { program: "chromium", profile: "phone 844x390@3x", cpu_throttle: throttle, what, ...figure };
  if (floor) row.ratio_to_floor = Number((figure.task_ms_per_s / floor.task_ms_per_s).toFixed(2));
  console.log(JSON.stringify(row));
  rows.push(row);
}

try {
  for (const throttle of [1, 4]) {
    const context = await phoneContext(browser, unkept);
    // The floor: an empty page whose animation frames do nothing, alone and under the same pinch.
    const empty = await context.newPage();
    await empty.setContent("<!doctype html><meta name=viewport content='width=device-width'>" +
      "<body style='margin:0;height:100vh'><script>const f = () => requestAnimationFrame(f); f();</script>");
    const emptyCdp = await context.newCDPSession(empty);
    await emptyCdp.send("Performance.enable");
    await emptyCdp.send("Emulation.setCPUThrottlingRate", { rate: throttle });
    await empty.waitForTimeout(1000);
    const floor = await measure(emptyCdp, `floor_x${throttle}`);
    report(throttle, "empty page, animation frames", floor);
    const floorTouched = await measure(emptyCdp, `floor_pinch_x${throttle}`, () => pinching(emptyCdp, 422, 195));
    report(throttle, "empty page, animation frames, the same pinch", floorTouched);
    await empty.close();

    const page = await context.newPage();
    countFetches(page);
    const running = page.waitForEvent("console", { predicate: (m) => m.text() === "lookabout: running", timeout: 120000 });
    await page.goto(`${origin}/?driver=1&lang=en&seed=1`);
    await running;
    const cdp = await context.newCDPSession(page);
    await cdp.send("Performance.enable");
    await until(page, "start menu", async () => (await scene(page)) === "start_menu" && (await active(page, "button_play")));
    await drive(page, "frames 120");  // past the reveal
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: throttle });
    await settle(page);
    report(throttle, "start menu", await measure(cdp, `start_menu_x${throttle}`), floor);

    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
    await drive(page, "tap button_play");
    await until(page, "level list", async () => (await scene(page)) === "select_level" && (await active(page, "level_item_1")));
    await drive(page, "frames 120");
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: throttle });
    await settle(page);
    report(throttle, "level list, still", await measure(cdp, `level_list_x${throttle}`), floor);

    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
    await until(page, "level 1's entry", async () => (await drive(page, "tap level_item_1")).ok);
    await until(page, "level", async () => (await scene(page)) === "level");
    await drive(page, "frames 400");  // the intro, the first items
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: throttle });
    if (!previewsComing) await settle(page);
    report(throttle, previewsComing ? "level, still, the previews coming" : "level, still",
           await measure(cdp, `level_still_x${throttle}`), floor);
    report(throttle, "level, pinching", await measure(cdp, `level_pinch_x${throttle}`, () => pinching(cdp, 422, 195)),
           floorTouched);
    await context.close();
  }
} finally {
  await browser.close();
  await server.close();
}

console.log("\n| CPU | what | task ms/s | script ms/s | x floor |\n|---|---|---|---|---|");
for (const r of rows)
  console.log(`| ${r.cpu_throttle}x | ${r.what} | ${r.task_ms_per_s} | ${r.script_ms_per_s} | ${r.ratio_to_floor ?? ""} |`);
