// Lighthouse on the web app (or any page), as a phone: Lighthouse's own mobile preset (a
// mid-range phone, its CPU slowed 4x and a slow 4G link, both simulated) in Debian's
// Chromium. Prints the four categories and the key metrics. A measure, not a test.
//
//   cd web && node lighthouse.mjs [--root DIR | --url URL] [--runs N]
//
// --root serves a built site (default ../build-web/site) on 127.0.0.1; --url audits a page
// that is already served. --runs N audits N times and prints each run and the medians.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import lighthouse from 'lighthouse';
import puppeteer from 'puppeteer-core';
import { serve } from './serve.mjs';
import { findChromium, site } from './tests/harness.mjs';

export const CATEGORIES = ['performance', 'accessibility', 'best-practices', 'seo'];
export const METRICS = {
  'first-contentful-paint': 'FCP',
  'largest-contentful-paint': 'LCP',
  'total-blocking-time': 'TBT',
  'cumulative-layout-shift': 'CLS',
  'speed-index': 'SI',
  'interactive': 'TTI',
};

// One audit of `url` in a fresh browser: {scores: {category: 0-100}, metrics: {audit: value}}.
export async function audit(url) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'toon-merge-lighthouse-'));
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--remote-debugging-port=0'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args, userDataDir: profile });
  try {
    const port = Number(new URL(browser.wsEndpoint()).port);
    const result = await lighthouse(url, { port, output: 'json', logLevel: 'error' });
    const { categories, audits, runtimeError } = result.lhr;
    if (runtimeError) throw new Error(`lighthouse: ${runtimeError.code}: ${runtimeError.message}`);
    const scores = Object.fromEntries(CATEGORIES.map((c) => [c, Math.round(100 * categories[c].score)]));
    const metrics = Object.fromEntries(Object.keys(METRICS).map((m) => [m, audits[m].numericValue]));
    const failed = Object.values(audits).filter((a) => a.score !== null && a.score < 1 && a.scoreDisplayMode !== 'informative'
      && a.scoreDisplayMode !== 'manual' && a.scoreDisplayMode !== 'notApplicable').map((a) => a.id);
    return { scores, metrics, failed };
  } finally {
    await browser.close().catch(() => {});
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

export const showMetric = (id, value) => (id === 'cumulative-layout-shift' ? value.toFixed(3) : `${Math.round(value)} ms`);

export function line(result) {
  const scores = CATEGORIES.map((c) => `${c} ${result.scores[c]}`).join(', ');
  const metrics = Object.entries(METRICS).map(([id, short]) => `${short} ${showMetric(id, result.metrics[id])}`).join(', ');
  return `${scores}; ${metrics}`;
}

export function median(results) {
  const mid = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
  return {
    scores: Object.fromEntries(CATEGORIES.map((c) => [c, mid(results.map((r) => r.scores[c]))])),
    metrics: Object.fromEntries(Object.keys(METRICS).map((m) => [m, mid(results.map((r) => r.metrics[m]))])),
  };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const at = args.indexOf(name);
    return at >= 0 && at + 1 < args.length ? args[at + 1] : fallback;
  };
  const runs = Number(option('--runs', '1'));
  if (!Number.isInteger(runs) || runs < 1) {
    console.error('lighthouse: --runs wants a whole number of at least 1');
    process.exit(2);
  }
  let url = option('--url', null);
  let served = null;
  if (!url) {
    const root = option('--root', site);
    if (!fs.existsSync(path.join(root, 'index.html'))) {
      console.error(`lighthouse: no site in ${root} (scripts/web.sh --no-serve builds it)`);
      process.exit(1);
    }
    served = await serve(root);
    url = served.url;
  }
  try {
    const results = [];
    for (let i = 0; i < runs; ++i) {
      const result = await audit(url);
      results.push(result);
      console.log(`run ${i + 1}: ${line(result)}`);
      if (result.failed.length) console.log(`  below full marks: ${result.failed.join(', ')}`);
    }
    if (runs > 1) console.log(`median: ${line(median(results))}`);
  } finally {
    if (served) served.server.close();
  }
}
