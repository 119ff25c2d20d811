// The system's chromium, headless, drawing WebGL 2 in software, driven by playwright-core.
import { chromium } from "playwright-core";

export { chromium };
import { execFileSync } from "node:child_process";
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

export function chromiumPath() {
  if (process.env.CROSSWAY_CHROMIUM) return process.env.CROSSWAY_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {}
  }
  throw new Error("no chromium on the PATH (or set CROSSWAY_CHROMIUM)");
}

// WebGL 2 in software: plain --use-gl=swiftshader gives no WebGL 2 context.
export const chromiumArgs = [
  "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
  "--disable-background-networking", "--disable-component-update", "--disable-sync",
  "--no-first-run", "--disable-quic",
];

/// A browser with a profile of its own (kept in `profile` when given, for reopening).
export async function openBrowser({ profile, viewport = { width: 390, height: 844 }, scale = 1,
                                    touch = false } = {}) {
  const dir = profile || mkdtempSync(join(tmpdir(), "crossway-profile-"));
  const context = await chromium.launchPersistentContext(dir, {
    executablePath: chromiumPath(),
    headless: true,
    args: chromiumArgs,
    viewport,
    deviceScaleFactor: scale,
    hasTouch: touch,
    isMobile: touch,
  });
  return { context, profile: dir };
}

/// Opens the page and waits until the game has run `ticks` ticks; collects console errors.
export async function openGame(context, url, { ticks = 30 } = {}) {
  const page = context.pages()[0] || (await context.newPage());
  const errors = [];
  page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(url);
  await waitTicks(page, ticks);
  return { page, errors };
}

export async function ticks(page) {
  return page.evaluate(() => (typeof Module !== "undefined" && Module.calledRun
                               ? Module._crossway_ticks() : 0));
}

export async function waitTicks(page, n, timeout = 60000) {
  await page.waitForFunction((n) => typeof Module !== "undefined" && Module.calledRun &&
                                    Module._crossway_ticks() >= n, n, { timeout, polling: 50 });
}

export async function report(page) {
  return JSON.parse(await page.evaluate(() => UTF8ToString(Module._crossway_report())));
}

/// The canvas as the browser shows it, put in the page as `window.crosswayShown` (a 2D canvas of
/// the same size): the game does not keep its drawing buffer (phones pay a copy a frame for
/// that), so the page cannot read its WebGL canvas back once a frame is shown.
export async function captureShown(page) {
  const png = (await page.locator("#canvas").screenshot({ scale: "device" })).toString("base64");
  await page.evaluate(async (png) => {
    const img = new Image();
    img.src = "data:image/png;base64," + png;
    await img.decode();
    const t = document.createElement("canvas");
    t.width = img.width;
    t.height = img.height;
    t.getContext("2d").drawImage(img, 0, 0);
    window.crosswayShown = t;
  }, png);
}
