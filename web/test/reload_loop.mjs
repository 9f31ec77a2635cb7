// Reloads and tab kills in a loop (not a test: figures for the notes). Each round loads the
// game with the autopilot, lets it play a few seconds, then reloads the tab or kills it
// (closes it, or crashes its renderer); the next round's store must hold every coin the last
// one had banked by the time it was stopped.
//   node reload_loop.mjs URL [ROUNDS]
import { Browser } from "./cdp.mjs";

const [url, roundsArg] = process.argv.slice(2);
const rounds = Number(roundsArg || 50);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const browser = await Browser.launch();
let page = await browser.newPage();
let banked = 0, lost = 0, stored = 0;
try {
  for (let i = 0; i < rounds; ++i) {
    await page.emulatePhone(390, 844, 2, true);
    await page.goto(`${url}index.html?nosw&a=--autopilot`);
    await page.until("window.aerostatProbe && aerostatProbe() && aerostatProbe().drawn > 0", 90000, "first frame");
    await sleep(300);
    const found = (await page.eval("aerostatProbe()")).totalCoins;
    if (found < banked) { lost++; console.log(`round ${i}: ${banked} banked, ${found} found`); }
    await sleep(2000 + Math.random() * 6000);
    banked = (await page.eval("aerostatProbe()")).totalCoins;
    // What was in IndexedDB when it was stopped, for the figure of writes not yet stored.
    const how = i % 3;
    if (how === 0) {
      await page.reload();
    } else {
      if (how === 1) await page.close();
      // A crashed renderer never answers the crash itself.
      else await Promise.race([page.send("Page.crash").catch(() => {}), sleep(1000)]);
      await sleep(300);
      page = await browser.newPage();
    }
    stored = Math.max(stored, banked);
  }
  console.log(`${rounds} rounds (reload, close, crash in turn): ${lost} with fewer coins than were banked; last ${banked}`);
} finally {
  await browser.close();
}
