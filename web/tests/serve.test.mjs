// The development server on its own (no browser, no build): it serves only the files under
// its site folder, and no request, however malformed, stops it.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { serve } from '../serve.mjs';

let work, served, port;

// A site with a page and a folder, beside a secret it must never hand out, and links: one
// leading out of the site, one staying inside.
before(async () => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'toon-merge-serve-'));
  const site = path.join(work, 'site');
  fs.mkdirSync(path.join(site, 'sub'), { recursive: true });
  fs.writeFileSync(path.join(site, 'index.html'), '<p>the page</p>\n');
  fs.writeFileSync(path.join(site, 'sub', 'index.html'), '<p>below</p>\n');
  fs.writeFileSync(path.join(work, 'secret.txt'), 'not for the web\n');
  fs.symlinkSync(path.join(work, 'secret.txt'), path.join(site, 'out.txt'));
  fs.symlinkSync(work, path.join(site, 'up'));
  fs.symlinkSync(path.join(site, 'index.html'), path.join(site, 'inside.html'));
  served = await serve(site);
  port = served.server.address().port;
});

after(() => {
  served.server.close();
  fs.rmSync(work, { recursive: true, force: true });
});

// Sends `bytes` as they are and resolves to the answer's status (0 when the server only
// closed the connection) and body.
function raw(bytes) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1');
    const chunks = [];
    socket.setTimeout(5000, () => socket.destroy(new Error('no answer within 5 s')));
    socket.on('data', (chunk) => chunks.push(chunk));
    socket.on('error', (error) => (error.code === 'ECONNRESET' ? finish() : reject(error)));
    socket.on('end', finish);
    function finish() {
      const text = Buffer.concat(chunks).toString('latin1');
      const status = /^HTTP\/1\.1 (\d{3})/.exec(text);
      resolve({ status: status ? Number(status[1]) : 0, body: text.slice(text.indexOf('\r\n\r\n') + 4) });
    }
    socket.write(bytes);
  });
}

const get = (target) => raw(`GET ${target} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`);

test('serves the site\'s files, a folder by its index.html', async () => {
  for (const [target, body] of [['/', 'the page'], ['/index.html', 'the page'], ['/sub/', 'below'],
    ['/inside.html', 'the page'], ['/index.html?v=2', 'the page']]) {
    const answer = await get(target);
    assert.equal(answer.status, 200, target);
    assert.match(answer.body, new RegExp(body), target);
  }
});

test('nothing outside the site folder is served', async () => {
  for (const target of ['/../secret.txt', '/../', '/%2e%2e/secret.txt', '/%2E%2E/', '/sub/../../secret.txt',
    '/sub/%2e%2e/%2e%2e/secret.txt', '/..%2fsecret.txt', '/..%5csecret.txt', '/out.txt', '/up/secret.txt',
    '/./index.html', '//etc/passwd', '/sub//index.html', '/missing.html']) {
    const answer = await get(target);
    assert.equal(answer.status, 404, target);
    assert.doesNotMatch(answer.body, /not for the web/, target);
  }
});

test('no request stops the server', async () => {
  const answers = [
    await get('/%00'),
    await get('/index.html%00.png'),
    await get('/%zz'),
    await get('/%'),
    await get('*'),
    await get('http://elsewhere/index.html'),
    await get('/' + 'a'.repeat(200000)),
    await raw(`GET / HTTP/1.1\r\nHost: x\r\nX-Long: ${'b'.repeat(100000)}\r\n\r\n`),
    await raw('NOT A REQUEST\r\n\r\n'),
    await raw('GET / HTTP/1.1\r\nHost: x\r\nContent-Length: -1\r\n\r\n'),
    await raw('\x00\x01\x02\xff\r\n\r\n'),
    await raw('POST / HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: 3\r\n\r\nabc'),
  ];
  for (const [i, answer] of answers.entries()) assert.notEqual(answer.status, 200, `request ${i} was served`);
  assert.equal(answers[0].status, 404);
  // A half-sent request, its connection dropped.
  await new Promise((resolve) => {
    const socket = net.connect(port, '127.0.0.1', () => {
      socket.write('GET /ind');
      socket.destroy();
      resolve();
    });
  });
  const page = await get('/');
  assert.equal(page.status, 200, 'the page no longer loads');
  assert.match(page.body, /the page/);
});

test('listens on 127.0.0.1 unless told otherwise', () => {
  assert.equal(served.server.address().address, '127.0.0.1');
});
