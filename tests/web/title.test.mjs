// The page loads and draws the title scene as the native game does: its screenshot is
// compared with the native headless screenshot of the same size.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { DESKTOP, GamePage, PHONE } from "./support/browser.mjs";
import { servedPage } from "./support/fixture.mjs";
import { comparePictures } from "./support/pictures.mjs";
import { program, temporaryFolder } from "./support/servers.mjs";

// The title has settled (its buttons' entrance is over) by then, in both.
const SETTLED_SECONDS = 1.5;

const fixture = servedPage();

test("the page draws the title scene close to the native headless screenshot", async () => {
  const game = await GamePage.open(fixture.browser, fixture.served.url, DESKTOP);
  console.log(`first frame ${game.firstFrameMs.toFixed(0)} ms after navigation (load ${game.loadMs} ms)`);
  await game.waitFor("PlayComputerButton");
  await game.page.waitForTimeout(SETTLED_SECONDS * 1000);
  const inBrowser = await game.page.locator("#canvas").screenshot();
  assert.deepEqual(game.errors, []);
  await game.close();

  const folder = temporaryFolder("title");
  const nativeFile = join(folder, "title.png");
  const made = spawnSync(program("velmora"), [
    "--headless", "--data-dir", join(folder, "data"), "--screen", "1280x720",
    "--set", `probe.address=${fixture.served.url}`,
    "--screenshot", nativeFile, "--at", String(SETTLED_SECONDS)], { encoding: "utf8" });
  assert.equal(made.status, 0, made.stderr);

  const compared = await comparePictures(fixture.browser, inBrowser, readFileSync(nativeFile));
  console.log(`title against native: ${JSON.stringify(compared)}`);
  assert.ok(compared.sameSize, JSON.stringify(compared));
  // Text is drawn by another rasteriser (stb_truetype against SDL_ttf's hinted FreeType), so
  // glyph edges differ by a pixel (seen: mean 0.9, far 1.4 %); another scene, layout or
  // background, or a missing button, would differ over far more.
  assert.ok(compared.meanDifference < 2, JSON.stringify(compared));
  assert.ok(compared.farShare < 0.03, JSON.stringify(compared));
});

test("a phone held upright is asked to turn, and one held sideways is not", async () => {
  const upright = { ...PHONE, viewport: { width: PHONE.viewport.height, height: PHONE.viewport.width } };
  for (const [device, asked] of [[upright, true], [PHONE, false], [DESKTOP, false]]) {
    const game = await GamePage.open(fixture.browser, fixture.served.url, device);
    assert.equal(await game.page.locator("#turn").isVisible(), asked, JSON.stringify(device.viewport));
    await game.close();
  }
});

test("the browser's back button and Escape are the back key: the title asks whether to quit, and quitting ends the game", async () => {
  for (const press of [(game) => game.page.goBack(), (game) => game.page.keyboard.press("Escape")]) {
    const game = await GamePage.open(fixture.browser, fixture.served.url, DESKTOP);
    await game.waitFor("PlayComputerButton");
    await press(game);
    const asked = await game.waitFor("quitDialog/question");
    assert.equal(asked.text, "Do you want to quit the game?");
    assert.ok(game.page.url().startsWith(fixture.served.url), "the page itself stays");
    await game.tap("quitDialog/yesButton");
    await game.page.locator("#ended").waitFor({ state: "visible" });
    await game.close();
  }
});
