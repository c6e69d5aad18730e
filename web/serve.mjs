// Lookabout's own static server for the built site, on loopback: what scripts/web serves and
// the browser tests play against. It sends what a host should send (README, "Serving the
// browser build"): the brotli or gzip file made at build time when the browser takes it, the
// right types (application/wasm lets the browser compile while it downloads), and cache
// headers: content-hashed names are kept for a year, everything else is revalidated.
//
//   node web/serve.mjs [--port 8080] [--root build/web/site]
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".json": "application/json",
  ".webmanifest": "application/manifest+json", ".png": "image/png", ".jpg": "image/jpeg",
  ".txt": "text/plain; charset=utf-8", ".csv": "text/csv; charset=utf-8", ".ogg": "audio/ogg", ".otf": "font/otf",
  ".ttc": "font/collection", ".svg": "image/svg+xml", ".css": "text/css; charset=utf-8",
};
// lookabout.0123456789ab.wasm, data/ui/lock.0123456789ab.png: the name changes with the bytes.
const HASHED = /\.[0-9a-f]{12}\.[a-z0-9]+$/;

// The encodings the request accepts, in our order of preference.
function encodings(header) {
  const accepted = new Set();
  for (const part of String(header || "").split(",")) {
    const [name, ...params] = part.trim().toLowerCase().split(";");
    const q = params.map((p) => p.trim()).find((p) => p.startsWith("q="));
    if (name && !(q && Number(q.slice(2)) === 0)) accepted.add(name);
  }
  return [["br", ".br"], ["gzip", ".gz"]].filter(([name]) => accepted.has(name) || accepted.has("*"));
}

export function headersFor(file, size, mtime) {
  const headers = {
    "Content-Type": types[path.extname(file)] || "application/octet-stream",
    "Content-Length": size,
    "Cache-Control": HASHED.test(path.basename(file)) ? "public, max-age=31536000, immutable" : "no-cache",
    "X-Content-Type-Options": "nosniff",
    "Vary": "Accept-Encoding",
    "ETag": `"${size.toString(16)}-${Math.floor(mtime).toString(16)}"`,
  };
  if (path.basename(file) === "sw.js") headers["Service-Worker-Allowed"] = "./";
  return headers;
}

// `options.delay(pathname)` (tests): milliseconds to hold a response back, a slow link's pace.
export function serveSite(root, port, options = {}) {
  const base = path.resolve(root);
  const server = http.createServer((req, res) => {
    const wait = options.delay ? options.delay(String(req.url)) : 0;
    if (wait > 0) setTimeout(() => answer(req, res), wait);
    else answer(req, res);
  });
  function answer(req, res) {
    let url;
    try {
      url = new URL(req.url, "http://localhost");
      url.pathname = decodeURIComponent(url.pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    const file = path.resolve(base, "." + url.pathname.replace(/\/$/, "/index.html"));
    if ((file !== base && !file.startsWith(base + path.sep)) || url.pathname.includes("\0")) {
      res.writeHead(403).end();
      return;
    }
    if (req.method !== "GET" && req.method !== "HEAD") {
      res.writeHead(405, { Allow: "GET, HEAD" }).end();
      return;
    }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404, { "Cache-Control": "no-cache" }).end();
        return;
      }
      let sent = file;
      let size = st.size;
      let encoding = null;
      for (const [name, ext] of encodings(req.headers["accept-encoding"])) {
        try {
          const packed = fs.statSync(file + ext);
          if (packed.isFile()) {
            sent = file + ext;
            size = packed.size;
            encoding = name;
            break;
          }
        } catch {
          // Not made for this file: the next encoding, or the file as it is.
        }
      }
      const headers = headersFor(file, size, st.mtimeMs);
      if (encoding) headers["Content-Encoding"] = encoding;
      if (req.headers["if-none-match"] === headers.ETag) {
        delete headers["Content-Length"];
        res.writeHead(304, headers).end();
        return;
      }
      res.writeHead(200, headers);
      if (req.method === "HEAD") {
        res.end();
        return;
      }
      fs.createReadStream(sent).pipe(res);
    });
  }
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => resolve({
      port: server.address().port,
      close: () => new Promise((done) => {
        server.close(done);
        server.closeAllConnections();
      }),
    }));
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const i = args.indexOf(name);
    return i >= 0 && args[i + 1] ? args[i + 1] : fallback;
  };
  const here = path.dirname(fileURLToPath(import.meta.url));
  const root = option("--root", path.join(here, "..", "build", "web", "site"));
  const port = Number(option("--port", "8080"));
  serveSite(root, port).then((s) => {
    console.log(`Lookabout in the browser: http://127.0.0.1:${s.port}/ (serving ${root})`);
  }, (e) => {
    console.error(`cannot serve on 127.0.0.1:${port}: ${e.message}`);
    process.exit(1);
  });
}
