// Waiting in a test for something outside the page (a server's log, a socket the browser
// opened) to happen, failing with `what` once `timeoutMs` has passed; `check` may be async.
import assert from "node:assert/strict";

export async function waitUntil(check, what, timeoutMs = 30000) {
  const until = Date.now() + timeoutMs;
  while (!(await check())) {
    assert.ok(Date.now() < until, what);
    await new Promise((later) => setTimeout(later, 50));
  }
}
