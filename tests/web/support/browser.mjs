// Debian's chromium driven by playwright-core, headless, for the page's tests: a browser per
// test file, and a handle on one page of the game that finds the game's objects by name
// (the page's velmora_locate) and touches, clicks and drags them as a person would.
import { execFileSync } from "node:child_process";
import { chromium } from "playwright-core";
import { waitUntil } from "./waiting.mjs";

// A landscape phone (CSS pixels at a 3x screen) and a desktop window.
export const PHONE = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export const DESKTOP = { viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 };

function chromiumPath() {
  if (process.env.VELMORA_CHROMIUM) {
    return process.env.VELMORA_CHROMIUM;
  }
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {
      // not this name
    }
  }
  throw new Error("no chromium on PATH (scripts/install-deps.sh installs it; VELMORA_CHROMIUM names another)");
}

export function launchBrowser() {
  // Without these, chromium reaches out to its maker's hosts at every start.
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", "--autoplay-policy=no-user-gesture-required"],
  });
}

export class GamePage {
  constructor(context, page) {
    this.context = context;
    this.page = page;
    this.errors = [];
    this.probeAnswers = 0;
    page.on("pageerror", (error) => this.errors.push(error.message));
    // The title's connectivity probe asks for the page's own address by fetch (the page
    // itself is loaded by navigation).
    page.on("requestfinished", (request) => {
      if (request.resourceType() === "fetch" && request.url() === page.url()) {
        ++this.probeAnswers;
      }
    });
  }

  // Opens the game at `url` and waits for its first frame; `opened` gets its load time.
  static async open(browser, url, device = DESKTOP, initScript = null) {
    const context = await browser.newContext(device);
    if (initScript) {
      await context.addInitScript(initScript);
    }
    return GamePage.openIn(context, url);
  }

  // The same in a context the caller has prepared (its routes, say); closing the game
  // closes the context.
  static async openIn(context, url) {
    const page = await context.newPage();
    const game = new GamePage(context, page);
    await game.load(url);
    return game;
  }

  async load(url) {
    const started = Date.now();
    await this.page.goto(url);
    await this.page.waitForFunction(() => window.Module && Module.velmoraFirstFrame, null, { timeout: 30000 });
    this.firstFrameMs = await this.page.evaluate(() => Module.velmoraFirstFrame);
    this.loadMs = Date.now() - started;
    // The first frame draws the title as it is built; its scripts start in the next step
    // (reading the stored preferences, counting the launch, starting the probe).
    await this.frames(2);
  }

  // Waits until the title's probe of the page's own address has had an answer and the game
  // has stepped since, so what the probe found is what the buttons go by.
  async probed(timeout = 30000) {
    await waitUntil(() => this.probeAnswers > 0, "the title's probe of the page's address never answered", timeout);
    await this.frames(2);
  }

  // Waits for `count` of the browser's animation frames, in each of which the game steps
  // once: whatever the game was doing between two steps (a scene starting) is done.
  frames(count = 2) {
    return this.page.evaluate((left) => new Promise((done) => {
      const next = () => (left-- === 0 ? done() : window.requestAnimationFrame(next));
      next();
    }), count);
  }

  // The tab going to the background (`hidden`) or coming back, as the browser tells the
  // page when a person switches tabs or apps.
  setHidden(hidden) {
    return this.page.evaluate((isHidden) => {
      Object.defineProperty(document, "hidden", { value: isHidden, configurable: true });
      Object.defineProperty(document, "visibilityState", { value: isHidden ? "hidden" : "visible", configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
  }

  async reload() {
    await this.load(this.page.url());
  }

  // { x, y, active, children, text } of the object the path names, or null.
  locate(path) {
    return this.page.evaluate(
      (name) => JSON.parse(Module.UTF8ToString(Module.ccall("velmora_locate", "number", ["string"], [name]))),
      path);
  }

  // Whether a located object is active and its centre lies on the page. A dialog that is
  // not showing stays active, parked above the top edge, so being active alone does not
  // say a person can see it.
  isShown(found) {
    const { width, height } = this.page.viewportSize();
    return Boolean(found && found.active && found.x >= 0 && found.y >= 0 && found.x <= width && found.y <= height);
  }

  // Waits until `check(found)` holds for the object at `path` (by default: until it is
  // shown); returns it.
  async waitFor(path, check = (found) => this.isShown(found), timeout = 30000) {
    const until = Date.now() + timeout;
    for (;;) {
      const found = await this.locate(path);
      if (check(found)) {
        return found;
      }
      if (Date.now() > until) {
        throw new Error(`${path} is still ${JSON.stringify(found)}`);
      }
      await this.page.waitForTimeout(100);
    }
  }

  // Waits for the object to be active and still (dialogs and buttons move in), then taps it.
  async tap(path) {
    let found = await this.waitFor(path);
    for (let settled = 0; settled < 3;) {
      await this.page.waitForTimeout(100);
      const now = await this.waitFor(path);
      settled = now.x === found.x && now.y === found.y ? settled + 1 : 0;
      found = now;
    }
    if (this.context._options.hasTouch) {
      await this.page.touchscreen.tap(found.x, found.y);
    } else {
      await this.page.mouse.click(found.x, found.y);
    }
    return found;
  }

  // One finger from `from` to `to` in small steps, as a person drags.
  async drag(from, to, steps = 8) {
    const touch = await this.context.newCDPSession(this.page);
    const send = (type, points) => touch.send("Input.dispatchTouchEvent", { type, touchPoints: points });
    await send("touchStart", [{ x: from.x, y: from.y }]);
    for (let step = 1; step <= steps; ++step) {
      await send("touchMove", [{ x: from.x + ((to.x - from.x) * step) / steps, y: from.y + ((to.y - from.y) * step) / steps }]);
      await this.page.waitForTimeout(16);
    }
    await send("touchEnd", []);
    await touch.detach();
  }

  trace() {
    return this.page.evaluate(() => Module.UTF8ToString(Module.ccall("velmora_trace", "number", [], [])));
  }

  // The trace's events so far (the page opened with ?trace=1), as objects.
  async traceEvents() {
    return (await this.trace()).split("\n").filter((line) => line.trim() !== "").map((line) => JSON.parse(line));
  }

  preferences() {
    return this.page.evaluate(() => {
      const text = window.localStorage.getItem("velmora:/velmora/preferences.json");
      return text === null ? null : JSON.parse(text);
    });
  }

  close() {
    return this.context.close();
  }
}
