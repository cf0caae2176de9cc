// What the browser tests share: the built site served on 127.0.0.1, Debian's Chromium driven
// by puppeteer-core in a phone's shape, and the game's own test hook (window.toonMerge).
// A missing build, browser or native game is a failure that says what is missing.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';
import { serve } from '../serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repository = path.resolve(here, '..', '..');
export const site = process.env.TOON_SITE || path.join(repository, 'build-web', 'site');
export const nativeGame = process.env.TOON_BINARY || path.join(repository, 'build', 'toon-merge');

// A phone: 412 x 915 CSS pixels at a pixel ratio of 2.6, touch; the canvas has all of it (up to 3).
export const PHONE = { width: 412, height: 915, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true };
const PHONE_AGENT = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
  'Chrome/120.0 Mobile Safari/537.36';

export function requireSite() {
  assert.ok(fs.existsSync(path.join(site, 'index.html')) && fs.existsSync(path.join(site, 'toon-merge.wasm')),
    `the web build is missing in ${site}: scripts/web.sh --no-serve builds it (it needs emscripten)`);
}

// Chromium: TOON_CHROMIUM, else the first of the usual names on PATH.
export function findChromium() {
  if (process.env.TOON_CHROMIUM) return process.env.TOON_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome', 'google-chrome-stable']) {
    for (const folder of (process.env.PATH || '').split(path.delimiter)) {
      const candidate = path.join(folder, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch (e) { /* not here */ }
    }
  }
  assert.fail('Chromium is not installed: no chromium on PATH and no TOON_CHROMIUM (scripts/web.sh --test installs it)');
}

// A served site and a fresh browser with a phone page on it; close() ends both.
export async function open({ root = site, query = '', emulate = PHONE } = {}) {
  requireSite();
  const executablePath = findChromium();
  const served = await serve(root);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'toon-merge-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
    // Audio waits for the player's first touch, as on a phone.
    '--autoplay-policy=document-user-activation-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // Chromium refuses root otherwise
  const browser = await puppeteer.launch({ executablePath, headless: true, args, userDataDir: profile });
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.emulate({ viewport: emulate, userAgent: PHONE_AGENT });
  const session = {
    browser, page, served, problems,
    url: served.url + query,
    async close() {
      await browser.close().catch(() => {});
      await new Promise((resolve) => served.server.close(resolve));
      served.server.closeAllConnections?.();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
  return session;
}

// Loads the page and waits for the game's first frame.
export async function boot(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.toonMerge && window.toonMerge.firstFrameMs !== undefined, { timeout: 20000 });
}

export const hook = (page, name, ...args) => page.evaluate((n, a) => window.toonMerge[n](...a), name, args);

// Waits until the game's state passes `check` (a function of the dump, run in the test).
export async function until(page, what, check, timeout = 15000) {
  const end = Date.now() + timeout;
  let dump;
  while (Date.now() < end) {
    dump = await hook(page, 'dump');
    if (check(dump)) return dump;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  assert.fail(`waited ${timeout} ms for ${what}; the game shows: ${JSON.stringify(dump).slice(0, 1500)}`);
}

// The named target on screen (a button or collider), once it is there.
export async function target(page, name, timeout = 15000) {
  const end = Date.now() + timeout;
  let targets = [];
  while (Date.now() < end) {
    targets = await hook(page, 'targets');
    const found = targets.find((t) => t.name === name);
    if (found) return found;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  assert.fail(`no target ${name} on screen after ${timeout} ms; there are: ${targets.map((t) => t.name).join(', ')}`);
}

// A finger's tap on the middle of a target.
export async function tap(page, name) {
  const t = await target(page, name);
  await page.touchscreen.tap(t.x + t.w / 2, t.y + t.h / 2);
  return t;
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The store as the page writes it ("toon-merge prefs 1", a line a key, "end" and their count),
// as an object of keys; its first and last lines are checked.
export function parseStore(text) {
  const lines = text.split('\n');
  assert.equal(lines[0], 'toon-merge prefs 1');
  const values = {};
  for (const line of lines.slice(1, -2)) {
    const [kind, key, value] = line.split('\t');
    values[key] = kind === 'i' ? Number(value) : value;
  }
  assert.equal(lines.at(-2), `end\t${Object.keys(values).length}`);
  return values;
}

// Splash (consent), main menu, play: by touch, as a player does.
export async function toThePlayScene(page) {
  await tap(page, 'AgreeButton');
  await until(page, 'the main menu', (d) => d.scene === 'MainMenu');
  await tap(page, 'PlayButton');
  return until(page, 'the board', (d) => d.scene === 'GAMEPLAY' && d.board.length === 5);
}

// A SHA-256 of the canvas's pixels, to tell two frames apart.
export async function canvasHash(page) {
  return page.evaluate(async () => {
    const canvas = document.getElementById('screen');
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const digest = await crypto.subtle.digest('SHA-256', pixels);
    return [...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, '0')).join('');
  });
}

export const toons = (board) => board.flat().filter((n) => n > 0).length;
// The board takes a shot: the switches are open and a toon waits in the holder.
export const ready = (d) => d.switches.IsClickSeriveOn && !d.switches.IsFatchingStop && d.holder.length === 1;

// A shot into a column once the board takes one; resolves to the board at rest again, the
// shot's toon on it (or the game-over dialog). A second press right after a release would
// take the shot back before it leaves: one shot at a time.
export async function shoot(page, column, timeout = 15000) {
  const before = JSON.stringify((await until(page, 'the board to take a shot', ready, timeout)).board);
  await tap(page, `GridColumn_c${column}`);
  return until(page, `the shot into column ${column}`,
    (d) => (JSON.stringify(d.board) !== before && ready(d)) || d.active.GameOverDialog, timeout);
}

// Runs the native game's simulator on a script; its dump and screenshot at the end, as
// {dump, width, height, rgba}.
export function simScreenshot(script, screen) {
  assert.ok(fs.existsSync(nativeGame), `the native game is missing at ${nativeGame} (cmake --build build builds it)`);
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'toon-merge-sim-'));
  try {
    const file = path.join(folder, 'frame.png');
    const out = execFileSync(nativeGame, ['sim', '--seed', '1', '--screen', screen, '-'],
      { input: `${script}\ndump\nscreenshot ${file}\n`, stdio: ['pipe', 'pipe', 'inherit'], encoding: 'utf8' });
    return { dump: JSON.parse(out.trim().split('\n').at(-1)), ...readPng(fs.readFileSync(file)) };
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// An 8-bit RGBA PNG (as the game writes them) into its pixels.
export function readPng(bytes) {
  assert.equal(bytes.subarray(0, 8).toString('latin1'), '\x89PNG\r\n\x1a\n', 'not a PNG file');
  let width = 0, height = 0;
  const data = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.subarray(at + 4, at + 8).toString('latin1');
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.ok(body[8] === 8 && body[9] === 6 && body[12] === 0, 'only 8-bit RGBA PNG without interlace');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * 4;
  const rgba = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= 4 ? rgba[y * stride + x - 4] : 0;
      const up = y > 0 ? rgba[(y - 1) * stride + x] : 0;
      const corner = x >= 4 && y > 0 ? rgba[(y - 1) * stride + x - 4] : 0;
      let v = line[x];
      if (filter === 1) v += left;
      else if (filter === 2) v += up;
      else if (filter === 3) v += (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - corner, pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - corner);
        v += pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
      }
      rgba[y * stride + x] = v & 255;
    }
  }
  return { width, height, rgba };
}
