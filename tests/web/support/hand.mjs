// The person's hand at the table, as a test's fingers see it: its cards from left to right,
// a tap on one of them, and a card taken from the stock or the discard pile by dragging it
// into the hand.
import assert from "node:assert/strict";

// The cards of the hand (objects named "D4, 1": suit, rank, deck; "N-5, 1" a printed
// joker) from left to right; the group bars beside them are not cards.
export async function handCards(game) {
  const hand = await game.locate("HandRoot/PlayerCards");
  const cards = [];
  for (const name of hand.names.filter((each) => /^[A-Z]-?\d+, \d$/.test(each))) {
    cards.push({ name, ...(await game.locate(`HandRoot/PlayerCards/${name}`)) });
  }
  return cards.sort((left, right) => left.x - right.x);
}

// The hand once its cards have stopped moving.
export async function settledHand(game) {
  let cards = await handCards(game);
  for (let still = 0; still < 3;) {
    await game.page.waitForTimeout(100);
    const now = await handCards(game);
    const same = now.length === cards.length && now.every((card, at) => card.name === cards[at].name && card.x === cards[at].x);
    still = same ? still + 1 : 0;
    cards = now;
  }
  return cards;
}

// A finger on the part of a card the next one leaves showing (cards of a hand overlap).
export async function tapCard(game, name) {
  const cards = await settledHand(game);
  const at = cards.findIndex((card) => card.name === name);
  const next = cards[at + 1];
  const x = next ? cards[at].x - (next.x - cards[at].x) / 2 : cards[at].x;
  await game.page.touchscreen.tap(x, cards[at].y);
  await game.page.waitForTimeout(150);
}

// Drags the top card of a pile ("Deck", the stock, or "DiscardArea") into the hand once
// the turn comes (the computer may start); `expected`, when given, is the card it must be.
export async function takeFromPile(game, pileName, expected = null) {
  const until = Date.now() + 60000;
  for (;;) {
    const cards = await handCards(game);
    if (cards.length === 14) {
      if (expected !== null) {
        assert.ok(cards.some((card) => card.name === expected), `${expected} is not in ${cards.map((card) => card.name)}`);
      }
      return;
    }
    assert.ok(Date.now() < until, `the local seat never took a card from ${pileName}`);
    const pile = await game.locate(pileName);
    const hand = await game.locate("HandRoot/PlayerCards");
    if (cards.length === 13 && pile.active) {
      await game.drag(pile, { x: hand.x + 150, y: hand.y });
    }
    await game.page.waitForTimeout(500);
  }
}
