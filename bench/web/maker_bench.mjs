// The maker in Debian's Chromium on the phone profile (844x390 at 3x, touch): from a 12-megapixel
// photo picked in the device's picker to the first tap in the level made of it, in the page's
// own time (the player's fixed waits, the 1 s fade and the level's intro, included), beside the
// floor: from a tap on level 1's entry in the list to its first tap. Prints one JSON line.
//
//   node bench/web/maker_bench.mjs      (after the web build; LOOKABOUT_WEB_PORT picks the port)
import { execFileSync } from "node:child_process";
import path from "node:path";
import { launchChromium, phoneContext, serveSite, site } from "./bench_page.mjs";

const port = Number(process.env.LOOKABOUT_WEB_PORT || 8080);

const work = execFileSync("mktemp", ["-d"]).toString().trim();
const photo = path.join(work, "photo.jpg");
execFileSync("convert", ["-seed", "7", "-size", "1008x756", "plasma:fractal", "-resize", "4032x3024!",
                         "-quality", "90", photo]);

const server = await serveSite(site, port);
const browser = await launchChromium();
try {
  const context = await phoneContext(browser);
  const page = await context.newPage();
  const running = page.waitForEvent("console", { predicate: (m) => m.text() === "lookabout: running",
                                                 timeout: 120000 });
  await page.goto(`http://127.0.0.1:${port}/?driver=1&lang=en&seed=1`);
  await running;
  const drive = async (line) => JSON.parse(await page.evaluate((l) => window.lookabout.drive(l), line) || "null");
  const until = async (what) => {
    for (let i = 0; i < 20000; i++) {
      if (await what()) return;
      await page.waitForTimeout(5);
    }
    throw new Error("never happened");
  };
  const active = async (name) => (await drive("find " + name)).objects.includes(name);
  const ratio = await page.evaluate(() => document.getElementById("canvas").width / document.getElementById("canvas").clientWidth);
  const touch = async (name) => {
    const at = (await drive("locate " + name)).at;
    await page.touchscreen.tap(at[0] / ratio, at[1] / ratio);
  };
  const firstTap = async () => {
    await until(async () => (await drive("find item_1_")).objects.length > 0);
    await touch((await drive("find item_1_")).objects[0]);
  };

  // The floor: level 1 from its entry in the list.
  await drive("scene select_level");
  await until(() => active("level_item_1"));
  let t0 = await page.evaluate(() => performance.now());
  await touch("level_item_1");
  await until(async () => (await drive("scene")).scene === "level");
  await firstTap();
  const floor = (await page.evaluate(() => performance.now())) - t0;

  await drive("scene make_level");
  await until(() => active("maker_choose"));
  const chooser = page.waitForEvent("filechooser");
  await touch("maker_choose");
  t0 = await page.evaluate(() => performance.now());
  await (await chooser).setFiles(photo);
  await until(() => active("maker_use_photo"));
  const shown = (await page.evaluate(() => performance.now())) - t0;
  await touch("maker_use_photo");
  await until(() => active("maker_play"));
  const frame = (await drive("locate maker_frame")).at;
  const k = (await page.evaluate(() => document.getElementById("canvas").height)) / 1080;
  let n = 0;
  for (const row of [250, -250])
    for (let col = -400; col <= 600; col += 200) {
      const a = [frame[0] + (col - 50) * k, frame[1] - (row + 50) * k];
      const b = [frame[0] + (col + 50) * k, frame[1] - (row - 50) * k];
      await drive(`drag ${a[0]} ${a[1]} ${b[0]} ${b[1]} 6`);
      await page.locator("#lookabout-name").fill("thing " + ++n);
    }
  await touch("maker_play");
  await until(async () => (await drive("scene")).scene === "level");
  await firstTap();
  const total = (await page.evaluate(() => performance.now())) - t0;
  console.log(JSON.stringify({
    photo_shown_ms: Math.round(shown), photo_to_first_tap_ms: Math.round(total),
    floor_entry_to_first_tap_ms: Math.round(floor), ratio_to_floor: +(total / floor).toFixed(2),
    note: "page time; the photo's way includes marking twelve boxes through the driver",
  }));
} finally {
  await browser.close();
  await server.close();
}
