// A plain static server for the built page: no special headers, as any static host.
//   node serve.mjs FOLDER [HOST] [PORT]   (PORT 0: any free one; the address is printed)
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";
import { networkInterfaces } from "node:os";

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".png": "image/png", ".json": "application/json",
  ".webmanifest": "application/manifest+json",
};

// `bytesPerSecond` sends each file that slowly, as a phone on a poor connection gets it.
export function serve(folder, host = "127.0.0.1", port = 0, { bytesPerSecond = 0 } = {}) {
  const root = resolve(folder);
  const server = createServer(async (req, res) => {
    try {
      const path = decodeURIComponent(new URL(req.url, "http://x").pathname);
      let file = normalize(join(root, path));
      if (file !== root && !file.startsWith(root + sep)) { res.writeHead(403).end(); return; }
      if ((await stat(file)).isDirectory()) file = join(file, "index.html");
      const body = await readFile(file);
      res.writeHead(200, { "Content-Type": types[extname(file)] || "application/octet-stream",
                           "Cache-Control": "no-cache", "Content-Length": body.length });
      if (!bytesPerSecond) {
        res.end(body);
        return;
      }
      const chunk = 16384;
      for (let at = 0; at < body.length && !res.destroyed; at += chunk) {
        res.write(body.subarray(at, at + chunk));
        await new Promise((ok) => setTimeout(ok, (1000 * chunk) / bytesPerSecond));
      }
      res.end();
    } catch {
      res.writeHead(404).end("not found");  // no such file, or an address that does not decode
    }
  });
  return new Promise((ok) => server.listen(port, host, () => ok(server)));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [folder = "build/web", host = "127.0.0.1", port = "8080"] = process.argv.slice(2);
  const server = await serve(folder, host, Number(port));
  const p = server.address().port;
  console.log(`Crossway is served at http://${host === "0.0.0.0" ? "127.0.0.1" : host}:${p}/ (Ctrl-C stops)`);
  if (host === "0.0.0.0") {
    for (const list of Object.values(networkInterfaces()))
      for (const a of list || [])
        if (a.family === "IPv4" && !a.internal) console.log(`  on a phone on this network: http://${a.address}:${p}/`);
  }
}
