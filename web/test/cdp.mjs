// A small DevTools-protocol client for Debian's chromium, over --remote-debugging-pipe (no
// socket, no npm package): start a headless browser, open pages, send commands, wait for events.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

export class Browser {
  static async launch({ binary = process.env.CHROMIUM || "/usr/bin/chromium", extraArgs = [] } = {}) {
    const profile = mkdtempSync(join(tmpdir(), "aerostat-chromium-"));
    const args = [
      "--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run", "--no-default-browser-check",
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
      "--disable-extensions", "--disable-dev-shm-usage", "--mute-audio", "--autoplay-policy=no-user-gesture-required",
      "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
      `--user-data-dir=${profile}`, "--remote-debugging-pipe", ...extraArgs, "about:blank",
    ];
    // The sandbox needs user namespaces that root is not given; a user's run keeps it.
    if (process.getuid && process.getuid() === 0) args.unshift("--no-sandbox");
    const child = spawn(binary, args, { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"] });
    const b = new Browser(child, profile);
    await b.send("Target.setDiscoverTargets", { discover: true });
    return b;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.stderr = "";
    child.stderr.on("data", (d) => { this.stderr = (this.stderr + d).slice(-20000); });
    let buffer = Buffer.alloc(0);
    child.stdio[4].on("data", (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      for (let end = buffer.indexOf(0); end >= 0; end = buffer.indexOf(0)) {
        const message = JSON.parse(buffer.subarray(0, end).toString("utf8"));
        buffer = buffer.subarray(end + 1);
        this.dispatch(message);
      }
    });
    this.exited = new Promise((resolve) => child.on("exit", resolve));
    this.exited.then(() => {
      for (const { reject } of this.pending.values()) reject(new Error("chromium exited\n" + this.stderr));
      this.pending.clear();
    });
  }

  dispatch(m) {
    if (m.id !== undefined) {
      const p = this.pending.get(m.id);
      if (!p) return;
      this.pending.delete(m.id);
      if (m.error) p.reject(new Error(`${p.method}: ${m.error.message}`));
      else p.resolve(m.result);
      return;
    }
    for (const l of this.listeners.slice()) l(m);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.child.stdio[3].write(JSON.stringify(message) + "\0");
    });
  }

  on(listener) {
    this.listeners.push(listener);
    return () => { this.listeners = this.listeners.filter((l) => l !== listener); };
  }

  async newPage() {
    const { targetId } = await this.send("Target.createTarget", { url: "about:blank" });
    const { sessionId } = await this.send("Target.attachToTarget", { targetId, flatten: true });
    const page = new Page(this, targetId, sessionId);
    await page.init();
    return page;
  }

  async close() {
    try { await Promise.race([this.send("Browser.close"), new Promise((r) => setTimeout(r, 3000))]); } catch {}
    if (this.child.exitCode === null) this.child.kill("SIGKILL");
    await Promise.race([this.exited, new Promise((r) => setTimeout(r, 3000))]);
    // Its helpers may still be writing there a moment after the browser has gone.
    try { rmSync(this.profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 }); } catch {}
  }
}

export class Page {
  constructor(browser, targetId, sessionId) {
    this.browser = browser;
    this.targetId = targetId;
    this.sessionId = sessionId;
    this.console = [];
    this.errors = [];
    browser.on((m) => {
      if (m.sessionId !== sessionId) return;
      if (m.method === "Runtime.consoleAPICalled")
        this.console.push(m.params.args.map((a) => a.value ?? a.description ?? "").join(" "));
      if (m.method === "Runtime.exceptionThrown") this.errors.push(m.params.exceptionDetails.exception?.description || m.params.exceptionDetails.text);
    });
  }

  send(method, params = {}) { return this.browser.send(method, params, this.sessionId); }

  async init() {
    await this.send("Page.enable");
    await this.send("Runtime.enable");
  }

  waitFor(method, timeoutMs = 30000) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => { off(); reject(new Error(`no ${method} within ${timeoutMs} ms`)); }, timeoutMs);
      const off = this.browser.on((m) => {
        if (m.sessionId !== this.sessionId || m.method !== method) return;
        clearTimeout(timer);
        off();
        resolve(m.params);
      });
    });
  }

  /// A phone: the viewport, its pixel ratio, touch and a phone's user agent.
  async emulatePhone(width, height, ratio = 2, touch = true) {
    await this.send("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor: ratio, mobile: touch,
      screenOrientation: width > height ? { type: "landscapePrimary", angle: 90 } : { type: "portraitPrimary", angle: 0 } });
    if (touch) await this.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
  }

  async goto(url, timeoutMs = 30000) {
    const loaded = this.waitFor("Page.loadEventFired", timeoutMs);
    await this.send("Page.navigate", { url });
    await loaded;
  }

  async reload(timeoutMs = 30000) {
    const loaded = this.waitFor("Page.loadEventFired", timeoutMs);
    await this.send("Page.reload", { ignoreCache: false });
    await loaded;
  }

  async eval(expression) {
    const r = await this.send("Runtime.evaluate", { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
    return r.result.value;
  }

  /// Polls `expression` until it is truthy; its last value otherwise fails the wait.
  async until(expression, timeoutMs, what) {
    const end = Date.now() + timeoutMs;
    let last;
    for (;;) {
      last = await this.eval(expression).catch((e) => String(e));
      if (last) return last;
      if (Date.now() > end) throw new Error(`${what || expression}: not within ${timeoutMs} ms (last ${JSON.stringify(last)})`);
      await new Promise((r) => setTimeout(r, 100));
    }
  }

  async touch(type, x, y) {
    await this.send("Input.dispatchTouchEvent", { type, touchPoints: type === "touchEnd" ? [] : [{ x, y, id: 1 }] });
  }

  async tap(x, y) {
    await this.touch("touchStart", x, y);
    await new Promise((r) => setTimeout(r, 80));
    await this.touch("touchEnd", x, y);
  }

  async screenshot() {
    const { data } = await this.send("Page.captureScreenshot", { format: "png" });
    return Buffer.from(data, "base64");
  }

  async close() { await this.browser.send("Target.closeTarget", { targetId: this.targetId }).catch(() => {}); }
}
