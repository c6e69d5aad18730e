// A tapped level on a phone's mobile link: the phone profile (844x390 CSS px at 3x, touch) under
// DevTools' throttling (4x CPU, 150 ms there and back, 1.6 Mbit/s down), from a cold cache.
// From the tap on level 1's entry (as soon as the list can be tapped, while its previews still
// stream) to the level scene, beside the floor of the same run: the second of fade plus the
// level's own files fetched alone on the same link. Prints one JSON line.
//
//   node bench/web/tapped_level.mjs   (LOOKABOUT_SITE, LOOKABOUT_WEB_PORT as for the tests;
//                                     CPU_SLOWDOWN=1 for an unthrottled CPU)
import { launchChromium, phoneContext, serveSite, site } from "./bench_page.mjs";

const port = Number(process.env.LOOKABOUT_WEB_PORT || 8080);
const cpu = Number(process.env.CPU_SLOWDOWN || 4);
const link = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 };

const server = await serveSite(site, port);
const browser = await launchChromium();
try {
  // No service worker: its own fetches are not under the page's throttling, so a level it
  // fetched would come at full speed (and it would fetch the shell beside the level).
  const context = await phoneContext(browser, { serviceWorkers: "block" });
  const page = await context.newPage();
  const open = { count: 0, last: Date.now() };
  page.on("request", () => { open.count++; open.last = Date.now(); });
  for (const event of ["requestfinished", "requestfailed"])
    page.on(event, () => { open.count--; open.last = Date.now(); });
  await page.addInitScript(() => performance.setResourceTimingBufferSize(5000));
  const cdp = await context.newCDPSession(page);
  await cdp.send("Network.enable");
  await cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
  const running = page.waitForEvent("console", { predicate: (m) => m.text() === "lookabout: running",
                                                 timeout: 300000 });
  await page.goto(`http://127.0.0.1:${port}/?driver=1&lang=en&seed=1`);
  await running;
  const drive = async (line) => JSON.parse(await page.evaluate((l) => window.lookabout.drive(l), line));
  const until = async (what) => {
    for (let i = 0; i < 20000; i++) {
      if (await what()) return;
      await page.waitForTimeout(5);
    }
    throw new Error("timed out");
  };
  await until(async () => (await drive("find button_play")).objects.length > 0);
  // The start arrived unthrottled; the list and the level come over the phone's link.
  await cdp.send("Network.emulateNetworkConditions", link);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: cpu });
  await drive("tap button_play");
  let tapped = 0;
  await until(async () => {
    const ok = (await drive("tap level_item_1")).ok;
    if (ok) tapped = await page.evaluate(() => performance.now());
    return ok;
  });
  await until(async () => (await drive("scene")).scene === "level");
  const entered = await page.evaluate(() => performance.now());
  const previewsBefore = await page.evaluate((t) => performance.getEntriesByType("resource")
    .filter((e) => /\/preview\./.test(e.name) && e.responseEnd <= t).length, entered);
  const files = await page.evaluate(() => performance.getEntriesByType("resource")
    .filter((e) => /\/levels\/1\/(?!preview)/.test(e.name)).map((e) => new URL(e.name).pathname));

  // The floor: the same files fetched alone, at once, on the same link, once the list's
  // previews have all come (they would share the link with it).
  const limit = Date.now() + 120000;
  while ((open.count > 0 || Date.now() - open.last < 1000) && Date.now() < limit) await page.waitForTimeout(100);
  const floor = await page.evaluate(async (paths) => {
    const t = performance.now();
    await Promise.all(paths.map((p) => fetch(p + "?alone", { cache: "no-store" }).then((r) => r.arrayBuffer())));
    return performance.now() - t;
  }, files);
  const tapToLevel = entered - tapped;
  console.log(JSON.stringify({
    bench: "tapped_level", profile: `844x390@3, ${cpu}x CPU, 150 ms, 1.6 Mbit/s`,
    tap_to_level_ms: Math.round(tapToLevel), level_files: files.length,
    own_transfer_ms: Math.round(floor), fade_ms: 1000,
    over_fade_and_transfer_ms: Math.round(tapToLevel - 1000 - floor),
    ratio_to_floor: Number((tapToLevel / (1000 + floor)).toFixed(2)),
    previews_done_by_then: previewsBefore,
  }));
  await context.close();
} finally {
  await browser.close();
  await server.close();
}
