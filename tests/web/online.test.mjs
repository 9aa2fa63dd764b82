// An online table where a browser client and a native headless client meet through
// velmora-rooms on loopback and finish a game; both traces agree event for event, as the
// table's own judge (table/TraceAgreement) reads them. Both seats are played by the game's
// bot, in real time (the page has no other pace). They meet on one server, and on a
// cluster of two nodes where the browser asks the node without the table and is sent on.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { test } from "node:test";
import { GamePage, PHONE } from "./support/browser.mjs";
import { servedPage } from "./support/fixture.mjs";
import { waitUntil } from "./support/waiting.mjs";
import { seatings, startCluster, startNativeClient, startRooms, temporaryFolder } from "./support/servers.mjs";

const GAME_LIMIT_MS = 420000;

const fixture = servedPage({ rooms: startRooms, cluster: startCluster });

// The lines of the first game a client was seated for, up to its results.
function firstGame(text) {
  const game = [];
  for (const line of text.split("\n").filter((each) => each.trim() !== "").map((each) => JSON.parse(each))) {
    if (line.ev === "seated" && game.some((kept) => kept.ev === "deal")) {
      break;
    }
    game.push(line);
    if (line.ev === "results") {
      break;
    }
  }
  return game;
}

const ONLINE_CASES = [
  { name: "on one server", nodes: () => [fixture.rooms, fixture.rooms] },
  // The native client makes the table on the first node; the browser, sent to the second,
  // is redirected to the first.
  { name: "on two nodes of a cluster, the browser following the redirect", nodes: () => fixture.cluster.nodes },
];

for (const { name, nodes } of ONLINE_CASES) {
  test(`a browser client and a native client finish an online game with agreeing traces, ${name}`, { timeout: GAME_LIMIT_MS + 60000 }, async () => {
    const [nativeNode, browserNode] = nodes();
    const nativeAddress = `ws://127.0.0.1:${nativeNode.port}/v1`;
    const browserAddress = `ws://127.0.0.1:${browserNode.port}/v1`;
    const seatedBefore = seatings(nativeNode);
    const native = startNativeClient(nativeAddress, temporaryFolder("online"), GAME_LIMIT_MS / 1000);
    try {
      // The native client's table exists before the browser looks for one.
      await waitUntil(() => seatings(nativeNode) > seatedBefore, "the native client never sat at a table");
      const game = await GamePage.open(fixture.browser, `${fixture.served.url}?rooms=${encodeURIComponent(browserAddress)}&local=bot&trace=1`, PHONE);
      const sockets = [];
      game.page.on("websocket", (socket) => sockets.push(socket.url()));
      await game.tap("PlayOnlineButton");
      await game.tap("choosePlayersDialog/twoPlayers");
      await game.waitFor("resultScreen", (found) => game.isShown(found), GAME_LIMIT_MS);
      const browserGame = firstGame(await game.trace());
      assert.equal(await native.done, 0, native.errors());
      const nativeGame = firstGame(readFileSync(native.trace, "utf8"));
      const expectedSockets = browserNode === nativeNode ? [browserAddress] : [browserAddress, nativeAddress];
      assert.deepEqual(sockets.slice(0, expectedSockets.length), expectedSockets);

      const agreed = (lines) => game.page.evaluate((text) => JSON.parse(Module.UTF8ToString(
        Module.ccall("velmora_agreed_events", "number", ["string"], [text]))), JSON.stringify(lines));
      const inBrowser = await agreed(browserGame);
      const inNative = await agreed(nativeGame);
      console.log(`${name}: ${inBrowser.length} agreed events, the last ${JSON.stringify(inBrowser.at(-1))}`);
      assert.ok(inBrowser.some((event) => event.ev === "results"), "the browser saw no results");
      assert.ok(inBrowser.filter((event) => event.ev === "discard").length > 0);
      assert.deepEqual(inBrowser, inNative);
      assert.deepEqual(game.errors, []);
      await game.close();
    } finally {
      await native.stop();
    }
  });
}
