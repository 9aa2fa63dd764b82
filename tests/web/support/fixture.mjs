// What every browser test file sets up around its tests: one headless chromium and the page
// served by velmora-services on loopback, both started before the file's first test and
// stopped after its last. Extra programs (the room service) come through `start`, stopped
// with the rest.
import { after, before } from "node:test";
import { launchBrowser } from "./browser.mjs";
import { servePage } from "./servers.mjs";

// Resolves nothing itself: the returned object's fields are filled in before the tests run.
// `start` maps names to functions resolving to { stop, ... }.
export function servedPage(start = {}) {
  const fixture = {};
  const stoppable = [];
  before(async () => {
    fixture.browser = await launchBrowser();
    fixture.served = await servePage();
    stoppable.push(fixture.served);
    for (const [name, starter] of Object.entries(start)) {
      fixture[name] = await starter();
      stoppable.push(fixture[name]);
    }
  });
  after(async () => {
    await fixture.browser?.close();
    for (const each of stoppable) {
      await each.stop();
    }
  });
  return fixture;
}
