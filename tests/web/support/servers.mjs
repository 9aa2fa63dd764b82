// The programs the page's tests start on loopback, each on a free port, each stopped when
// its test ends: the room service, the web services serving the page, and native headless
// clients. Programs come from the native build (VELMORA_BINARY_DIR, default build/test);
// the page from VELMORA_WEB_PAGE (default build/web/page).
import { spawn } from "node:child_process";
import { mkdtempSync } from "node:fs";
import { createConnection, createServer } from "node:net";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

export const SOURCE_DIR = resolve(dirname(fileURLToPath(import.meta.url)), "../../..");
export const BINARY_DIR = resolve(process.env.VELMORA_BINARY_DIR || join(SOURCE_DIR, "build/test"));
export const PAGE_DIR = resolve(process.env.VELMORA_WEB_PAGE || join(SOURCE_DIR, "build/web/page"));

export function program(name) {
  return join(BINARY_DIR, "apps", name, name);
}

export function temporaryFolder(prefix) {
  return mkdtempSync(join(tmpdir(), `velmora-web-${prefix}-`));
}

// Starts a program that prints "listening on HOST:PORT"; resolves to { port, stop, output }
// (output() is what it has written to its standard error so far).
export function startListening(path, args) {
  return new Promise((resolvePort, reject) => {
    const child = spawn(path, args, { stdio: ["ignore", "pipe", "pipe"] });
    let output = "";
    let errors = "";
    const timer = setTimeout(() => reject(new Error(`${path} did not start: ${errors}`)), 20000);
    child.stderr.on("data", (chunk) => { errors += chunk; });
    child.stdout.on("data", (chunk) => {
      output += chunk;
      const found = /listening on [^\s:]+:(\d+)/.exec(output);
      if (found) {
        clearTimeout(timer);
        resolvePort({ port: Number(found[1]), stop: () => stopChild(child), output: () => errors });
      }
    });
    child.on("exit", (code) => reject(new Error(`${path} ended (${code}): ${errors}`)));
  });
}

export function stopChild(child) {
  if (child.exitCode !== null || child.signalCode !== null) {
    return Promise.resolve();
  }
  return new Promise((done) => {
    const killer = setTimeout(() => child.kill("SIGKILL"), 5000);
    child.once("exit", () => { clearTimeout(killer); done(); });
    child.kill("SIGTERM");
  });
}

export async function startRooms(extra = []) {
  return startListening(program("velmora-rooms"), ["--port", "0", ...extra]);
}

// A free loopback port, for programs that cannot be told to take one themselves.
function freePort() {
  return new Promise((resolvePort, reject) => {
    const server = createServer();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolvePort(port));
    });
  });
}

// Resolves once something accepts connections on the loopback port.
async function answering(port, timeoutMs = 10000) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const connected = await new Promise((done) => {
      const socket = createConnection({ host: "127.0.0.1", port }, () => { socket.end(); done(true); });
      socket.on("error", () => done(false));
    });
    if (connected) {
      return;
    }
    if (Date.now() > until) {
      throw new Error(`nothing answers on port ${port}`);
    }
    await new Promise((later) => setTimeout(later, 50));
  }
}

// Two room service nodes sharing one redis-server (which is stopped with them): a room
// lives on the node where it was made, and a client that asks another node for it is
// redirected there. Resolves to { nodes: [{ port }, { port }], stop }.
export async function startCluster() {
  const redisPort = await freePort();
  const redis = spawn("redis-server", ["--port", String(redisPort), "--bind", "127.0.0.1", "--save", "",
    "--appendonly", "no", "--loglevel", "warning"], { stdio: "ignore" });
  await answering(redisPort);
  const nodes = [];
  try {
    for (let node = 0; node < 2; ++node) {
      nodes.push(await startRooms(["--cluster", `redis://127.0.0.1:${redisPort}`]));
    }
  } catch (error) {
    await Promise.all(nodes.map((node) => node.stop()));
    await stopChild(redis);
    throw error;
  }
  return {
    nodes,
    stop: async () => {
      await Promise.all(nodes.map((node) => node.stop()));
      await stopChild(redis);
    },
  };
}

// The page under /play/ of velmora-services on loopback, as a LAN serves it to phones.
// Resolves to { url, origin, stop }.
export async function servePage() {
  const folder = temporaryFolder("services");
  const started = await startListening(program("velmora-services"), [
    "--port", "0", "--db", join(folder, "profiles.db"), "--web", PAGE_DIR,
  ]);
  const origin = `http://127.0.0.1:${started.port}`;
  return { url: `${origin}/play/`, origin, stop: started.stop };
}

// A port nothing listens on (taken, then given back).
export async function closedPort() {
  const rooms = await startRooms();
  await rooms.stop();
  return rooms.port;
}

// A native headless client at a random online table of two, its seat played by the game's
// bot, writing its trace into `folder`. Resolves to { trace, done (its exit code), errors(),
// stop }.
export function startNativeClient(address, folder, seconds) {
  const trace = join(folder, "native.jsonl");
  const child = spawn(program("velmora"), [
    "--headless", "--mode", "online", "--players", "2", "--local", "bot", "--games", "1",
    "--run-for", String(seconds), "--data-dir", join(folder, "native"), "--trace", trace,
    "--set", `rooms.address=${address}`, "--set", "profiles.address=http://127.0.0.1:9/"],
  { stdio: ["ignore", "ignore", "pipe"] });
  let errors = "";
  child.stderr.on("data", (chunk) => { errors += chunk; });
  const done = new Promise((finished) => child.on("exit", (code) => finished(code)));
  return { trace, done, errors: () => errors, stop: () => stopChild(child) };
}

// How many times a room service node has seated someone so far (its log, without --quiet).
export function seatings(node) {
  return (node.output().match(/joined room/g) || []).length;
}

