// What the browser keeps: one tab of the game plays and writes the store while another says so
// and can take the game over; a page hidden in the middle of a chain stores the board of the
// last rest; a store that cannot be read is never written over.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { boot, hook, open, parseStore, PHONE, ready, tap, toons, toThePlayScene, until } from './harness.mjs';

const KEY = 'toon-merge.prefs';

// The board as the dump shows it (per column, bottom first, toon numbers), from the store.
function storedBoard(values, columns, rows) {
  const board = Array.from({ length: columns }, () => new Array(rows).fill(0));
  for (const [key, value] of Object.entries(values)) {
    if (!key.startsWith('GridTile')) continue;
    const [name, id] = value.split(',');
    const [, c, j] = /GridTile_c(\d+)_r(\d+)/.exec(name);
    board[Number(c)][Number(j)] = 2 ** (Number(id) + 1);
  }
  return board;
}

const hideWithoutWriting = (page) => page.evaluate(() => {
  Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
  document.dispatchEvent(new Event('visibilitychange'));
});
const showAgain = (page) => page.evaluate(() => {
  Object.defineProperty(document, 'visibilityState', { value: 'visible', configurable: true });
  document.dispatchEvent(new Event('visibilitychange'));
});
const cover = (page) => page.evaluate(() => {
  const c = document.getElementById('another-tab');
  return c && !c.hidden ? c.querySelector('.note').textContent : null;
});

const cases = [
  {
    name: 'two tabs: the second says the game is open in another tab and takes it over; the first saves, stops and says so',
    async run({ browser, page, url, problems }) {
      await boot(page, url);
      const played = await toThePlayScene(page);
      assert.ok(played);
      const second = await browser.newPage();
      await second.emulate({ viewport: PHONE, userAgent: await browser.userAgent() });
      await second.goto(url + '?hold');
      await second.waitForFunction(() => document.getElementById('another-tab')?.hidden === false, { timeout: 20000 });
      assert.equal(await cover(second), 'Toon Merge is open in another tab');
      assert.equal(await second.evaluate(() => window.toonMerge.ready), false, 'the second tab runs no game');

      // The first tab plays on and writes; the second one never wrote.
      const before = await page.evaluate((k) => localStorage.getItem(k), KEY);
      await second.click('#another-tab button');
      await second.waitForFunction(() => window.toonMerge && window.toonMerge.ready, { timeout: 20000 });
      await page.waitForFunction(() => document.getElementById('another-tab')?.hidden === false, { timeout: 10000 });
      assert.equal(await cover(page), 'Toon Merge is open in another tab');
      const saved = await page.evaluate((k) => localStorage.getItem(k), KEY);
      assert.ok(saved && before, 'the store was written by the first tab');
      assert.equal(parseStore(saved).FirstTime, 1);

      // The first tab, stopped, writes nothing any more, also when hidden.
      await hideWithoutWriting(page);
      assert.equal(await page.evaluate((k) => localStorage.getItem(k), KEY), saved);
      // The second tab plays from what the first one saved.
      await hook(second, 'step', 2);
      const dump = await hook(second, 'dump');
      assert.equal(dump.prefs.FirstTime, 1, 'the store the first tab left');
      assert.deepEqual(problems, []);
    },
  },
  {
    name: 'a page hidden at any instant of a chain stores the board of the last rest with its trophies',
    query: '?seed=3&hold',
    async run({ page, url }) {
      await page.goto(url);
      await page.waitForFunction(() => window.toonMerge && toonMerge.ready);
      const stepUntil = async (what, check) => {
        for (let i = 0; i < 900; ++i) {
          const dump = await hook(page, 'dump');
          if (check(dump)) return dump;
          await hook(page, 'step', 1);
        }
        return assert.fail(`900 frames passed without ${what}`);
      };
      const tapHeld = async (name) => {
        await stepUntil(`${name} on screen`, () => true);
        const t = (await hook(page, 'targets')).find((x) => x.name === name);
        assert.ok(t, `${name} is on screen`);
        await page.touchscreen.tap(t.x + t.w / 2, t.y + t.h / 2);
        await hook(page, 'step', 2);
      };
      await hook(page, 'step', 1);
      await tapHeld('AgreeButton');
      await stepUntil('the main menu', (d) => d.scene === 'MainMenu');
      for (let i = 0; i < 600 && !(await hook(page, 'targets')).some((t) => t.name === 'PlayButton'); ++i)
        await hook(page, 'step', 1);
      await tapHeld('PlayButton');
      // Shots until one starts a chain; the page is hidden once the chain has credited trophies.
      for (let shot = 0; shot < 60; ++shot) {
        const rest = await stepUntil('the board at rest', (d) => d.scene === 'GAMEPLAY' && ready(d));
        await tapHeld(`GridColumn_c${shot % 5}`);
        const moved = await stepUntil('the shot to land',
          (d) => d.switches.IsFatchingStop || (toons(d.board) !== toons(rest.board) && ready(d)));
        if (!moved.switches.IsFatchingStop) continue;
        // Hidden every fifth frame of the chain, and shown again: each time the store holds the
        // board of the rest before the shot with its trophies; at the chain's end, the new rest.
        let hides = 0, credited = false;
        for (let d = moved; d.switches.IsFatchingStop; d = await hook(page, 'dump')) {
          credited ||= d.texts.newScoringText !== rest.texts.newScoringText;
          await hideWithoutWriting(page);
          ++hides;
          const stored = parseStore(await page.evaluate((k) => localStorage.getItem(k), KEY));
          assert.deepEqual(storedBoard(stored, 5, 8), rest.board, `hidden at frame ${d.frame}: the board of the last rest`);
          assert.equal(stored.AllTrophiesInGame || 0, rest.prefs.AllTrophiesInGame || 0,
            `hidden at frame ${d.frame}: the trophies of that rest`);
          await showAgain(page);
          await hook(page, 'step', 5);
        }
        assert.ok(credited && hides > 3, `the chain credited trophies and was hidden ${hides} times`);
        const end = await stepUntil('the rest after the chain', (d) => ready(d));
        await hideWithoutWriting(page);
        const stored = parseStore(await page.evaluate((k) => localStorage.getItem(k), KEY));
        assert.deepEqual(storedBoard(stored, 5, 8), end.board, 'the rest at the chain\'s end');
        assert.equal(stored.AllTrophiesInGame, end.prefs.AllTrophiesInGame);
        return;
      }
      assert.fail('sixty shots and no chain');
    },
  },
  {
    name: 'a store that cannot be read is never written over: the game plays on without saving and says so',
    async run({ page, url }) {
      // Reading throws while writing works (a browser's storage half broken).
      await page.evaluateOnNewDocument(() => {
        const getItem = Storage.prototype.getItem;
        window.readForTest = (key) => getItem.call(localStorage, key);
        Storage.prototype.getItem = function (key) {
          if (key === 'toon-merge.prefs') throw new Error('cannot read');
          return getItem.call(this, key);
        };
      });
      const old = 'toon-merge prefs 1\ni\tCashValue\t900\nend\t1\n';
      await page.goto(new URL('manifest.webmanifest', url).href);
      await page.evaluate((k, text) => localStorage.setItem(k, text), KEY, old);
      await boot(page, url);
      const first = await hook(page, 'dump');
      assert.ok(first.log.some((line) => line.includes('cannot be read') && line.includes('not saved')), first.log.join('\n'));
      await toThePlayScene(page);
      await until(page, 'the board at rest', ready);
      await tap(page, 'GridColumn_c2');
      await until(page, 'the shot', (d) => toons(d.board) > 0 && ready(d));
      await hideWithoutWriting(page);
      assert.equal(await page.evaluate((k) => window.readForTest(k), KEY), old, 'the store that could not be read is as it was');
      for (const aside of ['.corrupt-1'])
        assert.equal(await page.evaluate((k) => window.readForTest(k), KEY + aside), null);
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
