// A small static server for build/web: the right types for wasm, the data
// package and the manifest; the build's precompressed copies (.br, .gz) sent
// as they are when the browser takes them; caching headers: a file named by
// its content hash (?v=) is kept for a year, the page, its service worker and
// manifest are checked again on every visit (ETag). Used by scripts/serve-web
// and by the browser test.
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
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
};
const COMPRESSED = new Set([".png"]);

// Which encodings the request accepts (q=0 refuses one).
function accepts(header, coding) {
  for (const part of String(header || "").split(",")) {
    const [name, ...params] = part.trim().split(";");
    if (name.trim().toLowerCase() !== coding && name.trim() !== "*") continue;
    const q = params.map((p) => p.trim()).find((p) => p.startsWith("q="));
    return !q || Number(q.slice(2)) > 0;
  }
  return false;
}

const stats = (file) => fs.stat(file).then((s) => (s.isFile() ? s : null), () => null);

export function serve(root, { host = "127.0.0.1", port = 0 } = {}) {
  let base = path.resolve(root);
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
      const stat = await stats(file);
      if (!stat || (req.method !== "GET" && req.method !== "HEAD")) {
        res.writeHead(stat ? 405 : 404).end();
        return;
      }
      const ext = path.extname(file);
      const versioned = url.searchParams.has("v");
      const headers = {
        "Content-Type": TYPES[ext] || "application/octet-stream",
        "Cache-Control": versioned ? "public, max-age=31536000, immutable"
          : ext === ".png" ? "public, max-age=86400" : "no-cache",
        "Vary": "Accept-Encoding",
        "X-Content-Type-Options": "nosniff",
      };
      if (rel === "/sw.js") headers["Service-Worker-Allowed"] = "/";
      const tag = `"${stat.size.toString(36)}-${Math.floor(stat.mtimeMs).toString(36)}"`;
      headers["ETag"] = tag;
      if (req.headers["if-none-match"] === tag) {
        res.writeHead(304, headers).end();
        return;
      }
      let body = file;
      let size = stat.size;
      let live = false;  // compressed while sent: no precompressed copy
      if (!COMPRESSED.has(ext)) {
        const accepted = req.headers["accept-encoding"];
        for (const [coding, suffix] of [["br", ".br"], ["gzip", ".gz"]]) {
          if (!accepts(accepted, coding)) continue;
          const copy = await stats(file + suffix);
          if (copy) {
            body = file + suffix;
            size = copy.size;
            headers["Content-Encoding"] = coding;
            break;
          }
          if (coding === "gzip") {
            live = true;
            headers["Content-Encoding"] = "gzip";
          }
        }
      }
      if (!live) headers["Content-Length"] = size;
      res.writeHead(200, headers);
      if (req.method === "HEAD") {
        res.end();
        return;
      }
      const stream = createReadStream(body);
      (live ? stream.pipe(zlib.createGzip({ level: 6 })) : stream).pipe(res);
    } catch {
      res.writeHead(400).end();
    }
  });
  // The browser test serves another build from the same address (an update).
  server.setRoot = (dir) => {
    base = path.resolve(dir);
  };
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
  if (host !== "127.0.0.1" && host !== "localhost")
    console.log("Over plain http from another machine the page plays, but cannot be installed or played offline " +
      "(browsers keep service workers to https and localhost).");
}
