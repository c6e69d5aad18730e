// How far the browser's own JPEG decoder (createImageBitmap in a worker, read back from an
// OffscreenCanvas, as the browser build decodes its pictures) lands from the picture library's
// decoders on the pack's JPEGs: stb_image (what the browser build decoded with on its main
// thread before) and libjpeg (the native build's). Per channel of every pixel: the largest
// difference, the mean absolute difference and the share of channels that differ at all.
//
//   node bench/web/jpeg_pixels.mjs [--pack DIR] [--limit N]
//
// Needs the dev pack (build/dev/data), gcc with Debian's SDL2_image, and emcc with the browser
// build's libraries (scripts/web-deps). Prints one JSON line per kind of picture and in all.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { launchChromium, option } from "./bench_page.mjs";

const root = new URL("../..", import.meta.url).pathname;
const pack = option("--pack", path.join(root, "build/dev/data"));
const limit = Number(option("--limit", 0));
const work = fs.mkdtempSync(path.join(os.tmpdir(), "jpeg-pixels-"));

// The same small program built twice: against libjpeg natively, against stb_image for the web.
const source = path.join(root, "bench/web/jpeg_pixels.c");
const native = path.join(work, "libjpeg");
execFileSync("sh", ["-c", `gcc -O2 ${source} $(pkg-config --cflags --libs SDL2_image) -o ${native}`]);
const prefix = execFileSync(path.join(root, "scripts/web-deps"), ["--prefix"]).toString().trim();
const web = path.join(work, "stb.js");
execFileSync("emcc", ["-O2", source, `-I${prefix}/include`, `-L${prefix}/lib`, "-lSDL2_image", "-lSDL2",
  "-sUSE_SDL=0", "-sENVIRONMENT=node", "-sNODERAWFS=1", "-sSINGLE_FILE=1", "-sALLOW_MEMORY_GROWTH=1",
  "-o", web], { env: { ...process.env, NODE_PATH: "/usr/share/nodejs" }, stdio: ["ignore", "ignore", "inherit"] });

let files = [path.join(pack, "ui/menu_background.jpg")];
for (const level of fs.readdirSync(path.join(pack, "levels")).sort((a, b) => a - b))
  for (const name of ["background.jpg", "preview.jpg"]) files.push(path.join(pack, "levels", level, name));
files = files.filter((f) => fs.existsSync(f));
if (limit > 0) files = files.slice(0, limit);
const kind = (f) => (f.includes("/ui/") ? "menu" : path.basename(f, ".jpg"));

// Both decoders' pixels, written beside each other, a batch of files per run.
for (const [decoder, run] of [["libjpeg", (a) => execFileSync(native, a)],
                              ["stb", (a) => execFileSync("node", [web, ...a])]]) {
  for (let i = 0; i < files.length; i += 40) {
    const args = [];
    for (let j = i; j < Math.min(files.length, i + 40); j++) args.push(files[j], path.join(work, `${decoder}-${j}.rgb`));
    run(args);
  }
}

const browser = await launchChromium();
const totals = {};
try {
  const page = await browser.newPage();
  const origin = "http://pixels.test";
  await page.route(`${origin}/**`, (route) => {
    const url = new URL(route.request().url());
    if (url.pathname === "/") return route.fulfill({ contentType: "text/html", body: "<!doctype html>" });
    const [, what, index] = url.pathname.split("/");
    const file = what === "jpeg" ? files[Number(index)] : path.join(work, `${what}-${index}.rgb`);
    return route.fulfill({ contentType: "application/octet-stream", body: fs.readFileSync(file) });
  });
  await page.goto(origin + "/");
  for (let i = 0; i < files.length; i++) {
    const figure = await page.evaluate(async (index) => {
      // The decoding exactly as the game's worker does it.
      const program = function () {
        self.onmessage = async (event) => {
          const bitmap = await createImageBitmap(new Blob([event.data], { type: "image/jpeg" }),
                                                 { colorSpaceConversion: "none", premultiplyAlpha: "none" });
          const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
          const context = canvas.getContext("2d", { willReadFrequently: true });
          context.globalCompositeOperation = "copy";
          context.drawImage(bitmap, 0, 0);
          const pixels = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
          self.postMessage({ width: bitmap.width, height: bitmap.height, pixels: pixels.buffer }, [pixels.buffer]);
        };
      };
      window.decoder = window.decoder || new Worker(URL.createObjectURL(
        new Blob(["(" + program.toString() + ")();"], { type: "text/javascript" })));
      const bytes = await (await fetch(`/jpeg/${index}`)).arrayBuffer();
      const decoded = await new Promise((resolve) => {
        window.decoder.onmessage = (e) => resolve(e.data);
        window.decoder.postMessage(bytes, [bytes]);
      });
      const rgba = new Uint8Array(decoded.pixels);
      const out = { width: decoded.width, height: decoded.height };
      for (const other of ["stb", "libjpeg"]) {
        const rgb = new Uint8Array(await (await fetch(`/${other}/${index}`)).arrayBuffer());
        let largest = 0, sum = 0, differ = 0;
        for (let p = 0, q = 0; q < rgb.length; p += 4, q += 3) {
          for (let c = 0; c < 3; c++) {
            const d = Math.abs(rgba[p + c] - rgb[q + c]);
            if (d > largest) largest = d;
            sum += d;
            if (d) differ++;
          }
        }
        out[other] = { sameSize: rgb.length === decoded.width * decoded.height * 3, largest, sum, differ, channels: rgb.length };
      }
      return out;
    }, i);
    for (const group of [kind(files[i]), "all"]) {
      const t = (totals[group] = totals[group] || { pictures: 0 });
      t.pictures++;
      for (const other of ["stb", "libjpeg"]) {
        const f = figure[other];
        if (!f.sameSize) throw new Error(`${files[i]}: the browser's picture is not the size ${other}'s is`);
        const o = (t[other] = t[other] || { largest: 0, sum: 0, differ: 0, channels: 0 });
        o.largest = Math.max(o.largest, f.largest);
        o.sum += f.sum;
        o.differ += f.differ;
        o.channels += f.channels;
      }
    }
  }
} finally {
  await browser.close();
  fs.rmSync(work, { recursive: true, force: true });
}
for (const [group, t] of Object.entries(totals)) {
  const row = { date: new Date().toISOString(), machine: `${os.cpus().length}x ${os.cpus()[0].model}`,
                program: "chromium " + browser.version(), pictures: group, count: t.pictures };
  for (const other of ["stb", "libjpeg"]) {
    const o = t[other];
    row[`vs_${other}`] = { largest: o.largest, mean: Number((o.sum / o.channels).toFixed(4)),
                           differing_share: Number((o.differ / o.channels).toFixed(4)) };
  }
  console.log(JSON.stringify(row));
}
