// The browser build measured in Debian's Chromium, headless with software WebGL: navigation to
// the start menu's first frame, entering level 1 (its fetch included), and level 1's frames.
// Prints one JSON line. Run through bench/web.sh, which also measures the native game and the
// floor on the same level beside it.
import { launchChromium, serveSite, site } from "./bench_page.mjs";

const port = Number(process.env.LOOKABOUT_WEB_PORT || 8080);
const frames = Number(process.env.FRAMES || 600);

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const p99 = (xs) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * 0.99))];

const server = await serveSite(site, port);
const browser = await launchChromium();
try {
  // The native measures draw 1920x1080: so does the page (960x540 CSS pixels at ratio 2).
  const context = await browser.newContext({ viewport: { width: 960, height: 540 },
                                             deviceScaleFactor: 2, hasTouch: true });
  const page = await context.newPage();
  // The list's previews alone are more fetches than the browser keeps timings of by default.
  await page.addInitScript(() => performance.setResourceTimingBufferSize(5000));
  const running = page.waitForEvent("console", { predicate: (m) => m.text() === "lookabout: running",
                                                 timeout: 120000 });
  await page.goto(`http://127.0.0.1:${port}/?driver=1&lang=en&seed=1`);
  await running;
  await page.waitForFunction(() => window.lookaboutFirstFrame);
  const firstFrame = await page.evaluate(() => window.lookaboutFirstFrame);
  const drive = async (line) => JSON.parse(await page.evaluate((l) => window.lookabout.drive(l), line));
  const until = async (what) => {
    for (let i = 0; i < 3000; i++) {
      if (await what()) return;
      await page.waitForTimeout(5);
    }
    throw new Error("timed out");
  };

  await until(async () => (await drive("find button_play")).objects.length > 0);
  await drive("tap button_play");
  await until(async () => (await drive("find level_item_1")).objects.length > 0);
  // From the tap, in the page's own frames: the second of fade and the fetch run side by side.
  const tapped = await page.evaluate(() => performance.now());
  await drive("tap level_item_1");
  await until(async () => (await drive("scene")).scene === "level");
  const entered = await page.evaluate(() => performance.now());
  const fetch = await page.evaluate(() => {
    const mine = performance.getEntriesByType("resource").filter((e) => /\/levels\/1\/(?!preview)/.test(e.name));
    if (!mine.length) return null;
    return { files: mine.length, ms: Math.round(Math.max(...mine.map((e) => e.responseEnd)) - Math.min(...mine.map((e) => e.startTime))),
             bytes: mine.reduce((n, e) => n + (e.encodedBodySize || 0), 0) };
  });

  // Past the intro, then each stepped frame timed alone: update, draw, present, and reading one
  // pixel back, which waits until the software WebGL has really drawn the frame.
  await drive("frames 240");
  const costs = await page.evaluate((n) => {
    const gl = Module.ctx;
    const pixel = new Uint8Array(4);
    const out = [];
    for (let i = 0; i < n; i++) {
      const t = performance.now();
      window.lookabout.drive("frames 1");
      gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
      out.push(performance.now() - t);
    }
    return out;
  }, frames);
  // And the page's own pace, animation frame to animation frame over five seconds, once what
  // the stepped frames left queued is drawn.
  await page.waitForTimeout(3000);
  const intervals = await page.evaluate(() => new Promise((resolve) => {
    const out = [];
    let last = performance.now();
    const end = last + 5000;
    const tick = (now) => {
      out.push(now - last);
      last = now;
      if (now < end) requestAnimationFrame(tick); else resolve(out);
    };
    requestAnimationFrame(tick);
  }));
  const heap = await page.evaluate(() => (performance.memory ? performance.memory.usedJSHeapSize : 0));
  const wasm = await page.evaluate(() => (Module.HEAPU8 ? Module.HEAPU8.length : 0));
  console.log(JSON.stringify({
    program: "chromium", level: 1, frames,
    first_frame_ms: Math.round(firstFrame),
    level_entry_ms: Math.round(entered - tapped),
    level_fetch: fetch,
    frame_median_ms: Number(median(costs).toFixed(2)),
    frame_p99_ms: Number(p99(costs).toFixed(2)),
    animation_frame_median_ms: Number(median(intervals.slice(1)).toFixed(2)),
    wasm_memory_mib: Number((wasm / 1048576).toFixed(1)),
    js_heap_mib: Number((heap / 1048576).toFixed(1)),
  }));
  await context.close();
} finally {
  await browser.close();
  await server.close();
}
