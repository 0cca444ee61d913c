// The browser build in headless chromium, played with real touch events
// (the DevTools protocol's touch input), as a phone player meets it: the
// loading screen, install readiness (manifest, icons, service worker), win
// the first chapter with the blue hand, take the payout, a second tab that
// must wait, reload and find the progress and the coins kept, an offline
// reload that plays, a storage that is full, a new build taken at the next
// start, the picture against the desktop software renderer's, a hidden page,
// a resting second finger, the banner arriving during a drag, and the bad
// cases (no IndexedDB, a damaged save, no Web Locks). Writes the page's
// figures (download size brotli and gzip, time to the loading bar and to the
// first frame, frame times during the drag) to build/web-test/bench.json.
//
//   node tests/web/browser_test.mjs   (after scripts/web and the desktop build)
import { execFileSync } from "node:child_process";
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync, mkdirSync, existsSync } from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { serve } from "./serve.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
const webDir = process.env.LONGREACH_WEB_DIR || path.join(root, "build/web");
const desktop = process.env.LONGREACH_BINARY || path.join(root, "build/default/longreach");
const outDir = path.join(root, "build/web-test");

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

function chromiumOnPath() {
  if (process.env.LONGREACH_CHROMIUM) return process.env.LONGREACH_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const file = path.join(dir, name);
      if (dir && existsSync(file)) return file;
    }
  }
  throw new Error("no chromium on PATH (scripts/setup-web installs Debian's)");
}

// What the first visit downloads to play, as built (build.json of the packaging step).
function downloadSize() {
  const build = JSON.parse(readFileSync(path.join(webDir, "build.json"), "utf8"));
  const play = ["index.html", "index.js", "index.wasm", "index.data"];
  const sum = (k) => play.reduce((n, f) => n + build.sizes[f][k], 0);
  const all = (k) => Object.values(build.sizes).reduce((n, f) => n + (f[k] ?? f.raw), 0);
  return { raw: sum("raw"), br: sum("br"), gz: sum("gz"), everythingBr: all("br"), version: build.version, build };
}

// One request as the browser would make it: the headers and the body's size.
function request(base, rel, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(base + rel, { headers }, (res) => {
      let n = 0;
      res.on("data", (c) => (n += c.length));
      res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, bytes: n }));
    }).on("error", reject);
  });
}

const firstFrame = (page, what) => waitFor(page,
  () => window.longreach && window.longreach.timing() && window.longreach.timing().frames > 0, null, what, 30000);
const screenIs = (page, name, what) => waitFor(page, (n) => {
  const r = window.longreach.report();
  return r && r.screen === n ? r : false;
}, name, what, 30000);
const report = (page) => page.evaluate(() => window.longreach.report());
const touch = (cdp, type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
const finger = (p, id) => ({ x: p.x, y: p.y, id, radiusX: 4, radiusY: 4, force: 1 });

// Hides or shows the page as a phone does when the player switches apps.
async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

async function main() {
  for (const f of ["index.html", "index.js", "index.wasm", "index.data", "sw.js", "manifest.webmanifest", "build.json"])
    if (!existsSync(path.join(webDir, f))) throw new Error(`${path.join(webDir, f)} is missing (run scripts/web)`);
  if (!existsSync(desktop)) throw new Error(`${desktop} is missing (run scripts/build)`);
  mkdirSync(outDir, { recursive: true });
  const replay = JSON.parse(readFileSync(path.join(root, "data/replays/chapter01_win.json"), "utf8"));
  const down = replay.events.find((e) => e.type === "down");

  const server = await serve(webDir);
  const base = `http://127.0.0.1:${server.address().port}`;
  const profile = mkdtempSync(path.join(os.tmpdir(), "longreach-chromium-"));
  const updated = mkdtempSync(path.join(os.tmpdir(), "longreach-web-update-"));
  const launchOptions = {
    executablePath: chromiumOnPath(),
    headless: true,
    // Chromium's own sandbox needs a user namespace that root does not get.
    chromiumSandbox: typeof process.getuid === "function" ? process.getuid() !== 0 : true,
    args: [
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--no-first-run",
      "--disable-quic",
      "--enable-unsafe-swiftshader",
      "--use-angle=swiftshader",
    ],
  };
  const context = await chromium.launchPersistentContext(profile, {
    ...launchOptions,
    viewport: { width: 360, height: 640 },
    deviceScaleFactor: 3,
    hasTouch: true,
    isMobile: true,
  });
  const figures = {};
  try {
    const size = downloadSize();
    figures.downloadBytes = size.raw;
    figures.downloadBrotliBytes = size.br;
    figures.downloadGzipBytes = size.gz;
    figures.everythingBrotliBytes = size.everythingBr;
    check(size.br <= 1.3e6, `the first visit downloads ${(size.br / 1e6).toFixed(3)} MB brotli ` +
      `(${(size.gz / 1e6).toFixed(3)} MB gzip) to play; goal 1.3 MB`);

    // ---- the server sends the precompressed copies, with caching headers ----
    const wasmUrl = "/" + size.build.files["index.wasm"].url;
    const served = {
      br: await request(base, wasmUrl, { "Accept-Encoding": "gzip, deflate, br" }),
      gz: await request(base, wasmUrl, { "Accept-Encoding": "gzip" }),
      raw: await request(base, wasmUrl, {}),
      page: await request(base, "/", { "Accept-Encoding": "br" }),
      icon: await request(base, "/icons/longreach-192.png", { "Accept-Encoding": "br" }),
    };
    const w = size.build.sizes["index.wasm"];
    check(served.br.headers["content-encoding"] === "br" && served.br.bytes === w.br &&
      served.gz.headers["content-encoding"] === "gzip" && served.gz.bytes === w.gz &&
      !served.raw.headers["content-encoding"] && served.raw.bytes === w.raw &&
      /immutable/.test(served.br.headers["cache-control"]) && served.page.headers["cache-control"] === "no-cache" &&
      served.page.headers.etag && served.icon.headers["content-type"] === "image/png" &&
      !served.icon.headers["content-encoding"],
      "the server sends the built .br and .gz copies as asked, hashed files kept a year, the page checked each visit",
      JSON.stringify(Object.fromEntries(Object.entries(served).map(([k, v]) => [k, { ...v.headers, bytes: v.bytes }]))));

    // ---- a fresh page: the loading screen at once, then no stored position, so play starts at chapter 1 ----
    const page = context.pages()[0] || (await context.newPage());
    const log = [];
    watch(page, log);
    const cdp = await context.newCDPSession(page);
    await page.goto(`${base}/`);
    await firstFrame(page, "the first frame");
    const start = await page.evaluate(() => ({
      paint: (performance.getEntriesByName("first-contentful-paint")[0] || {}).startTime ??
        window.longreach.page().loaderShown,
      shown: window.longreach.page().loaderShown,
      firstFrame: window.longreach.timing().firstFrame,
      page: window.longreach.page(),
    }));
    figures.loadingBarMs = start.paint;
    figures.loadingBarFrameMs = start.shown;
    figures.firstFrameMs = start.firstFrame;
    check(start.paint > 0 && start.page.loaded === start.page.total && start.page.total > 2e6,
      `the loading screen drew ${start.paint.toFixed(0)} ms after navigation, its bar over the program and the data, ` +
        `and the first frame followed at ${start.firstFrame.toFixed(0)} ms`, JSON.stringify(start));

    // Install readiness: the manifest with its icons, a service worker that controls the page.
    await page.evaluate(() => navigator.serviceWorker.ready);
    const manifest = await cdp.send("Page.getAppManifest");
    const parsed = JSON.parse(manifest.data || "{}");
    const installErrors = await cdp.send("Page.getInstallabilityErrors").catch((e) => ({ error: String(e) }));
    const icons = await page.evaluate(async (list) => Promise.all(list.map(async (i) => {
      const img = new Image();
      img.src = i.src;
      await img.decode();
      return { src: i.src, purpose: i.purpose || "any", w: img.naturalWidth, h: img.naturalHeight, sizes: i.sizes };
    })), parsed.icons || []);
    const sizeOk = (n, purpose) => icons.some((i) => i.w === n && i.h === n && i.sizes === `${n}x${n}` &&
      i.purpose.split(" ").includes(purpose));
    check(manifest.errors.length === 0 && parsed.display === "fullscreen" && parsed.orientation === "portrait" &&
      parsed.theme_color && sizeOk(192, "any") && sizeOk(512, "any") && sizeOk(512, "maskable") &&
      Array.isArray(installErrors.installabilityErrors) && installErrors.installabilityErrors.length === 0,
      "the manifest names the icons (192, 512, maskable), portrait and fullscreen, and the page can be installed",
      JSON.stringify({ errors: manifest.errors, parsed, installErrors, icons }));

    const before = await playFromHome(page, cdp);
    check(before.levelText === "LEVEL 1" && before.realChap === 0,
      "the splash leads to the home screen, whose play button opens chapter 1", JSON.stringify(before));
    await waitFrames(page, replay.events[0].frame);
    const storage = await page.evaluate(() => window.longreach.storage());
    check(storage && storage.state === 1, "IndexedDB holds the save folder", JSON.stringify(storage));
    check(await page.evaluate(() => !!navigator.serviceWorker.controller),
      "the service worker controls the page from its first visit");

    const canvas = await page.evaluate(() => {
      const c = document.getElementById("canvas");
      const r = c.getBoundingClientRect();
      return { w: c.width, h: c.height, cssW: r.width, cssH: r.height, top: r.top, left: r.left };
    });
    check(Math.abs(canvas.w / canvas.h - 9 / 16) < 0.01 && canvas.cssW === 360,
      `the canvas fills the portrait viewport at 9:16 (${canvas.w} x ${canvas.h} pixels)`, JSON.stringify(canvas));

    // Turned to landscape and back: the canvas follows, still 9:16, letterboxed
    // in the middle, and a phone held sideways is asked to turn.
    const rotateShown = () => page.evaluate(() => getComputedStyle(document.getElementById("rotate")).display !== "none");
    const upright = await rotateShown();
    await page.setViewportSize({ width: 640, height: 360 });
    await waitFrames(page, 5);
    const turned = await page.evaluate(() => {
      const c = document.getElementById("canvas");
      const r = c.getBoundingClientRect();
      return { w: c.width, h: c.height, left: r.left, cssW: r.width, cssH: r.height };
    });
    const sideways = await rotateShown();
    await page.screenshot({ path: path.join(outDir, "rotate.png") });
    await page.setViewportSize({ width: 360, height: 640 });
    await waitFrames(page, 5);
    check(Math.abs(turned.w / turned.h - 9 / 16) < 0.01 && Math.abs(turned.cssH - 360) < 1 &&
      Math.abs(turned.left - (640 - turned.cssW) / 2) < 1,
      "rotated to landscape, the canvas keeps 9:16 letterboxed in the middle", JSON.stringify(turned));
    check(!upright && sideways && !(await rotateShown()),
      "a phone held sideways is asked to turn upright (picture in build/web-test/rotate.png); upright, it is not",
      JSON.stringify({ upright, sideways }));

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

    // ---- a second tab waits: it reads nothing and saves nothing until the first is gone ----
    const second = await context.newPage();
    const secondLog = [];
    watch(second, secondLog);
    await second.goto(`${base}/`);
    await waitFor(second, () => window.longreach && window.longreach.page().elsewhere, null,
      "the second tab to say the game is open elsewhere");
    await sleep(1500);
    const held = await second.evaluate(() => ({
      page: window.longreach.page(),
      started: !!(window.Module && window.Module.calledRun),
      shown: getComputedStyle(document.getElementById("elsewhere")).display !== "none",
      text: document.getElementById("elsewhere").innerText,
    }));
    await second.screenshot({ path: path.join(outDir, "open-elsewhere.png") });
    const firstOn = await report(page);
    check(held.shown && !held.started && /open in another tab/.test(held.text) && firstOn.realChap === 1 &&
      firstOn.money === paid.money,
      "a second tab says the game is open elsewhere and loads nothing; the first plays on " +
        "(picture in build/web-test/open-elsewhere.png)", JSON.stringify({ held, firstOn }));
    await page.goto("about:blank");
    await firstFrame(second, "the second tab to start once the first is gone");
    const taken = await screenIs(second, "home", "the second tab's home screen");
    check(taken.money === paid.money && !(await second.evaluate(() => window.longreach.page().elsewhere)),
      `when the first tab closes the second starts, with the first tab's ${paid.money} coins`, JSON.stringify(taken));
    await second.close();

    // ---- reload: progress and coins come back from IndexedDB ----
    await page.goto(`${base}/`);
    await firstFrame(page, "the first frame after the reload");
    await screenIs(page, "home", "the home screen after the reload");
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

    // ---- offline: the service worker's copy of the build plays ----
    await context.setOffline(true);
    try {
      await page.goto(`${base}/`);
      await firstFrame(page, "the first frame offline");
      const offline = await screenIs(page, "home", "the home screen offline");
      check(offline.money === paid.money && offline.levelText === "LEVEL 2",
        "with the network gone, a reload plays from the service worker's copy, progress kept", JSON.stringify(offline));
    } finally {
      await context.setOffline(false);
    }

    // ---- a full storage: the player is told, nothing is lost, saving resumes when space frees ----
    {
      // A browser of its own: a fresh site whose first saves must grow the storage.
      const qbrowser = await chromium.launch({ executablePath: chromiumOnPath(), headless: true,
        chromiumSandbox: launchOptions.chromiumSandbox, args: launchOptions.args });
      const qcontext = await qbrowser.newContext({ viewport: { width: 360, height: 640 }, deviceScaleFactor: 3,
        hasTouch: true, isMobile: true, serviceWorkers: "block" });
      const qpage = await qcontext.newPage();
      const qcdp = await qcontext.newCDPSession(qpage);
      await qpage.goto("about:blank");
      // 64 bytes: the browser's storage opens, but no save fits (a save that
      // only replaces one of the same size is let through by chromium).
      await qcdp.send("Storage.overrideQuotaForOrigin", { origin: base, quotaSize: 64 });
      await qpage.goto(`${base}/?chapter=0`);
      await firstFrame(qpage, "the first frame before the storage fills");
      await waitFor(qpage, () => window.longreach.storage().state === 1, null, "the storage");
      const moneyBefore = (await report(qpage)).money;
      const quota = await qcdp.send("Storage.getUsageAndQuota", { origin: base });
      check(quota.quota === 64, `the site's storage is cut to 64 bytes (${quota.usage} bytes used)`, JSON.stringify(quota));
      let restored = false;
      try {
        await waitFrames(qpage, replay.events[0].frame);
        await dragReplay(qpage, qcdp, replay);
        await levelEnd(qpage, "the end of the level with a full storage");
        // The win's payout is saved as the complete panel opens: that save is
        // the one refused, and its notice shows for a few seconds from then.
        const full = await waitFor(qpage, () => {
          const s = window.longreach.storage();
          return s.failed > 0 && window.longreach.noticeShown() ? { s: { ...s, retry: 0 }, notice: window.longreach.notice() } : false;
        }, null, "the notice of a failed save").catch(async (e) => {
          const st = await qpage.evaluate(() => ({ s: { ...window.longreach.storage(), retry: 0 }, r: window.longreach.report() }));
          throw new Error(`${e.message}: ${JSON.stringify(st)}`);
        });
        await qpage.screenshot({ path: path.join(outDir, "storage-full.png") });
        await tap(qpage, qcdp, await waitFor(qpage, () => window.longreach.buttonOnPage("NextLevelButton"), null,
          "the next button with a full storage"));
        const paidFull = await waitFor(qpage, (m) => {
          const r = window.longreach.report();
          return r && r.money >= m + 150 ? r : false;
        }, moneyBefore, "the payout with a full storage");
        check(/could not be saved/.test(full.notice) && /full/.test(full.notice) && !full.s.saved,
          "a full storage (64 bytes) tells the player that saving failed (picture in build/web-test/storage-full.png)",
          JSON.stringify(full));
        await qcdp.send("Storage.overrideQuotaForOrigin", { origin: base });
        restored = true;
        const again = await waitFor(qpage, () => {
          const s = window.longreach.storage();
          return s.saved && !s.syncing ? { s: { ...s, retry: 0 }, notice: window.longreach.notice() } : false;
        }, null, "saving to resume once space is back", 40000);
        check(/saved again/.test(again.notice), "when space frees, the saves are written again by themselves",
          JSON.stringify(again));
        await qpage.goto(`${base}/`);
        await firstFrame(qpage, "the first frame after the full storage");
        const back = await screenIs(qpage, "home", "the home screen after the full storage");
        check(back.money === paidFull.money, `nothing was lost: the ${paidFull.money} coins earned while the storage ` +
          "was full are there after a reload", JSON.stringify({ back: back.money, paid: paidFull.money }));
      } finally {
        if (!restored) await qcdp.send("Storage.overrideQuotaForOrigin", { origin: base }).catch(() => {});
        await qbrowser.close();
      }
    }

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

    await page.goto("about:blank");

    // ---- the banner arrives during a drag; a resting second finger; the page hidden ----
    {
      const level = await context.newPage();
      const levelLog = [];
      watch(level, levelLog);
      const lcdp = await context.newCDPSession(level);
      await level.goto(`${base}/?chapter=0`);
      await firstFrame(level, "the first frame of a level");
      const first = await report(level);
      await waitFrames(level, 30);
      const hand = () => level.evaluate(([x, y]) => window.longreach.worldToPage(x, y), [down.wx, down.wy]);
      const at0 = await hand();
      await touch(lcdp, "touchStart", [finger(at0, 1)]);
      const path0 = [];
      for (let i = 0; i < 8; i++) {
        await touch(lcdp, "touchMove", [finger({ x: at0.x + i * 3, y: at0.y - i * 4 }, 1)]);
        await nextFrame(level);
      }
      const grabbed = await report(level);
      // Held still until the banner shows (the ad network starts and loads it in about 2 s).
      const held = { x: at0.x + 21, y: at0.y - 28 };
      let banner = null;
      for (let i = 0; i < 400 && !banner; i++) {
        await touch(lcdp, "touchMove", [finger(held, 1)]);
        await nextFrame(level);
        path0.push(await hand());
        banner = await level.evaluate(() => window.longreach.buttonOnPage("Strip"));
      }
      const during = await report(level);
      const moved = Math.max(...path0.map((p) => Math.hypot(p.x - at0.x, p.y - at0.y)));
      await level.screenshot({ path: path.join(outDir, "banner-during-drag.png") });
      check(first.bannerStripPixels > 0 && banner && during.bannerStripPixels === first.bannerStripPixels &&
        grabbed.handDragged && during.handDragged && moved < 0.5,
        "the banner's strip is kept from the level's first frame: it arrives during a drag and nothing under " +
          `the finger moves (${moved.toFixed(2)} px; picture in build/web-test/banner-during-drag.png)`,
        JSON.stringify({ first: first.bannerStripPixels, during: during.bannerStripPixels, banner, moved, grabbed: grabbed.handDragged }));

      // A second finger rests; the dragging one lifts: the hand is let go at once.
      const rest = { x: 60, y: 120 };
      await touch(lcdp, "touchMove", [finger(held, 1), finger(rest, 2)]);
      await nextFrame(level);
      await touch(lcdp, "touchEnd", [finger(held, 1)]);  // finger 1 lifts, finger 2 stays
      await waitFrames(level, 3);
      const lifted = await report(level);
      for (let i = 0; i < 10; i++) {
        await touch(lcdp, "touchMove", [finger({ x: rest.x + i * 12, y: rest.y + i * 20 }, 2)]);
        await nextFrame(level);
      }
      const wandered = await report(level);
      await touch(lcdp, "touchEnd", [finger({ x: rest.x + 108, y: rest.y + 180 }, 2)]);
      await waitFrames(level, 3);
      check(!lifted.handDragged && !lifted.pointerHeld && !wandered.handDragged && !wandered.pointerHeld &&
        !wandered.isLevelComplete && !wandered.isLevelFalse,
        "the dragging finger lifting while another rests lets the hand go; the resting finger moves nothing",
        JSON.stringify({ lifted: [lifted.handDragged, lifted.pointerHeld], wandered: [wandered.handDragged, wandered.pointerHeld] }));

      // Hidden in the middle of a drag: no frames, no sound, the drag ends; shown again: it goes on.
      await waitFrames(level, 120);  // the hand is back at the shoulder
      const at1 = await hand();
      await touch(lcdp, "touchStart", [finger(at1, 4)]);
      for (let i = 0; i < 6; i++) {
        await touch(lcdp, "touchMove", [finger({ x: at1.x + i * 4, y: at1.y - i * 5 }, 4)]);
        await nextFrame(level);
      }
      const dragging = await report(level);
      const soundBefore = await level.evaluate(() => window.longreach.audio());
      await setHidden(level, true);
      await waitFor(level, () => window.longreach.audio() === "suspended", null, "the sound to stop when hidden");
      const t0 = await level.evaluate(() => ({ ...window.longreach.timing(), work: 0, starts: 0 }));
      const whileHidden = await report(level);
      await sleep(1500);
      const t1 = await level.evaluate(() => ({ ...window.longreach.timing(), work: 0, starts: 0 }));
      const sound = await level.evaluate(() => window.longreach.audio());
      await setHidden(level, false);
      await waitFrames(level, 10);
      const t2 = await level.evaluate(() => ({ ...window.longreach.timing(), work: 0, starts: 0 }));
      const soundAfter = await level.evaluate(() => window.longreach.audio());
      await touch(lcdp, "touchEnd", []);
      check(soundBefore === "running" && dragging.handDragged && sound === "suspended" && !whileHidden.handDragged &&
        !whileHidden.pointerHeld && t1.frames === t0.frames && t1.gameTime === t0.gameTime,
        "hidden, the page stops: no frames, no game time, no sound, and the drag in progress ends",
        JSON.stringify({ soundBefore, sound, dragging: dragging.handDragged, hidden: whileHidden.handDragged, t0, t1 }));
      check(soundAfter === "running" && t2.frames >= t1.frames + 10 && t2.gameTime - t1.gameTime < 1,
        "shown again, sound and play go on from where they were, without a jump",
        JSON.stringify({ soundAfter, t1, t2 }));
      // The settings panel's fullscreen button, pressed by a finger: the page goes fullscreen and back.
      const settingsAt = await waitFor(level, () => window.longreach.buttonOnPage("SettingButton"), null,
        "the settings button");
      await tap(level, lcdp, settingsAt);
      await screenIs(level, "settings", "the settings panel");
      await waitFrames(level, 30);  // faded in
      const fullAt = await waitFor(level, () => window.longreach.buttonOnPage("FullscreenButton"), null,
        "the fullscreen button");
      await level.screenshot({ path: path.join(outDir, "settings.png") });
      await tap(level, lcdp, fullAt);
      const went = await waitFor(level, () => window.longreach.page().fullscreen, null, "fullscreen", 5000)
        .catch(() => false);
      await waitFrames(level, 5);
      await tap(level, lcdp, await waitFor(level, () => window.longreach.buttonOnPage("FullscreenButton"), null,
        "the fullscreen button in fullscreen"));
      const left = await waitFor(level, () => !window.longreach.page().fullscreen, null, "leaving fullscreen", 5000)
        .catch(() => false);
      check(went && left, "the settings panel's fullscreen button takes the page into fullscreen and out again " +
        "(picture in build/web-test/settings.png)", JSON.stringify({ went, left }));
      check(errorsIn(levelLog).length === 0, "no page errors in the level", JSON.stringify(errorsIn(levelLog)));
      await level.close();
    }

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

    // ---- without Web Locks (an older browser, or plain http): the stored claim keeps it to one tab ----
    {
      const noLocks = () => Object.defineProperty(navigator, "locks", { value: undefined, configurable: true });
      const a = await context.newPage();
      await a.addInitScript(noLocks);
      await a.goto(`${base}/?chapter=0`);
      await firstFrame(a, "the first frame without Web Locks");
      const b = await context.newPage();
      await b.addInitScript(noLocks);
      await b.goto(`${base}/?chapter=0`);
      await waitFor(b, () => window.longreach.page().elsewhere, null, "the second tab without Web Locks to wait");
      await sleep(2500);
      const waiting = await b.evaluate(() => ({ page: window.longreach.page(), started: !!(window.Module && Module.calledRun) }));
      const aKind = await a.evaluate(() => window.longreach.page().lockKind);
      await a.close();
      await firstFrame(b, "the second tab without Web Locks to start when the first closed");
      check(aKind === "storage" && waiting.page.elsewhere && !waiting.started,
        "without Web Locks a second tab still waits (a claim renewed in localStorage) and starts once the first closed",
        JSON.stringify({ aKind, waiting }));
      await b.close();
    }

    // ---- a new build served: fetched in the background, taken at the next start, never mid-play ----
    {
      const oldVersion = size.version;
      const newVersion = oldVersion.slice(0, -4) + (oldVersion.endsWith("beef") ? "feed" : "beef");
      cpSync(webDir, updated, { recursive: true });
      for (const f of ["index.html", "sw.js"]) {
        const file = path.join(updated, f);
        writeFileSync(file, readFileSync(file, "utf8").split(oldVersion).join(newVersion));
        rmSync(file + ".br", { force: true });
        rmSync(file + ".gz", { force: true });
      }
      const up = await context.newPage();
      await up.goto(`${base}/?chapter=0`);
      await firstFrame(up, "the first frame before a new build is served");
      server.setRoot(updated);
      try {
        await up.goto(`${base}/?chapter=0`);
        await firstFrame(up, "the first frame with a new build served");
        const during = await up.evaluate(() => window.longreach.build.version);
        await waitFor(up, (v) => navigator.serviceWorker.getRegistration().then(async (r) => {
          if (!r || r.installing || r.waiting || !r.active || r.active.state !== "activated") return false;
          const hit = await (await caches.open("longreach-" + v)).match("./");
          return !!hit && (await hit.text()).includes(v);
        }), newVersion, "the new build to be fetched", 30000);
        await waitFrames(up, 120);
        const stillOld = await up.evaluate(() => window.longreach.build.version);
        await up.close();
        const next = await context.newPage();
        await next.goto(`${base}/?chapter=0`);
        await firstFrame(next, "the first frame of the new build");
        const after = await next.evaluate(() => window.longreach.build.version);
        check(during === oldVersion && stillOld === oldVersion && after === newVersion,
          "a new build is fetched while the old one plays and takes effect at the next start",
          JSON.stringify({ oldVersion, during, stillOld, after }));
        await next.close();
      } finally {
        server.setRoot(webDir);
      }
    }

    // ---- a slow phone on a slow link: the loading screen from the first paint, one bar to the end ----
    {
      const slow = await context.newPage();
      const scdp = await context.newCDPSession(slow);
      await scdp.send("Network.enable");
      await scdp.send("Network.setCacheDisabled", { cacheDisabled: true });
      await scdp.send("Network.emulateNetworkConditions", { offline: false, latency: 150,
        downloadThroughput: (1.6 * 1e6) / 8, uploadThroughput: (750 * 1e3) / 8 });
      await scdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
      await slow.evaluate(() => navigator.serviceWorker.getRegistrations().then((rs) => Promise.all(rs.map((r) => r.unregister()))))
        .catch(() => {});
      await slow.goto(`${base}/?chapter=0`, { waitUntil: "commit" });
      const seen = [];
      let pictured = false;
      for (let i = 0; i < 600; i++) {
        const st = await slow.evaluate(() => window.longreach ? {
          loaded: window.longreach.page().loaded, total: window.longreach.page().total,
          frames: (window.longreach.timing() || { frames: 0 }).frames } : null).catch(() => null);
        if (st) seen.push(st);
        if (st && !pictured && st.loaded > st.total * 0.3) {
          await slow.screenshot({ path: path.join(outDir, "loading.png") });
          pictured = true;
        }
        if (st && st.frames > 0) break;
        await sleep(50);
      }
      const slowStart = await slow.evaluate(() => ({
        paint: (performance.getEntriesByName("first-contentful-paint")[0] || {}).startTime ??
        window.longreach.page().loaderShown,
        firstFrame: (window.longreach.timing() || {}).firstFrame,
      }));
      figures.slowLoadingBarMs = slowStart.paint;
      figures.slowFirstFrameMs = slowStart.firstFrame;
      const rising = seen.every((s, i) => i === 0 || s.loaded >= seen[i - 1].loaded);
      check(pictured && rising && slowStart.firstFrame > 0,
        `on a slow link (1.6 Mbit/s, 150 ms, CPU / 4) the loading screen shows at ${slowStart.paint.toFixed(0)} ms ` +
          `and its one bar fills to the first frame at ${slowStart.firstFrame.toFixed(0)} ms ` +
          "(picture in build/web-test/loading.png)", JSON.stringify({ slowStart, samples: seen.length }));
      await slow.close();
    }
  } finally {
    await context.close();
    server.close();
    rmSync(profile, { recursive: true, force: true });
    rmSync(updated, { recursive: true, force: true });
  }

  const goal = (ok) => (ok ? "within the goal" : "OVER the goal");
  console.log(`web bench: download ${(figures.downloadBrotliBytes / 1e6).toFixed(3)} MB brotli, ` +
    `${(figures.downloadGzipBytes / 1e6).toFixed(3)} MB gzip (${(figures.downloadBytes / 1e6).toFixed(3)} MB raw; ` +
    `goal 1.3 MB brotli: ${goal(figures.downloadBrotliBytes <= 1.3e6)})`);
  console.log(`web bench: loading bar ${figures.loadingBarMs.toFixed(0)} ms, first frame ` +
    `${figures.firstFrameMs.toFixed(0)} ms after navigation (goals 100 ms and 1000 ms: ` +
    `${goal(figures.loadingBarMs <= 100)}, ${goal(figures.firstFrameMs <= 1000)}); on a slow link ` +
    `${figures.slowLoadingBarMs.toFixed(0)} ms and ${figures.slowFirstFrameMs.toFixed(0)} ms`);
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
