// A random online table nobody else comes to is filled by computer players under other
// users' profiles, fetched by the page from the profile service that served it
// (velmora-services on loopback): their names on the seats, their pictures from the
// service's avatars.
import assert from "node:assert/strict";
import { test } from "node:test";
import { GamePage, PHONE } from "./support/browser.mjs";
import { servedPage } from "./support/fixture.mjs";
import { startRooms } from "./support/servers.mjs";

const fixture = servedPage({ rooms: startRooms });
const SEATS = ["LeftPlayer", "TopPlayer", "RightPlayer"];

test("a bot-filled table seats the profiles the page fetched from the service that served it", { timeout: 90000 }, async () => {
  const rooms = `ws://127.0.0.1:${fixture.rooms.port}/v1`;
  const game = await GamePage.open(fixture.browser, `${fixture.served.url}?rooms=${encodeURIComponent(rooms)}&trace=1`, PHONE);
  let served = null;
  const pictures = new Map();
  game.page.on("response", async (response) => {
    const url = new URL(response.url());
    if (url.searchParams.get("command") === "getRandomPlayers") {
      served = (await response.json()).Profiles.player;
    } else if (url.pathname.startsWith("/avatars/")) {
      pictures.set(`${url.origin}${url.pathname}`, { status: response.status(), type: response.headers()["content-type"] });
    }
  });
  await game.probed();
  await game.tap("PlayOnlineButton");
  await game.tap("choosePlayersDialog/fourPlayers");
  // Nobody else comes: after the table's wait the computer takes the seats.
  await game.waitFor("HandRoot/PlayerCards", (found) => found && found.children === 13, 60000);

  assert.ok(served && served.length === SEATS.length, JSON.stringify(served));
  const names = served.map((profile) => profile.name);
  const events = await game.traceEvents();
  const table = events.find((event) => event.ev === "botTable");
  assert.deepEqual(table.seats.filter((seat) => seat.ai).map((seat) => seat.name), names);
  const shown = [];
  for (const seat of SEATS) {
    shown.push((await game.locate(`${seat}/namebg/name`)).text);
  }
  assert.deepEqual([...shown].sort(), [...names].sort());
  // Each picture the service named was asked for, on the allowed origin, and came.
  await game.frames(10);
  for (const profile of served) {
    assert.ok(profile.avatarUrl.startsWith(`${fixture.served.origin}/avatars/`), profile.avatarUrl);
    assert.deepEqual(pictures.get(profile.avatarUrl), { status: 200, type: "image/png" }, profile.avatarUrl);
  }
  assert.deepEqual(game.errors, []);
  await game.close();
});
