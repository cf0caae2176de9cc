// Serves the built site (build-web/site/) as any static host would, gzip included, for
// scripts/web.sh and for the browser tests, which each start one of their own.
//
//   node web/serve.mjs [--root DIR] [--host ADDR] [--port N]
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
};
const COMPRESSED = new Set(['.html', '.css', '.js', '.wasm', '.webmanifest', '.json']);

// The file a request's path names under `base`, or null for a path that names none there:
// one not starting with "/", a malformed escape, a dot segment ("..", "%2e%2e"), an escaped
// slash or a NUL. Paths are taken as sent, dot segments refused rather than resolved.
function file_of(base, url) {
  if (typeof url !== 'string' || !url.startsWith('/')) return null;
  const segments = url.split(/[?#]/, 1)[0].split('/').slice(1);
  const names = [];
  for (const segment of segments) {
    let name;
    try {
      name = decodeURIComponent(segment);
    } catch (e) {
      return null;
    }
    if (name === '.' || name === '..' || /[\/\\\0]/.test(name)) return null;
    names.push(name);
  }
  if (names[names.length - 1] === '') names[names.length - 1] = 'index.html';
  if (names.slice(0, -1).includes('')) return null;  // "//" inside the path
  return path.join(base, ...names);
}

function not_found(response) {
  response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
}

// Starts serving `root`; resolves to {server, url} once it listens (port 0: any free port).
// Only files under `root` are served, and no request, however malformed, stops the server.
export function serve(root, { host = '127.0.0.1', port = 0 } = {}) {
  const base = fs.realpathSync(path.resolve(root));
  const gzipped = new Map();  // file -> {mtime, bytes}
  const respond = (request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    const asked = file_of(base, request.url);
    if (!asked) {
      not_found(response);
      return;
    }
    // The file itself, with every symlink followed, must still lie under the site.
    fs.realpath(asked, (linkError, file) => {
      if (linkError || !file.startsWith(base + path.sep)) {
        not_found(response);
        return;
      }
      fs.stat(file, (error, info) => {
        if (error || !info.isFile()) {
          not_found(response);
          return;
        }
        const type = path.extname(file);
        const headers = { 'Content-Type': TYPES[type] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
        const gzip = COMPRESSED.has(type) && /\bgzip\b/.test(request.headers['accept-encoding'] || '');
        fs.readFile(file, (readError, bytes) => {
          if (readError) {
            response.writeHead(500).end();
            return;
          }
          if (gzip) {
            let kept = gzipped.get(file);
            if (!kept || kept.mtime !== info.mtimeMs) {
              kept = { mtime: info.mtimeMs, bytes: zlib.gzipSync(bytes, { level: 9 }) };
              gzipped.set(file, kept);
            }
            bytes = kept.bytes;
            headers['Content-Encoding'] = 'gzip';
          }
          headers['Content-Length'] = bytes.length;
          response.writeHead(200, headers);
          response.end(request.method === 'HEAD' ? undefined : bytes);
        });
      });
    });
  };
  const server = http.createServer((request, response) => {
    response.on('error', () => {});  // a client gone mid-answer
    try {
      respond(request, response);
    } catch (e) {
      if (!response.headersSent) response.writeHead(500);
      response.end();
    }
  });
  // A request Node cannot parse (a bad request line, headers too long) is answered and dropped.
  server.on('clientError', (error, socket) => {
    if (socket.writable && !socket.writableEnded) socket.end('HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n');
    else socket.destroy();
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      const address = server.address();
      const shown = address.family === 'IPv6' ? `[${address.address}]` : address.address;
      resolve({ server, url: `http://${shown}:${address.port}/` });
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const at = args.indexOf(name);
    return at >= 0 && at + 1 < args.length ? args[at + 1] : fallback;
  };
  const root = option('--root', path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'build-web', 'site'));
  if (!fs.existsSync(path.join(root, 'index.html'))) {
    console.error(`serve: no site in ${root} (scripts/web.sh --no-serve builds it)`);
    process.exit(1);
  }
  const port = Number(option('--port', '8080'));
  serve(root, { host: option('--host', '127.0.0.1'), port }).then(({ url }) => {
    console.log(`serving ${root} on ${url} (Ctrl-C stops)`);
  }, (error) => {
    console.error(`serve: cannot listen: ${error.message}`);
    process.exit(1);
  });
}
