// The page opened while the room service is down: asking for an online table tells the
// player the game service cannot be reached and leaves them at the title's offline choices.
import assert from "node:assert/strict";
import { test } from "node:test";
import { GamePage, PHONE } from "./support/browser.mjs";
import { servedPage } from "./support/fixture.mjs";
import { closedPort } from "./support/servers.mjs";

const fixture = servedPage();

test("with the room service down, PLAY ONLINE ends at the offline choices", async () => {
  const rooms = `ws://127.0.0.1:${await closedPort()}/v1`;
  const game = await GamePage.open(fixture.browser, `${fixture.served.url}?rooms=${encodeURIComponent(rooms)}`, PHONE);
  // The page's own address answers the title's probe, so the device is online and only the
  // game service is out of reach.
  await game.probed();
  await game.tap("PlayOnlineButton");
  await game.tap("choosePlayersDialog/twoPlayers");
  const told = await game.waitFor("infoDialog/title", (found) => game.isShown(found) && found.text !== "");
  assert.equal(told.text, "CANNOT CONNECT");
  await game.tap("infoDialog/okButton");
  for (const offline of ["PlayComputerButton", "PlayFriendsButton"]) {
    assert.ok(game.isShown(await game.waitFor(offline)), offline);
  }
  assert.deepEqual(game.errors, []);
  await game.close();
});
