// A static file server for the WebAssembly build's folder, on 127.0.0.1 only:
//   node serve.mjs [FOLDER] [PORT]     (PORT 0 picks a free one; default 8026)
// It prints the address it serves on. Only files inside FOLDER are served, read-only.
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".json": "application/json",
  ".css": "text/css; charset=utf-8",
  ".jpg": "image/jpeg",
  ".png": "image/png",
  ".ts": "text/plain; charset=utf-8",
};

// The file under `root` that a request path names, or null for one outside it.
function fileFor(root, urlPath) {
  let path;
  try {
    path = decodeURIComponent(urlPath.split("?")[0]);
  } catch {
    return null;
  }
  const file = resolve(root, "." + (path.endsWith("/") ? path + "index.html" : path));
  return file === root || file.startsWith(root + sep) ? file : null;
}

/** Serves `folder` on 127.0.0.1:`port`; `extra(request, response)` may answer first (tests). */
export function serve(folder, port = 0, extra = null) {
  const root = resolve(folder);
  const server = createServer(async (request, response) => {
    if (extra && (await extra(request, response))) return;
    const file = request.method === "GET" || request.method === "HEAD" ? fileFor(root, request.url) : null;
    try {
      if (file === null || !(await stat(file)).isFile()) throw new Error("not found");
      const body = await readFile(file);
      response.writeHead(200, { "Content-Type": TYPES[extname(file)] ?? "application/octet-stream" });
      response.end(request.method === "HEAD" ? undefined : body);
    } catch {
      response.writeHead(404, { "Content-Type": "text/plain" });
      response.end("not found\n");
    }
  });
  return new Promise((done, fail) => {
    server.once("error", fail);
    server.listen(port, "127.0.0.1", () => done(server));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const folder = process.argv[2] ?? join(fileURLToPath(new URL(".", import.meta.url)));
  const port = Number(process.argv[3] ?? 8026);
  const server = await serve(folder, port);
  console.log(`Serving ${folder} on http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`);
}
