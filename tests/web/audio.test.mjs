// The table's sounds go through Web Audio while sound is on (the deal is heard), none is
// played once the player has turned sound off at the table (a card drawn in silence), and
// they are heard again once it is back on (the discard); the choice is kept with the
// player's preferences.
import assert from "node:assert/strict";
import { test } from "node:test";
import { GamePage, PHONE } from "./support/browser.mjs";
import { servedPage } from "./support/fixture.mjs";
import { handCards, settledHand, takeFromPile } from "./support/hand.mjs";
import { waitUntil } from "./support/waiting.mjs";

const fixture = servedPage();

// Counts every sound the page starts, and what it was played through.
function countSounds() {
  window.velmoraSounds = [];
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...rest) {
    window.velmoraSounds.push({ seconds: this.buffer ? this.buffer.duration : 0, running: this.context.state === "running" });
    return start.apply(this, rest);
  };
}

const sounds = (game) => game.page.evaluate(() => window.velmoraSounds);

test("sounds play through Web Audio while sound is on, not while it is off, and again once it is back on", { timeout: 90000 }, async () => {
  const game = await GamePage.open(fixture.browser, fixture.served.url, PHONE, countSounds);
  await game.tap("PlayComputerButton");
  await game.tap("choosePlayersDialog/twoPlayers");
  await game.waitFor("HandRoot/PlayerCards", (found) => found && found.children === 13);
  const dealt = await sounds(game);
  assert.ok(dealt.length > 0, "the deal was not heard");
  assert.ok(dealt.every((sound) => sound.seconds > 0 && sound.running), JSON.stringify(dealt));

  await game.tap("SoundToggle");
  await game.waitFor("SoundToggle/mute");
  assert.equal((await game.preferences()).values.sound, 0);
  const before = (await sounds(game)).length;
  await takeFromPile(game, "Deck");
  await game.frames(10);
  assert.equal((await sounds(game)).length, before, "a sound was played with sound off");

  // Sound on again: the discard is heard.
  await game.tap("SoundToggle");
  await game.waitFor("SoundToggle/sound");
  assert.equal((await game.preferences()).values.sound, 1);
  const [card] = await settledHand(game);
  await game.drag(card, await game.locate("DiscardArea"));
  await waitUntil(async () => (await handCards(game)).length === 13, "the discard was not taken");
  await game.frames(10);
  assert.ok((await sounds(game)).length > before, "the discard was not heard");
  assert.deepEqual(game.errors, []);
  await game.close();
});
