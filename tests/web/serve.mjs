// A small static server for build/web: the right types for wasm and the data
// package, gzip when the browser accepts it, no caching (a rebuilt page is
// seen at once). Used by scripts/serve-web and by the browser test.
import { createReadStream, promises as fs } from "node:fs";
import http from "node:http";
import path from "node:path";
import zlib from "node:zlib";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".png": "image/png",
};

export function serve(root, { host = "127.0.0.1", port = 0 } = {}) {
  const base = path.resolve(root);
  const server = http.createServer(async (req, res) => {
    try {
      const url = new URL(req.url, "http://page");
      let rel = decodeURIComponent(url.pathname);
      if (rel.endsWith("/")) rel += "index.html";
      const file = path.resolve(base, "." + rel);
      // Nothing outside the served folder.
      if (file !== base && !file.startsWith(base + path.sep)) {
        res.writeHead(403).end();
        return;
      }
      const stat = await fs.stat(file).catch(() => null);
      if (!stat || !stat.isFile() || (req.method !== "GET" && req.method !== "HEAD")) {
        res.writeHead(stat ? 405 : 404).end();
        return;
      }
      const headers = {
        "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
        "Cache-Control": "no-store",
      };
      const gzip = /\bgzip\b/.test(req.headers["accept-encoding"] || "");
      if (gzip) headers["Content-Encoding"] = "gzip";
      else headers["Content-Length"] = stat.size;
      res.writeHead(200, headers);
      if (req.method === "HEAD") {
        res.end();
        return;
      }
      const stream = createReadStream(file);
      (gzip ? stream.pipe(zlib.createGzip({ level: 6 })) : stream).pipe(res);
    } catch {
      res.writeHead(400).end();
    }
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => resolve(server));
  });
}

// node serve.mjs DIR [PORT] [HOST]
if (import.meta.url === `file://${process.argv[1]}`) {
  const [dir = "build/web", port = "8080", host = "127.0.0.1"] = process.argv.slice(2);
  const server = await serve(dir, { host, port: Number(port) });
  const { address, port: bound } = server.address();
  console.log(`Serving ${dir} on http://${address.includes(":") ? `[${address}]` : address}:${bound}/`);
  console.log("Options: ?chapter=K opens chapter index K. Stop with Ctrl-C.");
}
