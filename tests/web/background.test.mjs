// A tab that goes to the background during an online game and comes back: back within the
// time its turn allows, the game goes on as if nothing happened; back later, the table has
// been left and says so ("Left Table"). The other seat is a native headless client at the
// same table.
import assert from "node:assert/strict";
import { test } from "node:test";
import { GamePage, PHONE } from "./support/browser.mjs";
import { servedPage } from "./support/fixture.mjs";
import { seatings, startNativeClient, startRooms, temporaryFolder } from "./support/servers.mjs";
import { waitUntil } from "./support/waiting.mjs";

const fixture = servedPage({ rooms: startRooms });
// The turn time: the most a seated table waits for a seat in the background.
const TURN_SECONDS = 30;

const dialogs = async (game) => (await game.traceEvents()).filter((event) => event.ev === "dialog");

test("an online game in a background tab goes on after a short absence and is left after a long one", { timeout: 150000 }, async () => {
  const address = `ws://127.0.0.1:${fixture.rooms.port}/v1`;
  const seatedBefore = seatings(fixture.rooms);
  const native = startNativeClient(address, temporaryFolder("background"), 120);
  try {
    await waitUntil(() => seatings(fixture.rooms) > seatedBefore, "the native client never sat at a table");
    const game = await GamePage.open(fixture.browser, `${fixture.served.url}?rooms=${encodeURIComponent(address)}&trace=1`, PHONE);
    await game.probed();
    await game.tap("PlayOnlineButton");
    await game.tap("choosePlayersDialog/twoPlayers");
    await game.waitFor("HandRoot/PlayerCards", (found) => found && found.children === 13, 60000);

    await game.setHidden(true);
    await game.page.waitForTimeout(2000);
    await game.setHidden(false);
    await game.page.waitForTimeout(1500);
    assert.deepEqual(await dialogs(game), [], "nothing to tell after a short absence");
    assert.ok(!game.isShown(await game.locate("infoDialog/title")));

    await game.setHidden(true);
    await game.page.waitForTimeout((TURN_SECONDS + 6) * 1000);
    await game.setHidden(false);
    const told = await game.waitFor("infoDialog/title", (found) => game.isShown(found) && found.text !== "");
    assert.equal(told.text, "LEFT TABLE");
    assert.equal((await game.locate("infoDialog/message")).text, "You left table");
    assert.deepEqual(game.errors, []);
    await game.close();
  } finally {
    await native.stop();
  }
});
