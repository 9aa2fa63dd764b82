// Games against the computer played by touch on a landscape phone: a valid show to the
// result screen; a wrong show (a person's own show of a dealt hand), with the chips it cost
// kept in the browser's storage across a reload; and a storage that refuses, told to the
// player as the desktop tells a data folder it cannot write.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { test } from "node:test";
import { GamePage, PHONE } from "./support/browser.mjs";
import { servedPage } from "./support/fixture.mjs";
import { handCards, settledHand, takeFromPile, tapCard } from "./support/hand.mjs";
import { program } from "./support/servers.mjs";

const STARTING_CHIPS = 5000;
const WRONG_SHOW_COST = 80;

const fixture = servedPage();

// The object name of a card written in the card notation: "10c:1" is "C10, 1", "Ah:0" is
// "H1, 0", a printed joker "PJ:1" is "N-5, 1".
function cardObjectName(card) {
  const [face, deck] = card.split(":");
  if (face === "PJ") {
    return `N-5, ${deck}`;
  }
  const ranks = { A: 1, J: 11, Q: 12, K: 13 };
  const rank = face.slice(0, -1);
  return `${face.slice(-1).toUpperCase()}${ranks[rank] ?? rank}, ${deck}`;
}

// The rules engine's best declaration of a hand (velmora-rules best): { declare, close, groups }.
function bestDeclaration(joker, cards) {
  return JSON.parse(execFileSync(program("velmora-rules"), ["best", "--joker", joker, ...cards], { encoding: "utf8" }));
}

// Taps the cards of each group, then GROUP, as a person arranging a declaration does.
async function groupCards(game, groups) {
  for (const group of groups) {
    for (const name of group) {
      await tapCard(game, name);
    }
    const bars = (await game.locate("HandRoot/PlayerCards")).children;
    await game.tap("GroupButton");
    await game.waitFor("HandRoot/PlayerCards", (found) => found.children === bars + 1);
  }
}

// Groups the hand three cards at a time (the groups need not be melds), as a person
// declaring a show would, until DECLARE is offered.
async function groupForDeclaration(game) {
  const names = (await handCards(game)).map((card) => card.name);
  await groupCards(game, [0, 1, 2, 3].map((group) => names.slice(group * 3, group * 3 + 3)));
}

// A deal (seed) whose local hand is a show with the open card of the discard pile.
const SHOW_WITH_OPEN_CARD_SEED = 27;

test("a valid show by touch ends at the result screen, won", { timeout: 120000 }, async () => {
  const game = await GamePage.open(fixture.browser, `${fixture.served.url}?seed=${SHOW_WITH_OPEN_CARD_SEED}&trace=1`, PHONE);
  await game.tap("PlayComputerButton");
  await game.tap("choosePlayersDialog/twoPlayers");
  await game.waitFor("HandRoot/PlayerCards", (found) => found && found.children === 13);
  const dealt = (await settledHand(game)).map((card) => card.name);
  const events = await game.traceEvents();
  const joker = events.find((event) => event.ev === "joker").card;
  const open = events.find((event) => event.ev === "open").card;
  const localDeal = events.filter((event) => event.ev === "deal" && dealt.includes(cardObjectName(event.card)));
  const hand = localDeal.map((event) => event.card);
  const localSeat = localDeal[0].seat;
  assert.equal(hand.length, 13, "the trace names the dealt hand");
  const plan = bestDeclaration(joker, [...hand, open]);
  // Should the random draws before the deal change, this seed deals another hand: pick a
  // seed whose dealt hand and open card velmora-rules best declares.
  assert.ok(plan.declare, `the deal of seed ${SHOW_WITH_OPEN_CARD_SEED} is no longer a show with the open card`);

  // The first turn is the person's: the open card by one finger into the hand.
  await takeFromPile(game, "DiscardArea", cardObjectName(open));

  await tapCard(game, cardObjectName(plan.close));
  await game.tap("ShowButton");
  await game.waitFor("ShowButton", (found) => found && !found.active); // grouping now
  await groupCards(game, plan.groups.map((group) => group.map(cardObjectName)));
  await game.tap("DeclareButton");
  await game.waitFor("resultScreen", (found) => game.isShown(found), 60000);
  const played = await game.traceEvents();
  const show = played.find((event) => event.ev === "show");
  assert.deepEqual([show.seat, show.card], [localSeat, plan.close], JSON.stringify(show));
  const results = played.find((event) => event.ev === "results");
  assert.equal(results.winner, localSeat, JSON.stringify(results));
  assert.ok(results.winnings > 0, JSON.stringify(results));
  assert.deepEqual(game.errors, []);
  await game.close();
});

test("a game against the computer by touch ends in a wrong show, and its chips survive a reload", { timeout: 120000 }, async () => {
  const game = await GamePage.open(fixture.browser, fixture.served.url, PHONE);
  assert.equal((await game.waitFor("CoinPanel", (found) => found && found.text !== "")).text, `$${STARTING_CHIPS}`);
  await game.tap("PlayComputerButton");
  await game.tap("choosePlayersDialog/twoPlayers");
  await game.waitFor("HandRoot/PlayerCards", (found) => found && found.children === 13);
  await takeFromPile(game, "Deck");

  // A show of a dealt hand grouped three by three is wrong: one card put down, four groups
  // declared. The game ends there, told, and its cost is saved.
  await tapCard(game, (await handCards(game))[0].name);
  await game.tap("ShowButton");
  await game.waitFor("ShowButton", (found) => found && !found.active); // grouping now
  await groupForDeclaration(game);
  await game.tap("DeclareButton");
  const told = await game.waitFor("infoDialog/title", (found) => game.isShown(found) && found.text !== "");
  assert.equal(told.text, "WRONG SHOW");
  await game.tap("infoDialog/okButton");
  const chips = STARTING_CHIPS - WRONG_SHOW_COST;
  assert.equal((await game.waitFor("CoinPanel", (found) => found && found.text !== "")).text, `$${chips}`);
  // Back at the title, which counts a launch's first return as the launch itself on a new
  // install: the stored file is read once the title has started.
  await game.frames(2);
  const stored = await game.preferences();
  assert.equal(stored.values.chips, String(chips));

  await game.reload();
  // The same file, but for the launch counter: a reload is a new launch.
  const reloaded = await game.preferences();
  assert.equal(reloaded.values.appOpenAd, stored.values.appOpenAd + 1);
  assert.deepEqual({ ...reloaded.values, appOpenAd: 0 }, { ...stored.values, appOpenAd: 0 });
  assert.equal((await game.waitFor("CoinPanel", (found) => found && found.text !== "")).text,
    `$${chips}`);
  assert.deepEqual(game.errors, []);
  await game.close();
});

test("a browser storage that refuses is told to the player, and the game goes on", async () => {
  const refuse = () => {
    Storage.prototype.setItem = () => {
      throw new DOMException("the quota is exceeded", "QuotaExceededError");
    };
  };
  const game = await GamePage.open(fixture.browser, fixture.served.url, PHONE, refuse);
  const hint = await game.waitFor("SaveProblemHint");
  assert.equal(hint.text, "Your progress cannot be saved: the data folder cannot be written");
  await game.tap("PlayComputerButton");
  await game.tap("choosePlayersDialog/twoPlayers");
  await game.waitFor("HandRoot/PlayerCards", (found) => found && found.children === 13);
  assert.equal(await game.preferences(), null);
  await game.close();
});

test("a stored preferences entry that is not a store is kept aside, and the player starts afresh", async () => {
  const corrupt = () => {
    if (!window.sessionStorage.getItem("velmora-test-corrupted")) {
      window.sessionStorage.setItem("velmora-test-corrupted", "1");
      window.localStorage.setItem("velmora:/velmora/preferences.json", "{\"chips\": 12");
    }
  };
  const game = await GamePage.open(fixture.browser, fixture.served.url, PHONE, corrupt);
  assert.equal((await game.waitFor("CoinPanel", (found) => found && found.text !== "")).text, `$${STARTING_CHIPS}`);
  const kept = await game.page.evaluate(() => window.localStorage.getItem("velmora:/velmora/preferences.json.corrupt"));
  assert.equal(kept, "{\"chips\": 12");
  assert.equal((await game.preferences()).values.chips, String(STARTING_CHIPS));
  await game.close();
});
