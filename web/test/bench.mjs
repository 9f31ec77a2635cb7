// Figures of the browser build in headless chromium (software WebGL), not a test: the first
// frame after the page is asked for, frames per second, the frame work (the main loop's
// iteration: events, update, draw) p50/p99 over SECONDS of autopilot, and the peak memory.
//   node bench.mjs URL [SECONDS] [WIDTHxHEIGHT[@RATIO]]...
import { Browser } from "./cdp.mjs";

const [url, secondsArg, ...sizes] = process.argv.slice(2);
const seconds = Number(secondsArg || 30);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const quantile = (xs, q) => { const s = xs.slice().sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(q * s.length))]; };

const browser = await Browser.launch();
try {
  for (const size of sizes.length ? sizes : ["390x844@2", "1280x720@1"]) {
    const [, w, h, r] = /(\d+)x(\d+)(?:@(\d+(?:\.\d+)?))?/.exec(size);
    const page = await browser.newPage();
    await page.emulatePhone(Number(w), Number(h), Number(r || 1), Number(r || 1) > 1);
    // Each iteration of the browser's main loop is timed from inside the page.
    await page.send("Page.addScriptToEvaluateOnNewDocument", { source: `
      window.benchFrames = []; window.benchPeak = 0;
      addEventListener("load", () => {
        const wait = setInterval(() => {
          if (typeof Browser == "undefined" || !Browser.mainLoop || !Browser.mainLoop.runIter) return;
          clearInterval(wait);
          const run = Browser.mainLoop.runIter;
          Browser.mainLoop.runIter = function (f) {
            const t = performance.now();
            run.call(this, f);
            benchFrames.push([t, performance.now() - t]);
            benchPeak = Math.max(benchPeak, HEAP8.length);
          };
        }, 1);
      });` });
    const start = Date.now();
    await page.goto(`${url}index.html?nosw&a=--autopilot`);
    await page.until("window.aerostatProbe && aerostatProbe() && aerostatProbe().drawn > 0", 90000, "first frame");
    const first = Date.now() - start;
    await page.until("aerostatProbe().state == 'Running'", 60000, "the autopilot's run");
    await page.eval("benchFrames.length = 0, true");
    await sleep(seconds * 1000);
    const frames = await page.eval("benchFrames");
    const work = frames.map((f) => f[1]);
    const span = (frames[frames.length - 1][0] - frames[0][0]) / 1000;
    const heap = await page.eval("benchPeak");
    const js = await page.eval("performance.memory ? performance.memory.usedJSHeapSize : 0");
    console.log(`${size}: first frame ${first} ms; ${(frames.length / span).toFixed(1)} fps; frame work p50 ` +
                `${quantile(work, 0.5).toFixed(2)} ms, p99 ${quantile(work, 0.99).toFixed(2)} ms, max ` +
                `${Math.max(...work).toFixed(2)} ms; wasm memory ${(heap / 1048576).toFixed(0)} MB, JS heap ${(js / 1048576).toFixed(0)} MB`);
    await page.close();
  }
} finally {
  await browser.close();
}
