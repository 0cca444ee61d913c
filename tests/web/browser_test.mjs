// The browser build in headless chromium, played with real touch events
// (the DevTools protocol's touch input): win the first chapter with the blue
// hand, take the payout, reload and find the progress and the coins kept,
// compare the picture with the desktop software renderer's, and the bad
// cases (no IndexedDB, a damaged save). Prints the page's figures (download
// size, time to the first frame, frame times during the drag).
//
//   node tests/web/browser_test.mjs   (after scripts/web and the desktop build)
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync, mkdirSync, existsSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import zlib from "node:zlib";
import { chromium } from "playwright-core";
import { serve } from "./serve.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
const webDir = process.env.LONGREACH_WEB_DIR || path.join(root, "build/web");
const desktop = process.env.LONGREACH_BINARY || path.join(root, "build/default/longreach");
const outDir = path.join(root, "build/web-test");
const browserPath = process.env.LONGREACH_CHROMIUM || "/usr/bin/chromium";

let passed = 0;
let failed = 0;
function check(ok, what, detail = "") {
  if (ok) {
    passed++;
    console.log(`ok - ${what}`);
  } else {
    failed++;
    console.log(`FAILED - ${what}${detail ? `: ${detail}` : ""}`);
  }
  return ok;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function waitFor(page, fn, arg, what, timeout = 15000) {
  try {
    return await (await page.waitForFunction(fn, arg, { timeout, polling: 50 })).jsonValue();
  } catch (e) {
    throw new Error(`timed out waiting for ${what}`);
  }
}

// The page's frames so far (0 before the first).
const frames = (page) => page.evaluate(() => (window.longreach.timing() || { frames: 0 }).frames);
const nextFrame = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
async function waitFrames(page, n) {
  const start = await frames(page);
  await waitFor(page, (target) => (window.longreach.timing() || { frames: 0 }).frames >= target, start + n,
    `${n} frames`);
}

// One finger (and, for a while, a second one that must change nothing) along
// the recorded winning path of a chapter, one touch event per drawn frame.
async function dragReplay(page, cdp, replay) {
  const events = replay.events;
  const down = events.find((e) => e.type === "down");
  const move = events.find((e) => e.type === "move");
  const up = events.find((e) => e.type === "up");
  const at = async (x, y) => {
    const p = await page.evaluate(([x, y]) => window.longreach.worldToPage(x, y), [x, y]);
    if (!p) throw new Error("the page has no camera yet");
    return p;
  };
  const first = (p) => ({ x: p.x, y: p.y, id: 1, radiusX: 4, radiusY: 4, force: 1 });
  // World points are turned into page points at the frame they are used, as the replay does.
  const start = await at(down.wx, down.wy);
  const stray = { x: start.x - 60, y: start.y - 220 };
  const t0 = await page.evaluate(() => window.longreach.timing().frames);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [first(start)] });
  await nextFrame(page);
  const steps = move.frames;
  for (let i = 1; i <= steps; i++) {
    const f = i / steps;
    const p = await at(down.wx + (move.to[0] - down.wx) * f, down.wy + (move.to[1] - down.wy) * f);
    const points = [first(p)];
    // A second finger lands half-way, wanders and lifts: the first keeps the hand.
    if (i >= steps / 2 && i < steps - 2)
      points.push({ x: stray.x + i * 7, y: stray.y + i * 5, id: 2, radiusX: 4, radiusY: 4, force: 1 });
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: points });
    await nextFrame(page);
  }
  // Held at the goal until the recorded release.
  const hold = Math.max(1, up.frame - (move.frame + steps));
  for (let i = 0; i < hold; i++) {
    const target = await at(move.to[0], move.to[1]);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [first(target)] });
    await nextFrame(page);
  }
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  const t1 = await page.evaluate(() => window.longreach.timing().frames);
  return { from: t0, to: t1 };
}

// From the splash to the home screen, then the play button, as a player does:
// the home screen's buttons slide in (with an overshoot), so the finger waits
// until the button stands still.
async function playFromHome(page, cdp) {
  await waitFor(page, () => {
    const r = window.longreach.report();
    return r && r.screen === "home";
  }, null, "the home screen", 30000);
  let play = null;
  for (let still = 0, last = null; still < 10; ) {
    await nextFrame(page);
    play = await page.evaluate(() => window.longreach.buttonOnPage("PlayButton"));
    still = play && last && Math.hypot(play.x - last.x, play.y - last.y) < 0.5 ? still + 1 : 0;
    last = play;
  }
  await tap(page, cdp, play);
  return await waitFor(page, () => {
    const r = window.longreach.report();
    return r && r.screen === "level" ? r : false;
  }, null, "the level after the play button");
}

// The level's end after a drag; on a timeout the report and the picture are kept.
async function levelEnd(page, what) {
  try {
    return await waitFor(page, () => {
      const r = window.longreach.report();
      return r && (r.isLevelComplete || r.isLevelFalse) ? r : false;
    }, null, what);
  } catch (e) {
    const r = await page.evaluate(() => window.longreach.report());
    await page.screenshot({ path: path.join(outDir, "lost-level.png") });
    throw new Error(`${e.message} (report ${JSON.stringify(r)}; picture in build/web-test/lost-level.png)`);
  }
}

async function tap(page, cdp, p) {
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: p.x, y: p.y, id: 3 }] });
  for (let i = 0; i < 4; i++) await nextFrame(page);
  await sleep(60);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}

function median(values) {
  if (!values.length) return NaN;
  const s = [...values].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
}

function watch(page, log) {
  page.on("console", (m) => log.push({ type: m.type(), text: m.text() }));
  page.on("pageerror", (e) => log.push({ type: "pageerror", text: String(e && e.stack ? e.stack : e) }));
}
const errorsIn = (log) => log.filter((l) => l.type === "pageerror");

// Compares two pictures loosely in the browser: both scaled down to 54 x 96
// cells; the mean channel difference and the share of cells within 48.
async function comparePictures(context, expectedPng, actualPng) {
  const page = await context.newPage();
  try {
    return await page.evaluate(
      async ([a, b]) => {
        const load = (src) =>
          new Promise((res, rej) => {
            const img = new Image();
            img.onload = () => res(img);
            img.onerror = rej;
            img.src = "data:image/png;base64," + src;
          });
        const cells = async (src) => {
          const img = await load(src);
          const c = document.createElement("canvas");
          c.width = 54;
          c.height = 96;
          const g = c.getContext("2d");
          g.imageSmoothingEnabled = true;
          g.imageSmoothingQuality = "high";
          g.drawImage(img, 0, 0, 54, 96);
          return { data: g.getImageData(0, 0, 54, 96).data, w: img.width, h: img.height };
        };
        const x = await cells(a);
        const y = await cells(b);
        let sum = 0;
        let within = 0;
        let lumSum = 0;
        let lumSq = 0;
        const n = 54 * 96;
        for (let i = 0; i < n; i++) {
          let worst = 0;
          for (let c = 0; c < 3; c++) {
            const d = Math.abs(x.data[i * 4 + c] - y.data[i * 4 + c]);
            sum += d;
            worst = Math.max(worst, d);
          }
          if (worst <= 48) within++;
          const lum = (y.data[i * 4] + y.data[i * 4 + 1] + y.data[i * 4 + 2]) / 3;
          lumSum += lum;
          lumSq += lum * lum;
        }
        const mean = lumSum / n;
        return {
          meanDiff: sum / (n * 3),
          within: within / n,
          actualSpread: Math.sqrt(Math.max(0, lumSq / n - mean * mean)),
          expectedSize: [x.w, x.h],
          actualSize: [y.w, y.h],
        };
      },
      [expectedPng.toString("base64"), actualPng.toString("base64")],
    );
  } finally {
    await page.close();
  }
}

function downloadSize() {
  const files = ["index.html", "index.js", "index.wasm", "index.data"];
  let raw = 0;
  let gz = 0;
  for (const f of files) {
    const bytes = readFileSync(path.join(webDir, f));
    raw += bytes.length;
    gz += zlib.gzipSync(bytes, { level: 9 }).length;
  }
  return { raw, gz };
}

async function main() {
  for (const f of ["index.html", "index.js", "index.wasm", "index.data"])
    if (!existsSync(path.join(webDir, f))) throw new Error(`${path.join(webDir, f)} is missing (run scripts/web)`);
  if (!existsSync(desktop)) throw new Error(`${desktop} is missing (run scripts/build)`);
  mkdirSync(outDir, { recursive: true });
  const replay = JSON.parse(readFileSync(path.join(root, "data/replays/chapter01_win.json"), "utf8"));

  const server = await serve(webDir);
  const base = `http://127.0.0.1:${server.address().port}`;
  const profile = mkdtempSync(path.join(os.tmpdir(), "longreach-chromium-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: browserPath,
    headless: true,
    args: [
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--no-first-run",
      "--disable-quic",
      "--enable-unsafe-swiftshader",
      "--use-angle=swiftshader",
    ],
    viewport: { width: 360, height: 640 },
    deviceScaleFactor: 3,
    hasTouch: true,
    isMobile: true,
  });
  const figures = {};
  try {
    const size = downloadSize();
    figures.downloadBytes = size.raw;
    figures.downloadGzipBytes = size.gz;

    // ---- a fresh page: no stored position yet, so play starts at chapter 1 ----
    const page = context.pages()[0] || (await context.newPage());
    const log = [];
    watch(page, log);
    const cdp = await context.newCDPSession(page);
    await page.goto(`${base}/`);
    await waitFor(page, () => window.longreach && window.longreach.timing() && window.longreach.timing().frames > 0,
      null, "the first frame", 30000);
    figures.firstFrameMs = await page.evaluate(() => window.longreach.timing().firstFrame);
    check(true, `the page drew its first frame (${figures.firstFrameMs.toFixed(0)} ms after navigation)`);
    const before = await playFromHome(page, cdp);
    check(before.levelText === "LEVEL 1" && before.realChap === 0,
      "the splash leads to the home screen, whose play button opens chapter 1", JSON.stringify(before));
    await waitFrames(page, replay.events[0].frame);
    const storage = await page.evaluate(() => window.longreach.storage());
    check(storage && storage.state === 1, "IndexedDB holds the save folder", JSON.stringify(storage));

    const canvas = await page.evaluate(() => {
      const c = document.getElementById("canvas");
      const r = c.getBoundingClientRect();
      return { w: c.width, h: c.height, cssW: r.width, cssH: r.height, top: r.top, left: r.left };
    });
    check(Math.abs(canvas.w / canvas.h - 9 / 16) < 0.01 && canvas.cssW === 360,
      `the canvas fills the portrait viewport at 9:16 (${canvas.w} x ${canvas.h} pixels)`, JSON.stringify(canvas));

    // Turned to landscape and back: the canvas follows, still 9:16, letterboxed in the middle.
    await page.setViewportSize({ width: 640, height: 360 });
    await waitFrames(page, 5);
    const turned = await page.evaluate(() => {
      const c = document.getElementById("canvas");
      const r = c.getBoundingClientRect();
      return { w: c.width, h: c.height, left: r.left, cssW: r.width, cssH: r.height };
    });
    await page.setViewportSize({ width: 360, height: 640 });
    await waitFrames(page, 5);
    check(Math.abs(turned.w / turned.h - 9 / 16) < 0.01 && Math.abs(turned.cssH - 360) < 1 &&
      Math.abs(turned.left - (640 - turned.cssW) / 2) < 1,
      "rotated to landscape, the canvas keeps 9:16 letterboxed in the middle", JSON.stringify(turned));

    const span = await dragReplay(page, cdp, replay);
    const won = await levelEnd(page, "the end of the level");
    check(won.isLevelComplete && !won.isLevelFalse, "dragging the blue hand along the winning path wins the level",
      JSON.stringify(won));
    const timing = await page.evaluate(() => window.longreach.timing());
    const work = [];
    const gaps = [];
    for (let i = span.from; i < span.to && i < timing.work.length; i++) {
      work.push(timing.work[i]);
      if (i > span.from) gaps.push(timing.starts[i] - timing.starts[i - 1]);
    }
    figures.dragFrames = work.length;
    figures.dragMedianFrameWorkMs = median(work);
    figures.dragMedianFrameIntervalMs = median(gaps);
    const still = await page.evaluate(() => {
      const menu = new MouseEvent("contextmenu", { bubbles: true, cancelable: true });
      document.getElementById("canvas").dispatchEvent(menu);
      return { scrollX: window.scrollX, scrollY: window.scrollY, zoom: window.visualViewport.scale,
        menuBlocked: menu.defaultPrevented };
    });
    check(still.scrollX === 0 && still.scrollY === 0 && still.zoom === 1 && still.menuBlocked,
      "the page neither scrolled nor zoomed during the drag, and opens no context menu", JSON.stringify(still));
    const audio = await page.evaluate(() => window.longreach.audio());
    check(audio === "running", "sound started with the first touch", audio);

    // The level-complete panel's plain payout: coins fly to the counter and are saved.
    const next = await waitFor(page, () => window.longreach.buttonOnPage("NextLevelButton"), null,
      "the level-complete panel's next button");
    await tap(page, cdp, next);
    // 2.5 s after the payout the next chapter opens; the coins have landed by then.
    const paid = await waitFor(page, () => {
      const r = window.longreach.report();
      return r && r.levelText === "LEVEL 2" ? r : false;
    }, null, "the payout and the next chapter");
    await waitFor(page, () => {
      const s = window.longreach.storage();
      return s && !s.syncing && s.syncs > 0;
    }, null, "the saves to reach IndexedDB");
    await waitFrames(page, 10);
    await waitFor(page, () => !window.longreach.storage().syncing, null, "the last sync");
    check(paid.money > 0 && paid.realChap === 1, `the payout credits ${paid.money} coins and opens chapter 2`,
      JSON.stringify(paid));

    // ---- reload: progress and coins come back from IndexedDB ----
    await page.goto(`${base}/`);
    await waitFor(page, () => window.longreach && window.longreach.timing() && window.longreach.timing().frames > 0,
      null, "the first frame after the reload", 30000);
    await waitFor(page, () => {
      const r = window.longreach.report();
      return r && r.screen === "home";
    }, null, "the home screen after the reload", 30000);
    const saved = await page.evaluate(() => {
      const read = (name) => {
        try {
          return Module.FS.readFile("/save/" + name);
        } catch (e) {
          throw new Error(`/save/${name} cannot be read (the folder holds ${Module.FS.readdir("/save")})`);
        }
      };
      return {
        prefs: JSON.parse(new TextDecoder().decode(read("prefs.json"))),
        record: Array.from(read("player.quorlan")),
      };
    });
    const again = await page.evaluate(() => window.longreach.report());
    check(saved.prefs.int && saved.prefs.int["Current Level"] === 1, "the reloaded page keeps the progress",
      JSON.stringify(saved.prefs));
    check(again && again.money === paid.money && again.realChap === 1 && again.levelText === "LEVEL 2",
      `the reloaded page keeps the ${paid.money} coins and is at chapter 2`, JSON.stringify(again));

    // ---- the picture against the desktop software renderer: the same state, the same game time ----
    await waitFor(page, () => window.longreach.timing().gameTime >= 4, null, "4 s of play after the reload");
    const moment = await page.evaluate(() => {
      window.longreach.hold(true);
      return window.longreach.timing().gameTime;
    });
    const dataDir = mkdtempSync(path.join(os.tmpdir(), "longreach-web-desktop-"));
    writeFileSync(path.join(dataDir, "prefs.json"), JSON.stringify(saved.prefs));
    writeFileSync(path.join(dataDir, "player.quorlan"), Buffer.from(saved.record));
    const reference = path.join(outDir, "desktop.png");
    const desktopFrames = String(Math.max(1, Math.round(moment * 60)));
    execFileSync(desktop, ["--headless", "--frames", desktopFrames, "--data-dir", dataDir, "--screenshot", reference],
      { stdio: ["ignore", "ignore", "pipe"] });
    rmSync(dataDir, { recursive: true, force: true });
    const box = await page.evaluate(() => {
      const r = document.getElementById("canvas").getBoundingClientRect();
      return { x: r.left, y: r.top, width: r.width, height: r.height };
    });
    const shot = await page.screenshot({ clip: box });
    await page.evaluate(() => window.longreach.hold(false));
    writeFileSync(path.join(outDir, "browser.png"), shot);
    const cmp = await comparePictures(context, readFileSync(reference), shot);
    figures.pictureMeanDiff = cmp.meanDiff;
    figures.pictureCellsWithin = cmp.within;
    check(cmp.actualSpread > 10 && cmp.meanDiff < 16 && cmp.within > 0.9,
      `the browser's picture matches the desktop renderer's loosely (mean difference ${cmp.meanDiff.toFixed(1)}, ` +
        `${(cmp.within * 100).toFixed(1)}% of cells close)`, JSON.stringify(cmp));

    // ---- a damaged save in IndexedDB is set aside, play goes on with a fresh record ----
    await page.evaluate(() => new Promise((resolve, reject) => {
      Module.FS.writeFile("/save/player.quorlan", new Uint8Array([0, 1, 2, 3, 4, 5, 6, 7, 0xff]));
      Module.FS.syncfs(false, (err) => (err ? reject(err) : resolve()));
    }));
    log.length = 0;
    await page.goto(`${base}/?chapter=0`);
    await waitFor(page, () => window.longreach && window.longreach.timing() && window.longreach.timing().frames > 30,
      null, "frames after loading a damaged save", 30000);
    const fresh = await page.evaluate(() => ({
      report: window.longreach.report(),
      files: Module.FS.readdir("/save"),
    }));
    check(fresh.report && fresh.report.money === 0 && fresh.files.includes("player.quorlan.bad") &&
      log.some((l) => /cannot be loaded/.test(l.text)),
      "a damaged save is set aside and play goes on with a fresh record", JSON.stringify(fresh));
    check(errorsIn(log).length === 0, "no page errors", JSON.stringify(errorsIn(log)));

    // ---- no IndexedDB (a private window): plays, warns once, keeps nothing ----
    const priv = await context.newPage();
    const privLog = [];
    watch(priv, privLog);
    await priv.addInitScript(() => {
      Object.defineProperty(window, "indexedDB", { value: undefined, configurable: true });
    });
    const privCdp = await context.newCDPSession(priv);
    await priv.goto(`${base}/?chapter=0`);
    await waitFor(priv, () => window.longreach && window.longreach.timing() && window.longreach.timing().frames > 0,
      null, "the first frame without IndexedDB", 30000);
    await waitFrames(priv, replay.events[0].frame);
    await dragReplay(priv, privCdp, replay);
    const privWon = await levelEnd(priv, "the end of the level without IndexedDB");
    const warnings = privLog.filter((l) => /Progress will not be kept/.test(l.text) && !/^longreach: /.test(l.text));
    const privState = await priv.evaluate(() => ({ s: window.longreach.storage(), notice: window.longreach.notice() }));
    check(privWon.isLevelComplete && privState.s.state === 2 && warnings.length === 1 &&
      /Progress will not be kept/.test(privState.notice) && errorsIn(privLog).length === 0,
      "without IndexedDB the page plays, warns once and does not crash",
      JSON.stringify({ privState, warnings, errors: errorsIn(privLog) }));
    await priv.close();
  } finally {
    await context.close();
    server.close();
    rmSync(profile, { recursive: true, force: true });
  }

  const goal = (ok) => (ok ? "within the goal" : "OVER the goal");
  console.log(`web bench: download ${(figures.downloadGzipBytes / 1048576).toFixed(2)} MiB gzip ` +
    `(${(figures.downloadBytes / 1048576).toFixed(2)} MiB raw; goal < 2 MB: ` +
    `${goal(figures.downloadGzipBytes < 2e6)})`);
  console.log(`web bench: first frame ${figures.firstFrameMs.toFixed(0)} ms after navigation ` +
    `(goal 1000 ms: ${goal(figures.firstFrameMs <= 1000)})`);
  console.log(`web bench: drag of ${figures.dragFrames} frames: median frame work ` +
    `${figures.dragMedianFrameWorkMs.toFixed(2)} ms, median frame interval ` +
    `${figures.dragMedianFrameIntervalMs.toFixed(2)} ms (goal 16 ms: ${goal(figures.dragMedianFrameWorkMs <= 16)})`);
  writeFileSync(path.join(outDir, "bench.json"), JSON.stringify(figures, null, 2) + "\n");
  console.log(`${passed} passed, ${failed} failed`);
  process.exitCode = failed ? 1 : 0;
}

main().catch((e) => {
  console.log(`FAILED - ${e && e.message ? e.message : e}`);
  console.log(`${passed} passed, ${failed + 1} failed`);
  process.exitCode = 1;
});
