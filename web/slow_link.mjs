// A slow link in front of a local server, as a phone's network is: every byte the server
// sends waits for its turn on one shared downlink of `bytesPerSecond`, and each direction
// adds half of `latencyMs` (a round trip of latencyMs). It counts the bytes sent to the
// browser (headers included), service worker fetches too, as a host would bill them.
// Off by default everywhere: only the phone bench puts one in front of its servers.
import net from 'node:net';

const PIECE = 8192;  // bytes: the downlink lets out a chunk in pieces, not all at once

// Resolves to {url, bytes(), close()}: `url` is `target`'s address through the link.
export function slowLink(target, { bytesPerSecond = 200 * 1024, latencyMs = 150 } = {}) {
  const upstreamAt = new URL(target);
  const oneWay = latencyMs / 2;
  let downlinkFree = 0;  // when the downlink has let out everything queued on it
  let sent = 0;
  const sockets = new Set();
  const server = net.createServer((client) => {
    const upstream = net.connect(Number(upstreamAt.port), upstreamAt.hostname);
    sockets.add(client).add(upstream);
    let lastDelivery = 0;
    const finish = () => { client.destroy(); upstream.destroy(); sockets.delete(client); sockets.delete(upstream); };
    client.on('data', (chunk) => setTimeout(() => upstream.write(chunk), oneWay));
    client.on('end', () => setTimeout(() => upstream.end(), oneWay));
    upstream.on('data', (chunk) => {
      sent += chunk.length;
      for (let at = 0; at < chunk.length; at += PIECE) {
        const piece = chunk.subarray(at, at + PIECE);
        const now = performance.now();
        downlinkFree = Math.max(now, downlinkFree) + piece.length * 1000 / bytesPerSecond;
        lastDelivery = downlinkFree + oneWay;
        setTimeout(() => { if (!client.destroyed) client.write(piece); }, lastDelivery - now);
      }
    });
    upstream.on('end', () => setTimeout(() => client.end(), Math.max(0, lastDelivery - performance.now())));
    client.on('error', finish);
    upstream.on('error', finish);
    client.on('close', () => sockets.delete(client));
    upstream.on('close', () => sockets.delete(upstream));
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => resolve({
      url: `http://127.0.0.1:${server.address().port}${upstreamAt.pathname}${upstreamAt.search}`,
      bytes: () => sent,
      close() {
        for (const s of sockets) s.destroy();
        return new Promise((done) => server.close(done));
      },
    }));
  });
}
