// Screenshots of the browser build as a phone sees it, upright and sideways, home and in a run:
//   node screenshots.mjs URL DIR
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { Browser } from "./cdp.mjs";

const [url, dir] = process.argv.slice(2);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const browser = await Browser.launch();
try {
  for (const [w, h] of [[390, 844], [844, 390]]) {
    const page = await browser.newPage();
    await page.emulatePhone(w, h, 2, true);
    await page.goto(`${url}index.html?nosw`);
    await page.until("window.aerostatProbe && aerostatProbe() && aerostatProbe().drawn > 0", 90000, "the first frame");
    for (let i = 0; i < 40 && (await page.eval("aerostatProbe().scene")) !== "MainGameScene"; ++i) {
      const c = await page.eval("aerostatControl('AgreeButton')");
      if (c) await page.tap(c.x, c.y);
      await sleep(1000);
    }
    await sleep(3000);
    writeFileSync(join(dir, `web-${w}x${h}-home.png`), await page.screenshot());
    for (let i = 0; i < 20 && (await page.eval("aerostatProbe().state")) !== "Running"; ++i) {
      const c = await page.eval("aerostatControl('StartButton')");
      if (c) await page.tap(c.x, c.y);
      await sleep(1500);
    }
    await page.touch("touchStart", w / 2, h / 2);
    await sleep(1200);
    writeFileSync(join(dir, `web-${w}x${h}-run.png`), await page.screenshot());
    await page.touch("touchEnd", w / 2, h / 2);
    await page.close();
  }
} finally {
  await browser.close();
}
