// The built page in a real browser (the system's chromium, headless, WebGL 2 in software),
// served on 127.0.0.1 by a plain static server.
//
//   CROSSWAY_WEB_DIR   the built page (default: build/web)
//   CROSSWAY_NATIVE    the native program, for the seeded report (default: build/asan/src/crossway)
//   CROSSWAY_WEB_SHOTS a folder to write web-phone.png and web-desktop.png into (default: none)
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

import { captureShown, chromiumArgs, chromiumPath, openBrowser, openGame, report, ticks, waitTicks } from "./browser.mjs";
import { serve } from "./serve.mjs";

const root = resolve(fileURLToPath(import.meta.url), "../../..");
const pageDir = process.env.CROSSWAY_WEB_DIR || join(root, "build/web");
const native = process.env.CROSSWAY_NATIVE || join(root, "build/asan/src/crossway");
const shots = process.env.CROSSWAY_WEB_SHOTS;

let server, url;
before(async () => {
  server = await serve(pageDir);
  url = `http://127.0.0.1:${server.address().port}/`;
});
after(() => server.close());

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// Polls `read` until `done` says so; the cap only keeps a broken page from hanging the test.
async function until(read, done, what, tries = 400, ms = 100) {
  let v;
  for (let i = 0; i < tries; ++i) {
    v = await read();
    if (done(v)) return v;
    await sleep(ms);
  }
  assert.fail(`${what}: still ${JSON.stringify(v).slice(0, 300)}`);
}

// Opens the page and waits for the home screen (past the loading screen) and its first second.
// Offline: no advert comes over it.
async function openHome(context) {
  const game = await openGame(context, url + "?offline", { ticks: 1 });
  const home = await until(() => report(game.page), (r) => r.gameIsStarted === false, "no home screen");
  await waitTicks(game.page, home.frames + 60);
  return game;
}

// The canvas's pixels along one row or column: how many colours, and the first one.
async function line(page, { row, column }) {
  await captureShown(page);
  return page.evaluate(({ row, column }) => {
    const c = window.crosswayShown;
    const g = c.getContext("2d");
    const d = row !== undefined ? g.getImageData(0, Math.round(row * c.height), c.width, 1)
                                : g.getImageData(Math.round(column * c.width), 0, 1, c.height);
    const colours = new Set();
    for (let i = 0; i < d.data.length; i += 4)
      colours.add((d.data[i] << 16) | (d.data[i + 1] << 8) | d.data[i + 2]);
    return { colours: colours.size, first: (d.data[0] << 16) | (d.data[1] << 8) | d.data[2] };
  }, { row, column });
}

test("the page draws with WebGL 2 at the device's pixel density and logs no error", async () => {
  const { context } = await openBrowser({ viewport: { width: 390, height: 844 }, scale: 2, touch: true });
  try {
    const { page, errors } = await openGame(context, url, { ticks: 120 });
    const gl = await page.evaluate(() => {
      const c = document.getElementById("canvas");
      const ctx = c.getContext("webgl2");
      return { webgl2: ctx instanceof WebGL2RenderingContext, version: ctx && ctx.getParameter(ctx.VERSION),
               width: c.width, height: c.height };
    });
    assert.ok(gl.webgl2, `no WebGL 2 context: ${gl.version}`);
    assert.equal(gl.width, 780);
    assert.equal(gl.height, 1688);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("on a slow connection the loading bar follows the code's download as well as the fonts'", async () => {
  // About 3.8 MB, each file at 1.5 MB a second.
  const slow = await serve(pageDir, "127.0.0.1", 0, { bytesPerSecond: 1.5e6 });
  const { context } = await openBrowser({ viewport: { width: 390, height: 844 } });
  try {
    const page = context.pages()[0] || (await context.newPage());
    await page.addInitScript(() => {
      window.crosswayBar = [];
      new MutationObserver((changes) => {
        for (const c of changes)
          if (c.target.id === "fill")
            window.crosswayBar.push({ at: performance.now(), width: parseFloat(c.target.style.width) });
      }).observe(document, { subtree: true, attributes: true, attributeFilter: ["style"] });
    });
    await page.goto(`http://127.0.0.1:${slow.address().port}/?offline`);
    await waitTicks(page, 1, 120000);
    const { bar, codeArrived, hidden } = await page.evaluate(() => ({
      bar: window.crosswayBar,
      codeArrived: performance.getEntriesByType("resource")
                     .find((e) => e.name.endsWith("/crossway.wasm")).responseEnd,
      hidden: getComputedStyle(document.getElementById("loading")).display === "none",
    }));
    assert.ok(hidden, "the loading bar is still shown over the game");
    assert.ok(bar.length >= 5, `the bar moved ${bar.length} times`);
    for (let i = 1; i < bar.length; ++i) assert.ok(bar[i].width >= bar[i - 1].width, "the bar went back");
    assert.ok(bar.some((b) => b.width > 10 && b.width < 90), "the bar jumped from empty to full");
    // Full only once the code is all there (a frame's slack for the observer).
    const early = bar.filter((b) => b.width >= 99.9 && b.at < codeArrived - 50);
    assert.deepEqual(early, [], `full at ${early[0]?.at} ms, the code arrived at ${codeArrived} ms`);
    assert.equal(bar[bar.length - 1].width, 100);
  } finally {
    await context.close();
    slow.close();
  }
});

test("the frame keeps its shape: bars beside it in a wide viewport, above and below in a tall one", async () => {
  const cases = [
    { name: "desktop", viewport: { width: 1280, height: 720 }, bars: "column", touch: false },
    { name: "phone", viewport: { width: 390, height: 844 }, bars: "row", touch: true },
  ];
  for (const c of cases) {
    const { context } = await openBrowser({ viewport: c.viewport, touch: c.touch });
    try {
      const { page, errors } = await openHome(context);
      const edge = (at) => line(page, { [c.bars]: at });
      const [start, end, middle] = [await edge(0.01), await edge(0.99), await edge(0.5)];
      assert.equal(start.colours, 1, `${c.name}: the first bar is plain`);
      assert.equal(end.colours, 1, `${c.name}: the second bar is plain`);
      assert.equal(start.first, end.first, `${c.name}: both bars are the same colour`);
      assert.ok(middle.colours > 2, `${c.name}: the frame shows the game (${middle.colours} colours)`);
      // The other way there are no bars: the frame reaches both edges.
      const across = await line(page, { [c.bars === "row" ? "column" : "row"]: 0.5 });
      assert.ok(across.colours > 1, `${c.name}: the frame fills the other way`);
      if (shots) await page.screenshot({ path: join(shots, `web-${c.name}.png`), scale: "css" });
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  }
});

test("a touch on the home screen starts play, a touch releases a car, and Space does too", async () => {
  const { context } = await openBrowser({ viewport: { width: 390, height: 844 }, touch: true });
  try {
    const { page, errors } = await openHome(context);
    await page.touchscreen.tap(195, 380);
    await until(() => report(page), (r) => r.gameIsStarted, "play did not start");
    // The first car waits at its junction a moment before a tap can send it.
    await until(async () => { await page.touchscreen.tap(195, 500); return report(page); },
                (r) => r.carCountInverse >= 1, "no car released by a touch", 60, 250);
    const released = (await report(page)).carCountInverse;
    await until(async () => { await page.keyboard.press("Space"); return report(page); },
                (r) => r.carCountInverse > released || r.isGameOver, "no car released by Space", 60, 250);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("sound starts at the first touch, as browsers allow, with no backlog from before it", async () => {
  const { context } = await openBrowser({ viewport: { width: 390, height: 844 }, touch: true });
  try {
    const { page, errors } = await openHome(context);
    // Headless chromium lets any page play: the test holds the sound back as a phone's
    // browser does until the first gesture, for a second of play.
    await page.evaluate(() => Promise.all(Object.values(AL.contexts).map((c) => c.audioCtx.suspend())));
    await sleep(1000);
    // emscripten's OpenAL keeps its contexts and each source's queued buffers in AL.
    const sound = () => page.evaluate(() => Object.values(AL.contexts).map((c) => ({
      state: c.audioCtx.state,
      queued: Math.max(0, ...Object.values(c.sources).map((s) => s.bufQueue.length)),
    }))[0]);
    const before = await sound();
    assert.equal(before.state, "suspended");
    assert.ok(before.queued < 30, `${before.queued} buffers piled up before the touch`);
    await page.touchscreen.tap(195, 300);
    const after = await until(sound, (s) => s.state === "running", "no sound after a touch");
    // A tick's buffer each: a few tenths of a second at most, whatever piled up before.
    assert.ok(after.queued < 30, `${after.queued} buffers queued`);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("a hidden tab runs no tick, and plays on when shown again", async () => {
  const { context } = await openBrowser({ viewport: { width: 540, height: 960 } });
  try {
    const { page, errors } = await openGame(context, url, { ticks: 60 });
    // Headless chromium never hides a page itself: the test tells it what a phone's app
    // switch tells a real one.
    const setHidden = (hidden) => page.evaluate((hidden) => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => hidden });
      Object.defineProperty(document, "visibilityState", { configurable: true,
                                                           get: () => (hidden ? "hidden" : "visible") });
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
    await setHidden(true);
    await sleep(200);
    const hiddenAt = await ticks(page);
    await sleep(1000);
    assert.equal(await ticks(page), hiddenAt, "ticks ran while hidden");
    await setHidden(false);
    await waitTicks(page, hiddenAt + 30);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

// A browser of our own process, so the test can kill it as a phone's system kills an app.
async function launchKillable(profile) {
  const args = [...chromiumArgs, "--headless=new", `--user-data-dir=${profile}`,
                "--remote-debugging-port=0", "--window-size=540,960", "about:blank"];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const proc = spawn(chromiumPath(), args, { stdio: ["ignore", "ignore", "pipe"], detached: true });
  const ws = await new Promise((ok, fail) => {
    let text = "";
    proc.stderr.on("data", (d) => {
      text += d;
      const m = /DevTools listening on (ws:\S+)/.exec(text);
      if (m) ok(m[1]);
    });
    proc.on("exit", () => fail(new Error(`chromium ended: ${text.slice(-500)}`)));
  });
  const browser = await chromium.connectOverCDP(ws);
  const context = browser.contexts()[0];
  const page = context.pages()[0] || (await context.newPage());
  await page.setViewportSize({ width: 540, height: 960 });
  return { proc, browser, page };
}

function kill(proc) {
  return new Promise((ok) => {
    proc.on("exit", ok);
    process.kill(-proc.pid, "SIGKILL");
  });
}

test("progress survives a reload, and a browser killed right after a payout was saved", async () => {
  const profile = mkdtempSync(join(tmpdir(), "crossway-profile-"));
  try {
    let { proc, browser, page } = await launchKillable(profile);
    // The bot plays the first level; its payout is saved when the level-end's dollars are
    // claimed, and the page writes the save out at the end of that frame.
    await page.goto(url + "?autoplay&offline&seed=3");
    await waitTicks(page, 1);
    const paid = await until(() => report(page), (r) => r.money > 0, "no payout", 900, 100);
    // Killed the moment everything the game has saved is in the browser's storage.
    await until(() => page.evaluate(() => Module.crosswaySaving()), (saving) => !saving,
                "the save was never written", 500, 5);
    await kill(proc);

    ({ proc, browser, page } = await launchKillable(profile));
    await page.goto(url);
    await waitTicks(page, 5);
    const reopened = await report(page);
    assert.ok(reopened.money >= paid.money, `after the kill: ${reopened.money} of ${paid.money}`);
    await page.reload();
    await waitTicks(page, 5);
    assert.equal((await report(page)).money, reopened.money, "after a reload");
    await browser.close();
    await kill(proc).catch(() => {});
  } finally {
    rmSync(profile, { recursive: true, force: true });
  }
});

test("a seeded run by the bot reports in the page exactly what it reports natively", async () => {
  const options = ["--autoplay", "--offline", "--seed", "7", "--levels", "1", "--report",
                   "--ad-viewer", "watch"];
  const data = mkdtempSync(join(tmpdir(), "crossway-native-"));
  let nativeReport;
  try {
    const out = execFileSync(native, ["--headless", "--window-size", "540x960", "--data-dir", data,
                                      ...options], { encoding: "utf8" });
    nativeReport = out.trim().split("\n").pop();
  } finally {
    rmSync(data, { recursive: true, force: true });
  }
  const { context } = await openBrowser({ viewport: { width: 540, height: 960 } });
  try {
    const page = context.pages()[0];
    const lines = [];
    page.on("console", (m) => lines.push(m.text()));
    await page.goto(url + "?autoplay&offline&seed=7&levels=1&report&ad-viewer=watch");
    const code = await page.evaluate(() => new Promise((ok) => {
      const wait = () => (typeof Module !== "undefined" && Module.calledRun ? (Module.crosswayOver = ok)
                                                                           : setTimeout(wait, 20));
      wait();
    }));
    assert.equal(code, 0);
    const pageReport = lines.filter((l) => l.startsWith("{")).pop();
    assert.equal(pageReport, nativeReport);
  } finally {
    await context.close();
  }
});

test("after one visit the page opens and plays with no network, its adverts offline", async () => {
  // A server of its own, so the network can be cut for real.
  const own = await serve(pageDir);
  const at = `http://127.0.0.1:${own.address().port}/`;
  const { context } = await openBrowser({ viewport: { width: 540, height: 960 } });
  try {
    const { page, errors } = await openGame(context, at, { ticks: 30 });
    const manifest = await page.evaluate(async () => (await fetch("manifest.webmanifest")).json());
    assert.equal(manifest.orientation, "portrait");
    assert.equal(manifest.display, "fullscreen");
    assert.ok(manifest.icons.some((i) => i.sizes === "512x512"));
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      while (!navigator.serviceWorker.controller) await new Promise((ok) => setTimeout(ok, 50));
    });
    await new Promise((ok) => own.close(ok));
    own.closeAllConnections?.();
    await context.setOffline(true);
    await page.reload();
    await waitTicks(page, 300);
    const r = await report(page);
    assert.deepEqual(r.adRequests, { interstitial: 0, rewarded: 0, appOpen: 0, banner: 0 });
    assert.deepEqual(errors.filter((e) => !/ERR_INTERNET_DISCONNECTED|Failed to load resource/.test(e)), []);
  } finally {
    await context.close();
    own.close();
  }
});

// Pixels of the page's frame that differ from the native picture of the same tick by more than
// a few levels in a channel: the two draw with different software rasterizers.
const kLevels = 24, kMostDiffering = 0.01;

test("a fixed frame in the page matches the native picture of the same run", async () => {
  const tick = 240;
  const dir = mkdtempSync(join(tmpdir(), "crossway-shot-"));
  let png;
  try {
    execFileSync(native, ["--headless", "--offline", "--seed", "1", "--frames", String(tick),
                          "--window-size", "540x960", "--screenshot", join(dir, "native.png"),
                          "--data-dir", join(dir, "data")], { stdio: "ignore" });
    png = readFileSync(join(dir, "native.png")).toString("base64");
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
  const { context } = await openBrowser({ viewport: { width: 540, height: 960 } });
  try {
    const page = context.pages()[0];
    await page.goto(url + `?offline&seed=1&frames=${tick}`);
    const code = await page.evaluate(() => new Promise((ok) => {
      const wait = () => (typeof Module !== "undefined" && Module.calledRun ? (Module.crosswayOver = ok)
                                                                           : setTimeout(wait, 20));
      wait();
    }));
    assert.equal(code, 0);
    await captureShown(page);
    const diff = await page.evaluate(async ({ png, levels }) => {
      const img = new Image();
      img.src = "data:image/png;base64," + png;
      await img.decode();
      const c = window.crosswayShown;
      const read = (source, w, h) => {
        const t = document.createElement("canvas");
        t.width = w;
        t.height = h;
        const g = t.getContext("2d");
        g.drawImage(source, 0, 0);
        return g.getImageData(0, 0, w, h).data;
      };
      if (img.width !== c.width || img.height !== c.height)
        return { size: `${c.width}x${c.height} against ${img.width}x${img.height}` };
      const a = read(c, c.width, c.height), b = read(img, img.width, img.height);
      let differing = 0;
      for (let i = 0; i < a.length; i += 4)
        if (Math.abs(a[i] - b[i]) > levels || Math.abs(a[i + 1] - b[i + 1]) > levels ||
            Math.abs(a[i + 2] - b[i + 2]) > levels) ++differing;
      return { share: differing / (a.length / 4) };
    }, { png, levels: kLevels });
    assert.equal(diff.size, undefined, diff.size);
    console.log(`# the page's frame ${tick}: ${(100 * diff.share).toFixed(3)} % of pixels differ from native by more than ${kLevels} levels`);
    assert.ok(diff.share < kMostDiffering, `${(100 * diff.share).toFixed(2)} % of pixels differ`);
  } finally {
    await context.close();
  }
});

test("the settings' links open in a new tab, and turning vibration on vibrates the phone", async () => {
  const { context } = await openBrowser({ viewport: { width: 390, height: 844 }, touch: true });
  try {
    // Nothing leaves this machine: addresses elsewhere are noted and refused.
    const outside = [];
    await context.route((u) => u.hostname !== "127.0.0.1",
                        (route) => { outside.push(route.request().url()); route.abort(); });
    await context.addInitScript(() => {
      window.vibrated = [];
      navigator.vibrate = (ms) => { window.vibrated.push(ms); return true; };
    });
    const tabs = [];
    context.on("page", (p) => tabs.push(p));
    const { page, errors } = await openHome(context);
    const tapAndWait = async (x, y) => { await page.touchscreen.tap(x, y); await sleep(600); };
    await tapAndWait(47, 115);  // the settings
    await tapAndWait(285, 375);  // vibration off
    await tapAndWait(285, 375);  // and on again: a buzz to show it
    assert.deepEqual(await page.evaluate(() => window.vibrated), [20]);
    await tapAndWait(119, 645);  // the privacy policy
    await until(async () => outside, (o) => o.length > 0, "no address opened", 50, 100);
    assert.equal(tabs.length, 1, "one new tab");
    assert.ok(outside.every((u) => u === "https://crossway-game.example/privacy"), outside.join());
    // The game's own tab plays on.
    const at = (await report(page)).frames;
    await waitTicks(page, at + 10);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("a swipe across the garage turns to its next page of cars", async () => {
  const { context } = await openBrowser({ viewport: { width: 390, height: 844 }, touch: true });
  try {
    const { page, errors } = await openHome(context);
    // The share of yellow in the first slot's square: the slot of the car in use is yellow.
    const firstSlotYellow = async () => {
      await captureShown(page);
      return page.evaluate(() => {
        const d = window.crosswayShown.getContext("2d").getImageData(32, 403, 94, 60).data;
        let yellow = 0;
        for (let i = 0; i < d.length; i += 4)
          if (d[i] > 200 && d[i + 1] > 150 && d[i + 2] < 100) ++yellow;
        return yellow / (d.length / 4);
      });
    };
    await page.touchscreen.tap(83, 650);  // the garage
    // The first page's first slot holds the car in use.
    await until(firstSlotYellow, (share) => share > 0.3, "no garage with its first car");
    const cdp = await context.newCDPSession(page);
    const at = (x) => [{ x, y: 450, id: 1 }];
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: at(300) });
    for (let i = 1; i <= 10; ++i) {
      await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: at(300 - 22 * i) });
      await sleep(30);
    }
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await until(firstSlotYellow, (share) => share < 0.05, "the page did not turn");
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});
