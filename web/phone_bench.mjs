// The web app at a phone's speed, beside a floor page measured in the same run (web/floor/:
// a full canvas drawn by C++ every frame, linked as the game is), in headless Chromium as a
// phone (412x915, pixel ratio 2.6). A benchmark: it prints a table with the ratios and fails
// on nothing but a broken run.
//
//   cd web && node phone_bench.mjs [--runs N] [--play-minutes M] [--only LIST] [--no-lighthouse]
//                                  [--site DIR] [--floor DIR]
//
// What it measures (each in a fresh browser profile: a first visit):
//   bytes      bytes sent to the browser by a first visit (page and service worker, headers
//              included), until the service worker is in charge and the link is quiet for
//              2 s; beside them the page's own download
//   slow       navigation to the first frame over a slow link (200 KiB/s, 150 ms round trip,
//              slow_link.mjs in front of the bench's own server)
//   cpu        navigation to the first frame with the CPU slowed 1x, 4x and 6x (CDP
//              Emulation.setCPUThrottlingRate), medians of --runs
//   moments    the longest frame and the longest time without a frame at Play, the game over
//              (greying, dialog), the advertisement showing, closing, Play again and Home,
//              at full speed and 4x
//   lighthouse Lighthouse's mobile preset (lighthouse.mjs)
//   menu       CPU of the whole browser (and its renderer) on the main menu over 10 s, and
//              rectangles put on the canvas a second
//   memory     the renderer's resident memory after --play-minutes of play at full speed
//              (shots, game overs, advertisements closed, Play again); the floor's after as long
// --only takes a comma-separated list of these names.
import fs from 'node:fs';
import path from 'node:path';
import { audit as lighthouseAudit, median as lighthouseMedian } from './lighthouse.mjs';
import { serve } from './serve.mjs';
import { slowLink } from './slow_link.mjs';
import { hook, open, ready, repository, shoot, site, tap, target, until } from './tests/harness.mjs';

const SECTIONS = ['bytes', 'slow', 'cpu', 'moments', 'lighthouse', 'menu', 'memory'];
const SLOW = { bytesPerSecond: 200 * 1024, latencyMs: 150 };

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 && at + 1 < args.length ? args[at + 1] : fallback;
};
function fail(message) {
  console.error(`phone_bench: ${message}`);
  process.exit(2);
}
const runs = Number(option('--runs', '3'));
const playMinutes = Number(option('--play-minutes', '2'));
if (!Number.isInteger(runs) || runs < 1) fail('--runs wants a whole number of at least 1');
if (!(playMinutes >= 0)) fail('--play-minutes wants a number of minutes');
const only = option('--only', SECTIONS.join(',')).split(',')
  .filter((name) => !(name === 'lighthouse' && args.includes('--no-lighthouse')));
for (const name of only) if (!SECTIONS.includes(name)) fail(`--only: no section '${name}' (there are ${SECTIONS.join(', ')})`);
const gameSite = option('--site', site);
const floorSite = option('--floor', path.join(repository, 'build-web', 'floor'));
for (const [what, folder] of [['site', gameSite], ['floor', floorSite]])
  if (!fs.existsSync(path.join(folder, 'index.html'))) fail(`no ${what} in ${folder} (scripts/web.sh --no-serve builds both)`);

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const mid = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const now = (page) => page.evaluate(() => performance.now());

// Every animation callback's start and length, kept from the page's first script on.
function recordFrames() {
  const frames = [];
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((time) => {
    const start = performance.now();
    try {
      callback(time);
    } finally {
      frames.push(start, performance.now() - start);
    }
  });
  window.benchFrames = frames;
}

// A fresh browser on `root` (optionally through a slow link), frames recorded.
async function session(root, { cpu = 1, link = null } = {}) {
  const s = await open({ root });
  await s.page.evaluateOnNewDocument(recordFrames);
  if (cpu > 1) await s.page.emulateCPUThrottling(cpu);
  if (link) {
    s.link = await slowLink(s.served.url, link);
    s.url = s.link.url;
  }
  const close = s.close;
  s.close = async () => {
    if (s.link) await s.link.close();
    await close();
  };
  return s;
}

async function firstFrame(page, url, timeout = 60000) {
  await page.goto(url, { timeout });
  await page.waitForFunction(() => window.toonMerge && window.toonMerge.firstFrameMs !== undefined, { timeout });
  return page.evaluate(() => toonMerge.firstFrameMs);
}

// ---------------------------------------------------------------- the first visit

// Over the slow link: the first frame, then the bytes until the worker is in charge and the
// link has been quiet for 2 s. The page's own download is what its own requests received.
async function firstVisit(root, link) {
  const s = await session(root, { link });
  try {
    const cdp = await s.page.createCDPSession();
    await cdp.send('Network.enable');
    let own = 0;
    cdp.on('Network.loadingFinished', (e) => { own += e.encodedDataLength; });
    const ms = await firstFrame(s.page, s.url, 120000);
    await s.page.evaluate(async () => {
      if (!navigator.serviceWorker) return;
      const end = performance.now() + 60000;
      while (!navigator.serviceWorker.controller && performance.now() < end) await new Promise((r) => setTimeout(r, 100));
    });
    for (let quiet = 0, last = -1; quiet < 4; await sleep(500)) {
      quiet = s.link.bytes() === last ? quiet + 1 : 0;
      last = s.link.bytes();
    }
    return { ms, bytes: s.link.bytes(), own };
  } finally {
    await s.close();
  }
}

async function firstFrames(root, cpu) {
  const times = [];
  for (let i = 0; i < runs; ++i) {
    const s = await session(root, { cpu });
    try {
      times.push(await firstFrame(s.page, s.url));
    } finally {
      await s.close();
    }
  }
  return mid(times);
}

// ---------------------------------------------------------------- moments of play

// The longest callback and the longest time between two callbacks' starts in [from, to].
function framesBetween(page, from, to) {
  return page.evaluate((a, b) => {
    const f = window.benchFrames;
    let longest = 0, gap = 0, previous = null;
    for (let i = 0; i < f.length; i += 2) {
      if (f[i] < a - 100 || f[i] > b) continue;
      if (previous !== null && f[i] >= a) gap = Math.max(gap, f[i] - previous);
      previous = f[i];
      if (f[i] >= a) longest = Math.max(longest, f[i + 1]);
    }
    return { longest, gap };
  }, from, to);
}

// The columns that take the holder's toon, the fullest with a free tile first (the quickest
// way to a game over), then full ones whose bottom toon (index 0: columns fill from the top) equals it.
function columns({ board, holder }) {
  const free = board.map((column) => column.filter((n) => n === 0).length);
  const open = board.map((_, c) => c).filter((c) => free[c] > 0).sort((a, b) => free[a] - free[b]);
  return [...open, ...board.map((_, c) => c).filter((c) => free[c] === 0 && board[c][0] === holder[0])];
}

// A dialog that play brings up on its way (a milestone's award, an advertisement, the rate
// prompt) answered as a player in a hurry does; true when there was one.
const ANSWERS = ['ClaimButton', 'AdCloseButton', 'RateLaterButton'];
async function answered(page) {
  const names = new Set((await hook(page, 'targets')).map((t) => t.name));
  const answer = ANSWERS.find((name) => names.has(name));
  if (!answer) return false;
  await tap(page, answer);
  await sleep(500);
  return true;
}

// From the menu to a game over and back: each moment's window runs from the action to a
// little after what it leads to.
async function moments(cpu) {
  const s = await session(gameSite, { cpu });
  const wait = 60000 * cpu;
  const out = {};
  const measure = async (name, act, reached, settle = 300) => {
    const from = await now(s.page);
    await act();
    const d = await until(s.page, name, reached, wait).catch(async (e) => {
      const d = await hook(s.page, 'dump');
      console.error(`    ${name}: ${JSON.stringify({ scene: d.scene, switches: d.switches, active: d.active, holder: d.holder, ads: d.ads, dialogs: d.dialogStack })}`);
      throw e;
    });
    await sleep(settle);
    out[name] = await framesBetween(s.page, from, await now(s.page));
    console.error(`    ${name} at ${cpu}x: ${Math.round(out[name].longest)} ms`);
    return d;
  };
  if (process.env.BENCH_DEBUG) {
    s.page.on('framenavigated', (f) => console.error(`    navigated: ${f.url()}`));
    s.page.on('console', (m) => console.error(`    console: ${m.text()}`));
  }
  try {
    const { page } = s;
    await firstFrame(page, s.url + '?seed=1');
    await tap(page, 'AgreeButton');
    await until(page, 'the main menu', (d) => d.scene === 'MainMenu', wait);
    await target(page, 'PlayButton', wait);
    await sleep(1000);
    await measure('Play', () => tap(page, 'PlayButton'), (d) => d.scene === 'GAMEPLAY' && ready(d));
    let over = null;
    for (let i = 0, d = await hook(page, 'dump'), tried = 0, last = 0; i < 400 && !over; ++i) {
      const from = await now(page);
      const choice = columns(d);
      if (choice.length === 0) {  // the holder's toon fits nowhere: the game is over
        await until(page, 'the game-over dialog', (dump) => dump.active.GameOverDialog, wait);
        over = last;
        break;
      }
      last = from;
      if (await answered(page)) {
        d = await hook(page, 'dump');
        continue;
      }
      try {
        d = await shoot(page, choice[tried % choice.length], 10000 * cpu);
        tried = 0;
      } catch (e) {
        if (process.env.BENCH_DEBUG) console.error(`    shot into ${choice[tried % choice.length]} did not take: ${JSON.stringify(d.board)} ${d.holder}`);
        tried += 1;  // a shot that did not take: the next column
        d = await hook(page, 'dump');
        continue;
      }
      if (d.active.GameOverDialog) over = from;
      if (i % 10 === 9) console.error(`    ${i + 1} shots at ${cpu}x`);
    }
    if (!over) throw new Error('no game over after 400 shots');
    out['game over'] = await framesBetween(page, over, await now(page));
    await measure('advertisement shows', async () => {}, (d) => d.ads.showing !== 'none');
    await target(page, 'AdCloseButton', wait);
    await measure('advertisement closes', () => tap(page, 'AdCloseButton'), (d) => d.ads.showing === 'none');
    await measure('Play again', () => tap(page, 'GameOverRestartButton'),
      (d) => d.scene === 'GAMEPLAY' && !d.active.GameOverDialog && d.switches.IsClickSeriveOn && d.holder.length === 1);
    await measure('Home', () => tap(page, 'HomeButton'), (d) => d.scene === 'MainMenu', 500);
    return out;
  } finally {
    await s.close();
  }
}

// ---------------------------------------------------------------- CPU and memory

// The browser and its children, from /proc: pid -> {ppid, type, ticks, rss (KiB)}.
function processes(root) {
  const all = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const cmdline = fs.readFileSync(`/proc/${name}/cmdline`, 'utf8');
      const status = fs.readFileSync(`/proc/${name}/status`, 'utf8');
      const rss = /VmRSS:\s+(\d+)/.exec(status), own = /RssAnon:\s+(\d+)/.exec(status);
      all.set(Number(name), {
        ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]),
        type: (/--type=([a-z-]+)/.exec(cmdline) || [null, 'browser'])[1], rss: rss ? Number(rss[1]) : 0,
        own: own ? Number(own[1]) : 0,
      });
    } catch (e) { /* gone meanwhile */ }
  }
  const ours = new Map();
  const walk = (pid) => {
    if (!all.has(pid)) return;
    ours.set(pid, all.get(pid));
    for (const [child, p] of all) if (p.ppid === pid) walk(child);
  };
  walk(root);
  return ours;
}

const TICKS = 100;  // clock ticks a second (getconf CLK_TCK)
async function cpuShare(browser, seconds) {
  const pid = browser.process().pid;
  const before = processes(pid);
  await sleep(seconds * 1000);
  const after = processes(pid);
  let all = 0, renderer = 0;
  for (const [id, p] of after) {
    const used = p.ticks - (before.get(id)?.ticks ?? 0);
    all += used;
    if (p.type === 'renderer') renderer += used;
  }
  return { all: 100 * all / TICKS / seconds, renderer: 100 * renderer / TICKS / seconds };
}

// The page's renderer (the largest renderer process of the browser): its resident memory of
// its own (RssAnon: no shared libraries or shared memory) and all of it, in MiB.
function rendererMiB(browser) {
  let most = { own: 0, rss: 0 };
  for (const p of processes(browser.process().pid).values()) if (p.type === 'renderer' && p.own > most.own) most = p;
  return { own: most.own / 1024, rss: most.rss / 1024 };
}

async function countPuts(page) {
  await page.evaluate(() => {
    window.benchPuts = 0;
    const put = Module.page.putPixels;
    Module.page.putPixels = function (...a) {
      window.benchPuts += 1;
      return put.apply(this, a);
    };
  });
}

async function menuCpu(root, game) {
  const s = await session(root);
  try {
    await firstFrame(s.page, s.url);
    if (game) {
      await tap(s.page, 'AgreeButton');
      await until(s.page, 'the main menu', (d) => d.scene === 'MainMenu');
    }
    await sleep(3000);
    await countPuts(s.page);
    const share = await cpuShare(s.browser, 10);
    const puts = await s.page.evaluate(() => window.benchPuts);
    return { ...share, puts: puts / 10 };
  } finally {
    await s.close();
  }
}

// Plays at full speed for `minutes`: shots where the board takes one, the advertisement closed,
// Play again after a game over, Play on the menu. Then the renderer's memory.
async function memoryAfterPlay(minutes) {
  const s = await session(gameSite);
  try {
    const { page } = s;
    await firstFrame(page, s.url + '?seed=2');
    await tap(page, 'AgreeButton');
    const end = Date.now() + minutes * 60000;
    let shots = 0, games = 0;
    while (Date.now() < end) {
      const names = new Set((await hook(page, 'targets')).map((t) => t.name));
      const d = await hook(page, 'dump');
      if (await answered(page)) continue;
      if (names.has('GameOverRestartButton')) { await tap(page, 'GameOverRestartButton'); games += 1; }
      else if (names.has('PlayButton') && d.scene === 'MainMenu') await tap(page, 'PlayButton');
      else if (d.scene === 'GAMEPLAY' && ready(d) && columns(d).length) {
        const choice = columns(d);
        await tap(page, `GridColumn_c${choice[shots % 2 % choice.length]}`);
        shots += 1;
      }
      await sleep(250);
    }
    await sleep(2000);
    const heap = await page.evaluate(() => ({ wasm: window.Module?.HEAPU8?.length ?? 0 }));
    return { ...rendererMiB(s.browser), wasm: heap.wasm / 1048576, shots, games };
  } finally {
    await s.close();
  }
}

async function floorMemory(minutes) {
  const s = await session(floorSite);
  try {
    await firstFrame(s.page, s.url);
    await sleep(Math.min(minutes * 60000, 30000));
    const wasm = await s.page.evaluate(() => window.Module?.HEAPU8?.length ?? 0);
    return { ...rendererMiB(s.browser), wasm: wasm / 1048576 };
  } finally {
    await s.close();
  }
}

async function lighthouse(root) {
  const served = await serve(root);
  try {
    const results = [];
    for (let i = 0; i < Math.min(runs, 3); ++i) results.push(await lighthouseAudit(served.url));
    return lighthouseMedian(results);
  } finally {
    served.server.close();
    served.server.closeAllConnections?.();
  }
}

// ---------------------------------------------------------------- the table

const rows = [];
const kb = (bytes) => `${(bytes / 1000).toFixed(0)} KB`;
const ms = (value) => `${Math.round(value)} ms`;
const ratio = (a, b) => (b > 0 ? `${(a / b).toFixed(2)}x` : '');
function row(what, game, floor = '', r = '', goal = '') {
  rows.push([what, game, floor, r, goal]);
  console.error(`  ${what}: ${game}${floor !== '' ? ` (floor ${floor})` : ''}`);  // progress, while the run goes on
}

console.error(`phone bench: ${gameSite} against ${floorSite}, ${runs} runs each`);
if (only.includes('bytes') || only.includes('slow')) {
  const game = [], floor = [];
  for (let i = 0; i < runs; ++i) {
    game.push(await firstVisit(gameSite, SLOW));
    floor.push(await firstVisit(floorSite, SLOW));
  }
  const g = game.sort((a, b) => a.ms - b.ms)[Math.floor(runs / 2)], f = floor.sort((a, b) => a.ms - b.ms)[Math.floor(runs / 2)];
  if (only.includes('bytes')) {
    row('first visit: bytes sent (the page\'s own download)', `${kb(g.bytes)} (${kb(g.own)})`, `${kb(f.bytes)} (${kb(f.own)})`,
      `${ratio(g.bytes, g.own)} of its own`, 'at most 1.1x its own');
  }
  if (only.includes('slow')) {
    // The floor's time and a half, and the time the game's larger download takes on the link.
    const budget = 1.5 * f.ms + Math.max(0, g.own - f.own) * 1000 / SLOW.bytesPerSecond;
    row('first frame over 200 KiB/s, 150 ms', ms(g.ms), ms(f.ms), ratio(g.ms, f.ms),
      `at most ${ms(budget)} (${ratio(g.ms, budget)} of it)`);
  }
}
if (only.includes('cpu')) {
  for (const cpu of [1, 4, 6]) {
    const g = await firstFrames(gameSite, cpu), f = await firstFrames(floorSite, cpu);
    row(`first frame, CPU ${cpu === 1 ? 'at full speed' : `slowed ${cpu}x`}`, ms(g), ms(f), ratio(g, f), cpu === 4 ? 'at most 2x' : '');
  }
}
if (only.includes('moments')) {
  for (const cpu of (process.env.BENCH_CPU || '1,4').split(',').map(Number)) {
    const m = await moments(cpu);
    for (const [name, f] of Object.entries(m))
      row(`${name}, CPU ${cpu === 1 ? 'at full speed' : `slowed ${cpu}x`}: longest frame (without a frame)`,
        `${ms(f.longest)} (${ms(f.gap)})`, '', '', cpu === 1 ? 'under 50 ms' : 'under 100 ms');
  }
}
if (only.includes('lighthouse')) {
  const g = await lighthouse(gameSite), f = await lighthouse(floorSite);
  // A page with nothing but a canvas has no largest contentful paint: Lighthouse then scores
  // no performance at all.
  const show = (r) => (Number.isNaN(r.metrics['largest-contentful-paint']) ? 'none: no LCP (a canvas only)'
    : `${r.scores.performance}; CLS ${r.metrics['cumulative-layout-shift'].toFixed(3)}, TBT ${ms(r.metrics['total-blocking-time'])}`);
  row('Lighthouse mobile performance', show(g), show(f), '', 'at least 95; CLS 0, TBT under 150 ms');
  row('Lighthouse accessibility, best practices, SEO',
    `${g.scores.accessibility}, ${g.scores['best-practices']}, ${g.scores.seo}`,
    `${f.scores.accessibility}, ${f.scores['best-practices']}, ${f.scores.seo}`);
  row('Lighthouse FCP, LCP, SI', ['first-contentful-paint', 'largest-contentful-paint', 'speed-index'].map((m) => ms(g.metrics[m])).join(', '),
    ['first-contentful-paint', 'largest-contentful-paint', 'speed-index'].map((m) => ms(f.metrics[m])).join(', '));
}
if (only.includes('menu')) {
  const g = await menuCpu(gameSite, true), f = await menuCpu(floorSite, false);
  row('main menu: CPU of a core, browser (renderer)', `${g.all.toFixed(1)} % (${g.renderer.toFixed(1)} %)`,
    `${f.all.toFixed(1)} % (${f.renderer.toFixed(1)} %)`, ratio(g.all, f.all), 'at most 0.5x');
  row('main menu: rectangles put a second', g.puts.toFixed(0), f.puts.toFixed(0));
}
if (only.includes('memory')) {
  const g = await memoryAfterPlay(playMinutes), f = await floorMemory(playMinutes);
  const mib = (m) => `${m.own.toFixed(1)} MiB (${m.rss.toFixed(0)}; ${m.wasm.toFixed(0)})`;
  row(`renderer after ${playMinutes} min of play: own memory (all resident; wasm)`, mib(g), mib(f),
    `+${(g.own - f.own).toFixed(1)} MiB`, 'at most floor + 25 MiB');
  row('  play behind it: shots, games', `${g.shots}, ${g.games}`);
}

const header = ['', 'Toon Merge', 'floor', 'ratio', 'goal'];
const widths = header.map((h, i) => Math.max(h.length, ...rows.map((r) => String(r[i]).length)));
const print = (r) => console.log(`| ${r.map((c, i) => (i === 0 ? String(c).padEnd(widths[i]) : String(c).padStart(widths[i]))).join(' | ')} |`);
print(header);
console.log(`|${widths.map((w, i) => (i === 0 ? '-'.repeat(w + 2) : '-'.repeat(w + 1) + ':')).join('|')}|`);
rows.forEach(print);
