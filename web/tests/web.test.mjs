// The web app in Debian's Chromium, in a phone's shape, played by touch: one table of cases,
// each with its own server on 127.0.0.1 and its own fresh browser.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import {
  boot, canvasHash, hook, open, parseStore, PHONE, repository, shoot, simScreenshot, site, sleep, tap, target, toons,
  toThePlayScene, until,
} from './harness.mjs';


// How many pixels of the canvas differ from `rgba` (only asked for when the hashes differ).
async function differingPixels(page, rgba) {
  const canvasBytes = Buffer.from(await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < pixels.length; i += 8192) text += String.fromCharCode(...pixels.subarray(i, i + 8192));
    return btoa(text);
  }), 'base64');
  let differing = 0;
  for (let i = 0; i < rgba.length; i += 4)
    if (rgba.compare(canvasBytes, i, i + 4, i, i + 4) !== 0) ++differing;
  return differing;
}

// ?hold: frames run only when asked, each 1/60 s, as the simulator runs them.
async function stepUntil(page, what, check, most = 600) {
  for (let i = 0; i < most; ++i) {
    const dump = await hook(page, 'dump');
    if (check(dump)) return dump;
    await hook(page, 'step', 1);
  }
  assert.fail(`${most} frames passed without ${what}`);
}

// A tap at the centre of a target, on a whole canvas pixel so that the simulator can press
// the same pixel: returns the pixel.
async function tapPixel(page, name) {
  const t = await target(page, name);
  const { left, top, ratio } = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    return { left: box.left, top: box.top, ratio: canvas.width / box.width };
  });
  const x = Math.round((t.x + t.w / 2 - left) * ratio), y = Math.round((t.y + t.h / 2 - top) * ratio);
  await page.touchscreen.tap(left + x / ratio, top + y / ratio);
  return [x, y];
}

// A static host of `root` that lets browsers keep what it sends (Cache-Control: max-age), as
// many hosts do, and logs the paths asked for. `root` may change between requests: a deploy.
function cachingHost(root) {
  const host = { root, asked: [] };
  host.server = http.createServer((request, response) => {
    let name = new URL(request.url, 'http://host').pathname;
    host.asked.push(name);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(host.root, path.normalize(name));
    if (!file.startsWith(host.root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png',
      '.webmanifest': 'application/manifest+json' };
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'max-age=3600' });
    response.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => host.server.listen(0, '127.0.0.1', () => {
    host.url = `http://127.0.0.1:${host.server.address().port}/`;
    host.close = () => { host.server.closeAllConnections(); host.server.close(); };
    resolve(host);
  }));
}

// Waits until the page's service worker is in charge and its cache is the one of `build`
// (the name the build stamped into sw.js), alone.
async function workerOf(page, build) {
  await page.waitForFunction(async (name) => {
    if (!navigator.serviceWorker.controller) return false;
    const names = await caches.keys();
    return names.length === 1 && names[0] === name;
  }, { timeout: 30000, polling: 100 }, build);
}

const buildOf = (root) => /'(toon-merge-[0-9a-f]+)'/.exec(fs.readFileSync(path.join(root, 'sw.js'), 'utf8'))[1];

// The worker's cache: file name (as cached) -> SHA-256 of its bytes.
function cachedFiles(page) {
  return page.evaluate(async () => {
    const cache = await caches.open((await caches.keys())[0]);
    const out = {};
    for (const request of await cache.keys()) {
      const digest = await crypto.subtle.digest('SHA-256', await (await cache.match(request)).arrayBuffer());
      out[new URL(request.url).pathname.slice(1) || './'] =
        [...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, '0')).join('');
    }
    return out;
  });
}
const sha256 = (file) => crypto.createHash('sha256').update(fs.readFileSync(file)).digest('hex');
const CORE = ['./', 'a11y.css', 'a11y.js', 'index.html', 'keys.js', 'manifest.webmanifest', 'page.js', 'privacy.html',
  'tab_lock.js', 'toon-merge.js', 'toon-merge.wasm'];

// A second build of the site, as a deploy brings one: the page's script and the module differ
// (a mark the test reads, a custom section in the wasm), put together by the build's own step.
function secondBuild(folder) {
  const source = path.join(folder, 'source'), second = path.join(folder, 'second');
  fs.cpSync(path.join(repository, 'web', 'site'), source, { recursive: true });
  fs.appendFileSync(path.join(source, 'page.js'), "window.deployedBuild = 'second';\n");
  const name = Buffer.from('deploy');
  const wasm = path.join(folder, 'toon-merge.wasm');
  fs.writeFileSync(wasm, Buffer.concat([fs.readFileSync(path.join(site, 'toon-merge.wasm')),
    Buffer.from([0, name.length + 2, name.length]), name, Buffer.from([1])]));
  fs.cpSync(path.join(site, 'icons'), path.join(second, 'icons'), { recursive: true });
  execFileSync('cmake', [`-DSOURCE=${source}`, `-DSITE=${second}`,
    `-DSCREENSHOTS=${path.join(repository, 'docs', 'screenshots')}`, `-DMODULE_JS=${path.join(site, 'toon-merge.js')}`,
    `-DMODULE_WASM=${wasm}`, '-P', path.join(repository, 'cmake', 'web_site.cmake')], { stdio: 'ignore' });
  return second;
}

const POLICY = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; " +
  "img-src 'self'; worker-src 'self'; manifest-src 'self'; object-src 'none'; base-uri 'none'";

const cases = [
  {
    name: 'boot: the splash asks for consent on a canvas of the phone\'s pixels',
    async run({ page, url, problems }) {
      await boot(page, url);
      const { firstFrameMs, scene, width, height } = await page.evaluate(() => ({
        firstFrameMs: toonMerge.firstFrameMs, scene: toonMerge.scene(),
        width: document.getElementById('screen').width, height: document.getElementById('screen').height,
      }));
      assert.ok(firstFrameMs > 0);
      assert.equal(scene, 'Splash');
      // The pixel ratio (2.6, under the cap of 3) is the phone's: 412 x 915 CSS pixels give 1071 x 2379.
      assert.deepEqual([width, height], [Math.round(PHONE.width * PHONE.deviceScaleFactor), Math.round(PHONE.height * PHONE.deviceScaleFactor)]);
      const names = (await hook(page, 'targets')).map((t) => t.name);
      assert.deepEqual(names, ['AgreeButton', 'DeclineButton', 'PrivacyButton']);
      const dump = await hook(page, 'dump');
      assert.equal(dump.active.PrivacyPolicyPanel, true);
      assert.deepEqual(problems, []);
    },
  },
  {
    name: 'consent, menu, play and shots by touch; the store reads back and a reload brings the board back',
    async run({ page, url, problems }) {
      await boot(page, url);
      await toThePlayScene(page);
      await shoot(page, 1);
      const played = await shoot(page, 3);
      assert.equal(played.prefs.Consent, '0');
      const text = await page.evaluate(() => localStorage.getItem('toon-merge.prefs'));
      assert.ok(text, 'the store is in localStorage');
      assert.deepEqual(parseStore(text), played.prefs);

      await page.reload();
      await page.waitForFunction(() => window.toonMerge && toonMerge.firstFrameMs !== undefined);
      const splash = await hook(page, 'dump');
      assert.equal(splash.active.PrivacyPolicyPanel, false, 'answered once, not asked again');
      await until(page, 'the main menu', (d) => d.scene === 'MainMenu');
      await tap(page, 'PlayButton');
      const back = await until(page, 'the board', (d) => d.scene === 'GAMEPLAY' && toons(d.board) > 0);
      assert.deepEqual(back.board, played.board);
      assert.deepEqual(problems, []);
    },
  },
  {
    name: 'a store that cannot be read is kept aside in localStorage, the game starts afresh, and a hidden page writes the store',
    async run({ page, url }) {
      // Written from a page of the same origin that runs no game: a running game's quit at the
      // reload would write its own store over it.
      await page.goto(new URL('manifest.webmanifest', url).href);
      await page.evaluate(() => localStorage.setItem('toon-merge.prefs', 'toon-merge prefs 1\ni\tCoins\t12'));
      await page.goto(url);
      await page.waitForFunction(() => window.toonMerge && toonMerge.firstFrameMs !== undefined);
      const dump = await hook(page, 'dump');
      assert.equal(dump.active.PrivacyPolicyPanel, true, 'a first run: the consent question');
      assert.ok(dump.log.some((line) => line.includes('is corrupt') && line.includes('toon-merge.prefs.corrupt-1')),
        dump.log.join('\n'));
      assert.equal(await page.evaluate(() => localStorage.getItem('toon-merge.prefs.corrupt-1')),
        'toon-merge prefs 1\ni\tCoins\t12');
      await tap(page, 'AgreeButton');
      const answered = await until(page, 'the answer', (d) => d.prefs.FirstTime === 1);
      // The page is hidden (the player switched apps): the game pauses and writes its store.
      await page.evaluate(() => {
        localStorage.removeItem('toon-merge.prefs');
        Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
      });
      const text = await page.evaluate(() => localStorage.getItem('toon-merge.prefs'));
      assert.ok(text, 'written when hidden');
      assert.deepEqual(parseStore(text), answered.prefs);
    },
  },
  {
    name: 'the privacy link opens the page\'s own privacy policy in a new tab',
    async run({ page, url }) {
      await boot(page, url);
      await page.evaluate(() => {
        window.opened = [];
        window.open = (address, target, features) => { window.opened.push([address, target, features]); return null; };
      });
      await tap(page, 'PrivacyButton');
      await page.waitForFunction(() => window.opened.length > 0);
      assert.deepEqual(await page.evaluate(() => window.opened),
        [['privacy.html', '_blank', 'noopener,noreferrer']]);
      // The page's own copy of the privacy policy is there, offline too.
      const policy = await page.evaluate(async () => (await fetch('privacy.html')).text());
      assert.match(policy, /sends\s+nothing anywhere/);
      assert.equal(await hook(page, 'scene'), 'Splash');
    },
  },
  {
    name: 'the browser\'s back navigation is the back key: it opens the back-key dialog, Escape closes it',
    async run({ page, url }) {
      await boot(page, url);
      await toThePlayScene(page);
      const address = page.url();
      await page.goBack();
      const asked = await until(page, 'the back-key dialog', (d) => d.active.CurrentGameLostDb);
      assert.ok(asked.dialogStack.includes('CurrentGameLostDb'));
      assert.equal(page.url(), address, 'the page stays');
      await page.keyboard.press('Escape');
      await until(page, 'the dialog to close', (d) => !d.active.CurrentGameLostDb && d.dialogStack.length === 0);
      await page.goBack();
      await until(page, 'the dialog again', (d) => d.active.CurrentGameLostDb);
      assert.equal(await hook(page, 'scene'), 'GAMEPLAY');
    },
  },
  {
    name: 'offline: with the server stopped the app starts from the service worker\'s cache',
    async run({ page, url, served }) {
      await boot(page, url);
      await page.evaluate(async () => {
        await navigator.serviceWorker.ready;
        while (!navigator.serviceWorker.controller) await new Promise((resolve) => setTimeout(resolve, 50));
      });
      const cached = await page.evaluate(async () => {
        const names = await caches.keys();
        return names.length === 1 && names[0].startsWith('toon-merge-') ? (await (await caches.open(names[0])).keys()).length : 0;
      });
      assert.ok(cached >= CORE.length, `the page and the module cached (${cached})`);
      await new Promise((resolve) => { served.server.close(resolve); served.server.closeAllConnections(); });
      const refused = await new Promise((resolve) => http.get(url, () => resolve(false)).on('error', () => resolve(true)));
      assert.ok(refused, 'the server is really stopped');
      await page.reload();
      await page.waitForFunction(() => window.toonMerge && toonMerge.firstFrameMs !== undefined, { timeout: 20000 });
      assert.equal(await hook(page, 'scene'), 'Splash');
      await tap(page, 'AgreeButton');
      await until(page, 'the main menu, offline', (d) => d.scene === 'MainMenu');
    },
  },
  {
    name: 'a first visit: the service worker fetches nothing the page fetched, keeps this build\'s bytes, and the icons only when asked',
    async run({ page }) {
      const host = await cachingHost(site);
      try {
        await boot(page, host.url);
        await workerOf(page, buildOf(site));
        const counts = {};
        for (const name of host.asked) counts[name] = (counts[name] || 0) + 1;
        for (const [name, n] of Object.entries(counts))
          assert.ok(n === 1 || name === '/sw.js', `${name} was asked for ${n} times: ${host.asked.join(' ')}`);
        const before = await cachedFiles(page);
        assert.deepEqual(Object.keys(before).sort(), CORE);
        for (const name of CORE) assert.equal(before[name], sha256(path.join(site, name === './' ? 'index.html' : name)), name);
        assert.ok(!host.asked.some((name) => name.startsWith('/icons/') && name !== '/icons/icon-192.png'),
          `no icon but the page's own asked for yet: ${host.asked.join(' ')}`);
        await page.evaluate(() => navigator.serviceWorker.controller.postMessage('keep-icons'));
        // Kept later: the icons and the manifest's screenshots, beside the files of the install.
        const icons = fs.readdirSync(path.join(site, 'icons')).map((f) => `icons/${f}`);
        const shots = fs.readdirSync(path.join(site, 'screenshots')).map((f) => `screenshots/${f}`);
        await page.waitForFunction(async (all) => (await (await caches.open((await caches.keys())[0])).keys()).length >= all,
          { timeout: 20000, polling: 100 }, CORE.length + icons.length + shots.length);
        const after = await cachedFiles(page);
        for (const later of [...icons, ...shots]) assert.equal(after[later], sha256(path.join(site, later)), later);
      } finally {
        host.close();
      }
    },
  },
  {
    name: 'a deploy on a host that sends max-age: the second reload runs the new build, whole',
    async run({ page }) {
      const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'toon-merge-deploy-'));
      const host = await cachingHost(site);
      try {
        const second = secondBuild(folder);
        await boot(page, host.url);
        await workerOf(page, buildOf(site));
        host.root = second;  // the deploy
        await page.reload();
        await page.waitForFunction(() => window.toonMerge && toonMerge.firstFrameMs !== undefined, { timeout: 20000 });
        await workerOf(page, buildOf(second));
        await page.reload();
        await page.waitForFunction(() => window.toonMerge && toonMerge.firstFrameMs !== undefined, { timeout: 20000 });
        assert.equal(await page.evaluate(() => window.deployedBuild), 'second', 'the new page runs');
        const cached = await cachedFiles(page);
        for (const name of CORE) assert.equal(cached[name], sha256(path.join(second, name === './' ? 'index.html' : name)), name);
        await tap(page, 'AgreeButton');
        await until(page, 'the main menu of the new build', (d) => d.scene === 'MainMenu');
      } finally {
        host.close();
        fs.rmSync(folder, { recursive: true, force: true });
      }
    },
  },
  {
    name: 'the page plays under its Content-Security-Policy with no violation',
    async run({ page, url, problems }) {
      const violations = [];
      page.on('console', (m) => { if (/Content.Security.Policy|Refused to/i.test(m.text())) violations.push(m.text()); });
      await page.evaluateOnNewDocument(() => {
        window.violations = [];
        document.addEventListener('securitypolicyviolation',
          (e) => window.violations.push(`${e.violatedDirective}: ${e.blockedURI}`));
      });
      await boot(page, url);
      assert.equal(await page.evaluate(() => document.querySelector('meta[http-equiv="Content-Security-Policy"]').content), POLICY);
      await page.evaluate(async () => {
        await navigator.serviceWorker.ready;
        while (!navigator.serviceWorker.controller) await new Promise((resolve) => setTimeout(resolve, 50));
      });
      await toThePlayScene(page);
      await shoot(page, 1);
      await shoot(page, 2);
      await page.goBack();
      await until(page, 'the back-key dialog', (d) => d.active.CurrentGameLostDb);
      await page.keyboard.press('Escape');
      await tap(page, 'HomeButton');
      await until(page, 'the main menu again', (d) => d.scene === 'MainMenu');
      await page.reload();
      await page.waitForFunction(() => window.toonMerge && toonMerge.firstFrameMs !== undefined, { timeout: 20000 });
      await page.goto(new URL('privacy.html', url).href);
      await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 200)));
      violations.push(...await page.evaluate(() => window.violations));
      assert.deepEqual(violations, []);
      assert.deepEqual(problems, []);
    },
  },
  {
    name: 'audio stays locked until the first touch; the scene\'s music starts then',
    async run({ page, url }) {
      await boot(page, url);
      await sleep(500);
      const locked = await hook(page, 'audio');
      assert.equal(locked.state, 'suspended');
      assert.deepEqual(locked.music, []);
      assert.equal(locked.level, 0);
      await page.touchscreen.tap(PHONE.width / 2, 40);  // the sky above the consent panel
      await page.waitForFunction(() => toonMerge.audio().state === 'running' && toonMerge.audio().level > 0,
        { timeout: 10000 });
      assert.deepEqual((await hook(page, 'audio')).music, ['music/splash']);
      // A scene's tune is held only while it plays, and handed over again when its scene comes back.
      const playing = async (what, scene) => {
        await until(page, what, (d) => d.scene === scene);
        await page.waitForFunction((was) => toonMerge.audio().music.length === 1 && toonMerge.audio().music[0] !== was,
          { timeout: 10000 }, scene === 'MainMenu' ? 'music/splash' : '');
        const heard = await hook(page, 'audio');
        assert.deepEqual(heard.tunes, heard.music, `${what}: only the tune that plays is held`);
        return heard.music[0];
      };
      await tap(page, 'AgreeButton');
      const menuTune = await playing('the main menu', 'MainMenu');
      await tap(page, 'PlayButton');
      const playTune = await playing('the board', 'GAMEPLAY');
      assert.notEqual(playTune, menuTune);
      await tap(page, 'HomeButton');
      await page.waitForFunction((tune) => toonMerge.audio().music.includes(tune), { timeout: 20000 }, menuTune);
      assert.deepEqual((await hook(page, 'audio')).tunes, [menuTune]);
    },
  },
  {
    name: 'frames and dumps equal the simulator\'s, byte for byte: the splash, the menu, the board',
    query: '?seed=1&hold',
    async run({ page, url }) {
      await page.goto(url);
      await page.waitForFunction(() => window.toonMerge && toonMerge.ready);
      const screen = await page.evaluate(() => `${document.getElementById('screen').width}x${document.getElementById('screen').height}`);
      // The same game in the simulator: the frames the page ran, and the same taps.
      const script = [];
      let simulated = 0;
      const catchUp = async () => {
        const frame = (await hook(page, 'dump')).frame;
        if (frame > simulated) script.push(`frames ${frame - simulated}`);
        simulated = Math.max(simulated, frame);
      };
      const tapBoth = async (name) => {
        await catchUp();
        const [x, y] = await tapPixel(page, name);
        script.push(`tap-at ${x} ${y}`);  // a press and a release: two frames
        simulated += 2;
        // A callback that makes a tune runs no frame: the steps are counted in frames.
        await stepUntil(page, 'the tap', (d) => d.frame >= simulated);
      };
      const compare = async (what) => {
        // A scene's first frames may wait for their pictures: the canvas is compared once it
        // shows every one, after as many frames in the simulator.
        for (let i = 0; i < 600 && !(await hook(page, 'paintedAll')); ++i) await hook(page, 'step', 1);
        await catchUp();
        const sim = simScreenshot(script.join('\n'), screen);
        // The same game: the page's dump is the simulator's (but for the log lines and sounds
        // since the previous dump, which the page's own dumps took along the way).
        const ours = await hook(page, 'dump');
        for (const since of ['log', 'sounds']) delete ours[since], delete sim.dump[since];
        assert.deepEqual(ours, sim.dump, `${what}: the page's dump is the simulator's`);
        const expected = crypto.createHash('sha256').update(sim.rgba).digest('hex');
        if ((await canvasHash(page)) !== expected)
          assert.fail(`${what} (frame ${simulated}): ${await differingPixels(page, sim.rgba)} pixels differ from the simulator's`);
      };

      await hook(page, 'step', 1);
      await compare('the splash');
      await tapBoth('AgreeButton');
      await stepUntil(page, 'the main menu', (d) => d.scene === 'MainMenu');
      await compare('the main menu\'s first frame');
      for (let i = 0; i < 600 && !(await hook(page, 'targets')).some((t) => t.name === 'PlayButton'); ++i)
        await hook(page, 'step', 1);
      await tapBoth('PlayButton');
      await stepUntil(page, 'the board', (d) => d.scene === 'GAMEPLAY');
      await compare('the board\'s first frame');
    },
  },
];

for (const c of cases) {
  test(c.name, { timeout: 120000 }, async () => {
    const session = await open({ query: c.query || '' });
    try {
      await c.run(session);
    } finally {
      await session.close();
    }
  });
}
