// A server of the built page on loopback, for the page's tests while velmora-services has no
// --web of its own: the same MIME types, nothing else.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize } from "node:path";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
};

// Serves `folder` under /play/ on a free port; resolves to { url, close }.
export function serveStatic(folder) {
  const server = createServer(async (request, response) => {
    const path = new URL(request.url, "http://127.0.0.1").pathname;
    if (!path.startsWith("/play/")) {
      response.writeHead(404).end();
      return;
    }
    const relative = normalize(path.slice("/play/".length) || "index.html");
    if (relative.startsWith("..")) {
      response.writeHead(404).end();
      return;
    }
    try {
      const body = await readFile(join(folder, relative));
      response.writeHead(200, { "content-type": TYPES[extname(relative)] || "application/octet-stream" });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      resolve({ url: `http://127.0.0.1:${port}/play/`, close: () => new Promise((done) => server.close(done)) });
    });
  });
}
