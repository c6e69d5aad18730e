// What every browser benchmark starts from: Chromium through the playwright-core the browser
// tests pin (installed by scripts/setup), the server the site is played from, the built site
// (LOOKABOUT_SITE, else build/web/site) and the "--name value" options of the command line.
import { createRequire } from "node:module";

export { serveSite } from "../../web/serve.mjs";

export const { chromium } = createRequire(new URL("../../web/tests/package.json", import.meta.url))(
  "playwright-core");

export const site =
  process.env.LOOKABOUT_SITE || new URL("../../build/web/site", import.meta.url).pathname;

export const args = process.argv.slice(2);

// The value after --name on the command line, else fallback.
export const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
