// Prints the page's figures: the size of what a browser downloads (raw and gzip), the time
// from navigation to the title's first frame on loopback, and the frame times of a table's
// deal in headless chromium at 1920x1080 and on a landscape phone, beside the native
// software renderer's (velmora --bench-frames). Needs scripts/web.sh and a native build:
//   node bench/web/pageFigures.mjs [--loads 5] [--frames 150]
import { spawnSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { DESKTOP, GamePage, PHONE, launchBrowser } from "../../tests/web/support/browser.mjs";
import { PAGE_DIR, program, servePage } from "../../tests/web/support/servers.mjs";

const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? Number(process.argv[at + 1]) : fallback;
};
const LOADS = option("--loads", 5);
const FRAMES = option("--frames", 150);

const summary = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return {
    median: Number(sorted[Math.floor(sorted.length / 2)].toFixed(2)),
    worst: Number(sorted.at(-1).toFixed(2)),
    count: sorted.length,
  };
};

function sizes() {
  const figures = {};
  for (const file of ["velmora.wasm", "velmora.js", "velmora.data", "index.html", "velmora-page.js"]) {
    const bytes = readFileSync(join(PAGE_DIR, file));
    figures[file] = { bytes: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length };
  }
  return figures;
}

// Draw times of the frames of a four-seat table's deal, read from the page each animation frame.
async function dealFrames(browser, url, device) {
  const game = await GamePage.open(browser, url, device);
  await game.tap("PlayComputerButton");
  await game.tap("choosePlayersDialog/fourPlayers");
  await game.waitFor("HandRoot/PlayerCards", (found) => found && found.children > 0);
  const times = await game.page.evaluate((frames) => new Promise((done) => {
    const seen = [];
    const sample = () => {
      seen.push(Module.ccall("velmora_draw_milliseconds", "number", [], []));
      if (seen.length < frames) {
        requestAnimationFrame(sample);
      } else {
        done(seen);
      }
    };
    requestAnimationFrame(sample);
  }), FRAMES);
  const canvas = await game.page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  await game.close();
  return { canvas: canvas.join("x"), ...summary(times) };
}

const browser = await launchBrowser();
const served = await servePage();
try {
  const firstFrames = [];
  for (let load = 0; load < LOADS; ++load) {
    const game = await GamePage.open(browser, served.url, DESKTOP);
    firstFrames.push(game.firstFrameMs);
    await game.close();
  }
  const native = spawnSync(program("velmora"), ["--bench-frames", String(FRAMES), "--players", "4"], { encoding: "utf8" });
  const figures = {
    download: sizes(),
    firstFrameMs: summary(firstFrames),
    dealDesktop1920x1080: await dealFrames(browser, served.url, { ...DESKTOP, viewport: { width: 1920, height: 1080 } }),
    dealPhone844x390x3: await dealFrames(browser, served.url, PHONE),
    nativeSoftware1920x1080: native.status === 0 ? JSON.parse(native.stdout.trim().split("\n").at(-1)) : native.stderr,
  };
  console.log(JSON.stringify(figures, null, 2));
} finally {
  await browser.close();
  await served.stop();
}
