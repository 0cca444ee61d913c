// The page's packaging step (run by scripts/web after the compile): names
// each file of the build by its content hash in the page and the service
// worker, adds the manifest and the icons, and writes a brotli (.br) and a
// gzip (.gz) copy of every file that compresses, for the server to send as
// they are. Writes build.json: the version and each file's sizes.
//
//   node src/app/web/package.mjs COMPILED_DIR OUT_DIR
import { createHash } from "node:crypto";
import { copyFileSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import zlib from "node:zlib";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../../..");
const [compiled, out] = process.argv.slice(2);
if (!compiled || !out) {
  console.error("usage: node package.mjs COMPILED_DIR OUT_DIR");
  process.exit(2);
}

rmSync(out, { recursive: true, force: true });
mkdirSync(path.join(out, "icons"), { recursive: true });

const hash = (bytes) => createHash("sha256").update(bytes).digest("hex").slice(0, 16);
const files = {};
for (const name of ["index.js", "index.wasm", "index.data"]) {
  const bytes = readFileSync(path.join(compiled, name));
  copyFileSync(path.join(compiled, name), path.join(out, name));
  files[name] = { url: `${name}?v=${hash(bytes)}`, size: bytes.length };
}
const shell = ["manifest.webmanifest"];
copyFileSync(path.join(here, "manifest.webmanifest"), path.join(out, "manifest.webmanifest"));
for (const icon of readdirSync(path.join(root, "data/icons")).filter((f) => f.endsWith(".png")).sort()) {
  copyFileSync(path.join(root, "data/icons", icon), path.join(out, "icons", icon));
  shell.push(`icons/${icon}`);
}
const page = readFileSync(path.join(here, "index.html"), "utf8");
const worker = readFileSync(path.join(here, "sw.js"), "utf8");
const manifest = readFileSync(path.join(out, "manifest.webmanifest"));
const version = hash(Object.values(files).map((f) => f.url).join("\n") + page + worker + manifest +
  shell.map((f) => hash(readFileSync(path.join(out, f)))).join(""));
const build = { version, files, shell };
const fill = (text) => {
  if (!text.includes("__LONGREACH_BUILD__")) throw new Error("no __LONGREACH_BUILD__ mark to fill");
  return text.replace("__LONGREACH_BUILD__", JSON.stringify(build));
};
writeFileSync(path.join(out, "index.html"), fill(page));
writeFileSync(path.join(out, "sw.js"), fill(worker));

// Precompressed copies (PNG is compressed already).
const sizes = {};
const walk = (dir) => readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
  e.isDirectory() ? walk(path.join(dir, e.name)) : [path.join(dir, e.name)]);
for (const file of walk(out)) {
  const rel = path.relative(out, file);
  const bytes = readFileSync(file);
  const entry = { raw: bytes.length };
  if (!rel.endsWith(".png")) {
    const br = zlib.brotliCompressSync(bytes, {
      params: {
        [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
        [zlib.constants.BROTLI_PARAM_LGWIN]: 24,
        [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
      },
    });
    const gz = zlib.gzipSync(bytes, { level: 9 });
    writeFileSync(file + ".br", br);
    writeFileSync(file + ".gz", gz);
    entry.br = br.length;
    entry.gz = gz.length;
  }
  sizes[rel] = entry;
}
writeFileSync(path.join(out, "build.json"), JSON.stringify({ version, files, sizes }, null, 2) + "\n");
// What a first visit downloads to play: the page, the program and the data.
const play = ["index.html", "index.js", "index.wasm", "index.data"];
const sum = (k) => play.reduce((n, f) => n + sizes[f][k], 0);
console.log(`web: build ${version}: ${(sum("br") / 1e6).toFixed(3)} MB brotli, ${(sum("gz") / 1e6).toFixed(3)} MB gzip ` +
  `(${(sum("raw") / 1e6).toFixed(3)} MB as built) to play`);
