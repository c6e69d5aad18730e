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

// Debian's Chromium (LOOKABOUT_CHROMIUM names another), headless. This machine has no GPU:
// WebGL is SwiftShader's, which Chromium takes only when asked for it, and then unsafely so.
export const chromiumPath = process.env.LOOKABOUT_CHROMIUM || "/usr/bin/chromium";
export const chromiumArgs = ["--no-sandbox", "--use-gl=angle", "--use-angle=swiftshader",
                             "--enable-unsafe-swiftshader"];

export function launchChromium(options = {}) {
  return chromium.launch({ ...options, executablePath: chromiumPath,
                           args: [...chromiumArgs, ...(options.args || [])] });
}

// The phone every browser figure is taken on: a landscape phone's 844x390 CSS px at pixel ratio
// 3, with touch. More context options (serviceWorkers: "block", ...) are added as they are given.
export const phone = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true,
                       hasTouch: true };

export function phoneContext(browser, options = {}) {
  return browser.newContext({ ...phone, ...options });
}
