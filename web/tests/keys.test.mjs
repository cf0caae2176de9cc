// The web app by keyboard and by gamepad, and with reduced motion: one table of cases, each
// with its own server and fresh browser, as in web.test.mjs.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { boot, canvasHash, hook, open, ready, sleep, target, toons, until } from './harness.mjs';

// A gamepad the page reads through navigator.getGamepads, driven by the test: press(i)
// holds button i down for a few frames, then lets it go.
async function stubGamepad(page) {
  await page.evaluateOnNewDocument(() => {
    const pad = { index: 0, id: 'test pad', connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
      buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
    window.testPad = pad;
    navigator.getGamepads = () => [pad];
  });
}
async function padPress(page, button) {
  await page.evaluate((b) => { window.testPad.buttons[b] = { pressed: true, value: 1 }; }, button);
  await sleep(120);
  await page.evaluate((b) => { window.testPad.buttons[b] = { pressed: false, value: 0 }; }, button);
  await sleep(120);
}
const PAD_A = 0, PAD_RIGHT = 15;

const cases = [
  {
    name: 'keyboard: the consent, the menu and shots by keys alone; the focus and the column show in the dump',
    async run({ page, url }) {
      await boot(page, url);
      await page.keyboard.press('Tab');
      await until(page, 'the focus on Agree', (d) => d.keys && d.keys.focus === 'AgreeButton');
      await page.keyboard.press('Enter');
      await until(page, 'the main menu', (d) => d.scene === 'MainMenu');
      await target(page, 'PlayButton');
      await page.keyboard.press('Tab');
      await until(page, 'the focus on Play', (d) => d.keys && d.keys.focus === 'PlayButton');
      await page.keyboard.press('Enter');
      await until(page, 'the board', (d) => d.scene === 'GAMEPLAY' && d.board.length === 5 && ready(d));
      await page.keyboard.press('1');
      const aimed = await until(page, 'column 1 selected', (d) => d.keys && d.keys.column === 0);
      assert.deepEqual(aimed.preview, ['GridTile_c0_r7'], 'the selected column shows its landing');
      await page.keyboard.press('Space');
      await until(page, 'the shot into column 1', (d) => d.board[0][7] > 0 && ready(d));
      await page.keyboard.press('ArrowRight');
      await page.keyboard.press('ArrowRight');
      await until(page, 'column 3 selected', (d) => d.keys.column === 2);
      await page.keyboard.press('Enter');
      const after = await until(page, 'the shot into column 3', (d) => d.board[2][7] > 0 && ready(d));
      assert.equal(toons(after.board), 2);
      // Escape is the back key: the back-key dialog, the focus on what it holds.
      await page.keyboard.press('Escape');
      await until(page, 'the back-key dialog', (d) => d.dialogStack.includes('CurrentGameLostDb'));
      await page.keyboard.press('Tab');
      const focused = await until(page, 'a focus in the dialog', (d) => d.keys.focus);
      assert.ok(['MusicSlider', 'SoundSlider', 'ResumeButton', 'QuitToMenuButton'].includes(focused.keys.focus));
    },
  },
  {
    name: 'gamepad: A answers the consent and presses Play, the D-pad moves the selection, A shoots',
    before: stubGamepad,
    async run({ page, url }) {
      await boot(page, url);
      await padPress(page, PAD_A);  // the first press shows the focus
      await until(page, 'the focus on Agree', (d) => d.keys && d.keys.focus === 'AgreeButton');
      await padPress(page, PAD_A);
      await until(page, 'the main menu', (d) => d.scene === 'MainMenu');
      await target(page, 'PlayButton');
      await padPress(page, PAD_A);
      await until(page, 'the focus on Play', (d) => d.keys.focus === 'PlayButton');
      await padPress(page, PAD_A);
      await until(page, 'the board', (d) => d.scene === 'GAMEPLAY' && d.board.length === 5 && ready(d));
      await padPress(page, PAD_RIGHT);
      await until(page, 'column 4 selected', (d) => d.keys.column === 3);
      await padPress(page, PAD_A);
      await until(page, 'the shot into column 4', (d) => d.board[3][7] > 0 && ready(d));
    },
  },
  {
    name: 'reduced motion: the menu stands still (two frames a second apart are equal); without it, it moves',
    query: '?seed=1&hold',
    async run({ page, url }) {
      const menuFrames = async (reduce) => {
        await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: reduce ? 'reduce' : 'no-preference' }]);
        await page.goto(url);
        await page.waitForFunction(() => window.toonMerge && toonMerge.ready);
        await hook(page, 'step', 1);
        // The consent question comes at the first start only.
        const agree = (await hook(page, 'targets')).find((t) => t.name === 'AgreeButton');
        if (agree) await page.touchscreen.tap(agree.x + agree.w / 2, agree.y + agree.h / 2);
        for (let i = 0; i < 600 && (await hook(page, 'scene')) !== 'MainMenu'; ++i) await hook(page, 'step', 1);
        await hook(page, 'step', 180);  // past the entrance
        const first = await canvasHash(page);
        await hook(page, 'step', 60);
        return [first, await canvasHash(page)];
      };
      const [a, b] = await menuFrames(true);
      assert.equal(a, b, 'with reduced motion the menu stands still');
      const [c, d] = await menuFrames(false);
      assert.notEqual(c, d, 'without it the ornaments turn');
    },
  },
  {
    name: 'Rate us opens the game\'s web page in a browser, and the rating is recorded then',
    async run({ page, url }) {
      await boot(page, url);
      await page.evaluate(() => {
        window.opened = [];
        window.open = (address, where, features) => { window.opened.push([address, where, features]); return null; };
      });
      await page.keyboard.press('Tab');
      await page.keyboard.press('Enter');
      await until(page, 'the main menu', (d) => d.scene === 'MainMenu');
      const rate = await target(page, 'RateButton');
      await page.touchscreen.tap(rate.x + rate.w / 2, rate.y + rate.h / 2);
      const rated = await until(page, 'the rating', (d) => d.prefs.Rated === 1);
      assert.equal(rated.scene, 'MainMenu');
      assert.deepEqual(await page.evaluate(() => window.opened),
        [['https://toonmerge.example.com/', '_blank', 'noopener,noreferrer']]);
    },
  },
];

for (const c of cases) {
  test(c.name, { timeout: 120000 }, async () => {
    const session = await open({ query: c.query || '' });
    try {
      if (c.before) await c.before(session.page);
      await c.run(session);
    } finally {
      await session.close();
    }
  });
}
