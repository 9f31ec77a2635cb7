// The browser build in Debian's headless chromium, as a phone (390x844 at twice the pixels,
// touch): agree, the settings' reminders line says what the browser allows, play, hold and
// release, the score and the coins rise, hiding the page pauses it, a reload keeps the
// agreement and the coins, a second tab does not start; and the same seed and touch script end
// in the same state in the browser's program and the native one.
//   node browser_test.mjs BUILD_DIR NATIVE_PROGRAM [--screenshots DIR]
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync, mkdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { Browser } from "./cdp.mjs";

const [build, native, ...rest] = process.argv.slice(2);
const screenshots = rest[0] === "--screenshots" ? rest[1] : null;
const here = dirname(fileURLToPath(import.meta.url));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let failures = 0;
function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) failures++;
}

// The same seed and touch script: the browser's program (under node's V8) and the native one.
function sameRun() {
  const script = join(mkdtempSync(join(tmpdir(), "aerostat-script-")), "touches.txt");
  writeFileSync(script, "2.7 press AgreeButton\n4.5 press StartButton\n5.0 down 400 360\n7.0 up 400 360\n" +
                        "7.6 down 400 360\n9.0 up 400 360\n9.5 down 400 360\n11.0 up 400 360\n");
  for (const options of [["--seed", "7", "--seconds", "14"], ["--seed", "3", "--seconds", "40", "--autopilot"]]) {
    const data = mkdtempSync(join(tmpdir(), "aerostat-native-"));
    const nativeLine = execFileSync(native, ["--headless", "--data-dir", data, "--touch-script", script, ...options],
                                    { stdio: ["ignore", "pipe", "ignore"] }).toString().trim().split("\n").pop();
    rmSync(data, { recursive: true, force: true });
    const webLine = execFileSync(process.execPath, [join(here, "headless.cjs"), build, script, ...options],
                                 { stdio: ["ignore", "pipe", "ignore"] }).toString().trim().split("\n").pop();
    check(nativeLine === webLine && nativeLine.includes("checksum"),
          `same state in the browser's program and the native one (${options.join(" ")}): ${webLine}`);
  }
}

async function serve() {
  const server = spawn("python3", [join(here, "..", "serve.py"), build, "--port", "0", "--quiet"],
                       { stdio: ["ignore", "pipe", "inherit"] });
  const url = await new Promise((resolve, reject) => {
    server.stdout.on("data", (d) => { const m = /http:\/\/\S+/.exec(String(d)); if (m) resolve(m[0]); });
    server.on("exit", () => reject(new Error("the server did not start")));
  });
  return { server, url };
}

async function started(page, timeoutMs = 90000) {
  await page.until("window.aerostatProbe && aerostatProbe() && aerostatProbe().drawn > 0", timeoutMs, "the first frame");
}
const probe = (page) => page.eval("aerostatProbe()");

// Taps a control until the game shows it has taken it (a scene's cover may swallow a touch).
async function press(page, name, done, timeoutMs = 60000) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    if (await page.eval(done)) return true;
    const c = await page.eval(`aerostatControl(${JSON.stringify(name)})`);
    if (c) await page.tap(c.x, c.y);
    await sleep(1500);
  }
  return page.eval(done);
}

async function hidden(page, hide) {
  await page.eval(`(() => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => ${hide} });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "${hide ? "hidden" : "visible"}" });
    document.dispatchEvent(new Event("visibilitychange"));
    return true; })()`);
}

// The settings say what the browser answers about notifications, and follow a change of it.
async function reminders(page, url) {
  check(await press(page, "SettingsButton", "aerostatControl('RemindersButton')"), "the settings have a reminders line");
  const origin = new URL(url).origin;
  for (const [setting, line] of [["granted", "Reminders: on"], ["denied", "Reminders: blocked by the browser"],
                                 ["prompt", "Reminders: off. Tap to allow"]]) {
    await page.browser.send("Browser.setPermission", { permission: { name: "notifications" }, setting, origin });
    let shown = null;
    for (let i = 0; i < 20 && shown !== line; ++i, await sleep(250)) shown = (await page.eval("aerostatControl('RemindersButton')")).text;
    check(shown === line, `with notifications ${setting} the settings say "${line}" (${shown})`);
  }
  // Unasked, a tap asks the browser, within the tap's user activation; the line follows the answer.
  await page.eval(`(() => {
    let answer = "default";
    Object.defineProperty(Notification, "permission", { configurable: true, get: () => answer });
    window.notificationAsks = [];
    Notification.requestPermission = () => {
      notificationAsks.push(navigator.userActivation ? navigator.userActivation.isActive : true);
      answer = "granted";
      return Promise.resolve(answer);
    };
    return true; })()`);
  check(await press(page, "RemindersButton", "aerostatControl('RemindersButton').text == 'Reminders: on'"),
        "a tap on the line asks for reminders and the settings then say they are on");
  const asks = await page.eval("notificationAsks");
  check(asks.length === 1 && asks[0], `asked once, within the tap's user activation (${JSON.stringify(asks)})`);
  check(await press(page, "CloseSettingsPanel", "!aerostatControl('RemindersButton')"), "the settings close");
}

async function phone() {
  const { server, url } = await serve();
  const browser = await Browser.launch();
  try {
    let page = await browser.newPage();
    await page.emulatePhone(390, 844, 2, true);
    const loadStart = Date.now();
    await page.goto(url + "index.html?nosw");
    await started(page);
    console.log(`     first frame ${Date.now() - loadStart} ms after the page was asked for`);
    check((await probe(page)).scene !== "", "the game starts in a phone's page");

    check(await press(page, "AgreeButton", "aerostatProbe().scene == 'MainGameScene' && !aerostatControl('AgreeButton')"),
          "the privacy agreement is taken by a touch");
    await reminders(page, url);
    check(await press(page, "StartButton", "aerostatProbe().state == 'Running'"), "PLAY starts a run");
    if (screenshots) writeFileSync(join(screenshots, "web-390x844.png"), await page.screenshot());

    // Hold and release, as a player keeps the balloon up.
    const c = await page.eval("({ x: innerWidth / 2, y: innerHeight / 2 })");
    const firstScore = (await probe(page)).score;
    for (let i = 0; i < 4; ++i) {
      await page.touch("touchStart", c.x, c.y);
      await sleep(900);
      await page.touch("touchEnd", c.x, c.y);
      await sleep(500);
    }
    const flown = await probe(page);
    check(flown.score > firstScore, `the score rises while flying (${firstScore} -> ${flown.score})`);

    // Hidden, the game stands still; shown, it goes on.
    await hidden(page, true);
    await sleep(300);
    const before = (await probe(page)).clock;
    await sleep(1500);
    const after = (await probe(page)).clock;
    check(after === before, `the game pauses while the page is hidden (clock ${before} -> ${after})`);
    await hidden(page, false);
    await sleep(1500);
    check((await probe(page)).clock > after, "and goes on when it is shown again");

    // The coins: the autopilot flies a whole run after a reload; the run's coins are banked
    // at its end and must survive the next reload.
    await page.eval("aerostatStored()");
    await page.goto(url + "index.html?nosw&a=--autopilot");
    await started(page);
    check(!(await page.eval("aerostatControl('AgreeButton')")), "the agreement is kept after a reload");
    const banked = (await probe(page)).totalCoins;
    await page.until("aerostatProbe().runCoins > 0", 120000, "coins taken in a run");
    check(true, "coins rise in a run");
    // From here IndexedDB never gets the data folder: the bank must outlive the tab by itself.
    await page.eval("(FS.syncfs = () => {}, true)");
    await page.until(`aerostatProbe().totalCoins > ${banked}`, 180000, "the run's coins banked");
    const total = (await probe(page)).totalCoins;
    check(total > banked, `the run's coins are banked (${banked} -> ${total})`);

    // The tab is killed right after the commit, before any IndexedDB sync could hold it.
    const errors = page.errors;
    await page.close();
    await sleep(300);
    page = await browser.newPage();
    await page.emulatePhone(390, 844, 2, true);
    await page.goto(url + "index.html?nosw");
    await started(page);
    const afterKill = (await probe(page)).totalCoins;
    check(afterKill >= total, `a tab killed before IndexedDB stored the bank keeps the coins (${total} -> ${afterKill})`);
    check(await page.eval("aerostatStored().then(() => localStorage.getItem('aerostat-journal') === null)"),
          "the journal is dropped once IndexedDB holds what it kept");

    // A second tab of the same site waits; it must not start a game that saves over this one.
    const second = await browser.newPage();
    await second.emulatePhone(390, 844, 2, true);
    await second.goto(url + "index.html?nosw");
    await sleep(2500);
    check(await second.eval("!aerostatProbe() && /another tab/.test(document.getElementById('cover').textContent)"),
          "a second tab says the game is open elsewhere and does not start");
    await second.close();

    await page.goto(url + "index.html?nosw");
    await started(page);
    const kept = (await probe(page)).totalCoins;
    check(kept >= total, `the coins are kept after a reload (${total} -> ${kept})`);

    if (screenshots) {
      await page.emulatePhone(844, 390, 2, true);
      await sleep(3000);
      writeFileSync(join(screenshots, "web-844x390-home.png"), await page.screenshot());
    }
    errors.push(...page.errors);
    if (errors.length) console.log(errors.join("\n"));
    check(errors.length === 0, "no uncaught error in the page");
  } finally {
    await browser.close();
    server.kill();
  }
}

sameRun();
await phone();
if (screenshots) mkdirSync(screenshots, { recursive: true });
console.log(failures ? `${failures} browser check(s) failed` : "all browser checks passed");
process.exit(failures ? 1 : 0);
