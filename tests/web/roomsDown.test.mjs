// The page opened while the room service is down: asking for an online table tells the
// player the game service cannot be reached and leaves them at the title's offline choices.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { GamePage, PHONE, launchBrowser } from "./support/browser.mjs";
import { closedPort, servePage } from "./support/servers.mjs";

let browser;
let served;
before(async () => {
  browser = await launchBrowser();
  served = await servePage();
});
after(async () => {
  await browser?.close();
  await served?.stop();
});

test("with the room service down, PLAY ONLINE ends at the offline choices", async () => {
  const rooms = `ws://127.0.0.1:${await closedPort()}/v1`;
  const game = await GamePage.open(browser, `${served.url}?rooms=${encodeURIComponent(rooms)}`, PHONE);
  await game.tap("PlayOnlineButton");
  const choose = await game.locate("choosePlayersDialog/twoPlayers");
  if (choose && choose.active) {
    await game.tap("choosePlayersDialog/twoPlayers");
  }
  const told = await game.waitFor("infoDialog/title", (found) => found && found.active && found.text !== "");
  // The table's "Cannot Connect" once the probe has answered; "No Internet" when the title's
  // probe of the page's own address has not answered yet. Both lead back to the offline choices.
  assert.ok(["CANNOT CONNECT", "NO INTERNET"].includes(told.text), told.text);
  await game.tap("infoDialog/okButton");
  for (const offline of ["PlayComputerButton", "PlayFriendsButton"]) {
    assert.ok((await game.waitFor(offline)).active, offline);
  }
  assert.deepEqual(game.errors, []);
  await game.close();
});
