// The web app's figures, measured in headless Chromium on this machine (a benchmark, not a
// test: nothing here fails on a number):
//   - the download, gzip -9: module (wasm, JS), page (HTML, page.js), worker, manifest; icons apart
//   - navigation to the first drawn frame, on a first visit (median and worst of several)
//   - the longest frames of a played session (splash, consent, menu, play, shots, the
//     back-key dialog, home), scene loads included, at full speed and with the CPU slowed 4x
//
//   cd web && node bench.mjs [--runs N] [--shots N]
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { boot, hook, open, ready, shoot, site, tap, until } from './tests/harness.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? Number(args[at + 1]) : fallback;
};
const runs = option('--runs', 5);
const shots = option('--shots', 12);

const kb = (bytes) => (bytes / 1024).toFixed(1) + ' KB';
const ms = (value) => value.toFixed(0) + ' ms';

function downloads() {
  const gzip = (name) => zlib.gzipSync(fs.readFileSync(path.join(site, name)), { level: 9 }).length;
  const parts = {
    'toon-merge.wasm': gzip('toon-merge.wasm'),
    'toon-merge.js': gzip('toon-merge.js'),
    'index.html + page.js': gzip('index.html') + gzip('page.js'),
    'sw.js': gzip('sw.js'),
    'manifest.webmanifest': gzip('manifest.webmanifest'),
  };
  const icons = fs.readdirSync(path.join(site, 'icons')).reduce((n, f) => n + fs.statSync(path.join(site, 'icons', f)).size, 0);
  return { parts, total: Object.values(parts).reduce((a, b) => a + b, 0), icons };
}

async function firstFrames(slowdown) {
  const times = [];
  for (let i = 0; i < runs; ++i) {
    const session = await open();
    try {
      if (slowdown > 1) await session.page.emulateCPUThrottling(slowdown);
      await boot(session.page, session.url);
      times.push(await session.page.evaluate(() => toonMerge.firstFrameMs));
    } finally {
      await session.close();
    }
  }
  times.sort((a, b) => a - b);
  return { median: times[Math.floor(times.length / 2)], worst: times.at(-1) };
}

async function session(slowdown) {
  const s = await open();
  try {
    const { page } = s;
    if (slowdown > 1) await page.emulateCPUThrottling(slowdown);
    await boot(page, s.url);
    await tap(page, 'AgreeButton');
    await until(page, 'the main menu', (d) => d.scene === 'MainMenu', 60000);
    await tap(page, 'PlayButton');
    await until(page, 'the board', (d) => d.scene === 'GAMEPLAY' && ready(d), 60000);
    for (let i = 0; i < shots; ++i)
      if ((await shoot(page, [2, 1, 3, 0, 4][i % 5], 60000)).active.GameOverDialog) break;
    await page.goBack();
    await until(page, 'the back-key dialog', (d) => d.active.CurrentGameLostDb, 60000);
    await page.keyboard.press('Escape');
    await tap(page, 'HomeButton');
    await until(page, 'the main menu again', (d) => d.scene === 'MainMenu', 60000);
    await new Promise((resolve) => setTimeout(resolve, 1000));
    return await hook(page, 'frames');
  } finally {
    await s.close();
  }
}

const d = downloads();
console.log('download, gzip -9:');
for (const [name, bytes] of Object.entries(d.parts)) console.log(`  ${name.padEnd(24)} ${kb(bytes)}`);
console.log(`  ${'total'.padEnd(24)} ${kb(d.total)}   (icons apart: ${kb(d.icons)} as PNG)`);
for (const slowdown of [1, 4]) {
  const first = await firstFrames(slowdown);
  const played = await session(slowdown);
  console.log(`CPU ${slowdown === 1 ? 'at full speed' : `slowed ${slowdown}x`}:`);
  console.log(`  navigation to first frame: median ${ms(first.median)}, worst ${ms(first.worst)} of ${runs}`);
  console.log(`  session: ${played.count} frames, ${ms(played.totalMs / played.count)} each on average; longest:`);
  for (const f of played.longest) console.log(`    ${ms(f.ms).padStart(7)}  frame ${f.frame} (${f.scene})`);
}
