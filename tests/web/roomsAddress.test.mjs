// Which room service the page goes to: the one its address names, else the host that
// served it, over wss:// when the page came over https (such a page may open no plain
// WebSocket). The https origin here is the test's own: the browser's requests to it are
// answered by velmora-services on loopback, as a TLS proxy in front of it would answer
// them, and the page's WebSockets are caught before they leave the browser, so the test
// sees where each one goes and what the page says first.
import assert from "node:assert/strict";
import { test } from "node:test";
import { GamePage, PHONE } from "./support/browser.mjs";
import { servedPage } from "./support/fixture.mjs";
import { waitUntil } from "./support/waiting.mjs";

const fixture = servedPage();
const SECURE_ORIGIN = "https://velmora.test";

// Opens the page at `url` with every https request of SECURE_ORIGIN served by the
// services; resolves to the game and, for each WebSocket the page opens, its address and
// the frames the page sent on it.
async function openBehindProxy(url) {
  const context = await fixture.browser.newContext(PHONE);
  await context.route(`${SECURE_ORIGIN}/**`, async (route) => {
    const asked = new URL(route.request().url());
    route.fulfill({ response: await route.fetch({ url: `${fixture.served.origin}${asked.pathname}${asked.search}` }) });
  });
  const sockets = [];
  await context.routeWebSocket(/.*/, (socket) => {
    const caught = { url: socket.url(), sent: [] };
    sockets.push(caught);
    socket.onMessage((frame) => caught.sent.push(JSON.parse(frame)));
  });
  return { game: await GamePage.openIn(context, url), sockets };
}

const CASES = [
  { name: "a page over https, by default", url: `${SECURE_ORIGIN}/play/`, socket: "wss://velmora.test:7070/v1" },
  { name: "a page over http, by default", url: () => fixture.served.url, socket: "ws://127.0.0.1:7070/v1" },
  {
    name: "a page over https told ?rooms=wss://",
    url: `${SECURE_ORIGIN}/play/?rooms=${encodeURIComponent("wss://rooms.velmora.test:8443/v1")}`,
    socket: "wss://rooms.velmora.test:8443/v1",
  },
];

for (const { name, url, socket } of CASES) {
  test(`the room service of ${name}`, async () => {
    const { game, sockets } = await openBehindProxy(typeof url === "function" ? url() : url);
    await game.probed();
    await game.tap("PlayOnlineButton");
    await game.tap("choosePlayersDialog/twoPlayers");
    await waitUntil(() => sockets.length > 0 && sockets[0].sent.length > 0, "the page said nothing on a WebSocket");
    assert.equal(sockets[0].url, socket);
    assert.equal(sockets[0].sent[0].op, "hello", JSON.stringify(sockets[0].sent));
    assert.equal(sockets[0].sent[0].app, "velmora");
    assert.deepEqual(game.errors, []);
    await game.close();
  });
}
