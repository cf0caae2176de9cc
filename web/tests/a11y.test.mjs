// The web app for every player, in Debian's Chromium: the accessibility tree a screen reader
// reads (the named canvas, the live region's words, the mirrored buttons) with a dialog and a
// shot played through it, a buzz on a merge, and a phone held on its side.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { boot, hook, open, PHONE, sleep, until } from './harness.mjs';


// Chromium's whole accessibility tree: [{role, name, backendDOMNodeId, ...}].
async function axTree(page) {
  const cdp = await page.createCDPSession();
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  return nodes.filter((n) => !n.ignored).map((n) => ({
    role: n.role && n.role.value, name: n.name ? n.name.value : '', id: n.backendDOMNodeId,
  }));
}

// The live region's lines, as the accessibility tree has them.
async function saidLines(page) {
  return page.evaluate(() => [...document.querySelectorAll('#said p')].map((p) => p.textContent));
}

async function untilSaid(page, what, check, timeout = 15000) {
  const end = Date.now() + timeout;
  let lines = [];
  while (Date.now() < end) {
    lines = await saidLines(page);
    if (lines.some(check)) return lines;
    await sleep(50);
  }
  assert.fail(`the live region never said ${what}; it says: ${JSON.stringify(lines)}`);
}

// The button of the accessibility tree whose name passes `check`, once it is there.
async function axButton(page, what, check, timeout = 15000) {
  const end = Date.now() + timeout;
  let buttons = [];
  while (Date.now() < end) {
    buttons = (await axTree(page)).filter((n) => n.role === 'button');
    const found = buttons.find((b) => check(b.name));
    if (found) return found;
    await sleep(100);
  }
  assert.fail(`no button ${what} in the accessibility tree; there are: ${buttons.map((b) => b.name).join(' | ')}`);
}

// Activates the tree's button as a screen reader does: its default action, a click on it,
// which counts as the player's gesture.
async function activate(page, node) {
  const cdp = await page.createCDPSession();
  const { object } = await cdp.send('DOM.resolveNode', { backendNodeId: node.id });
  await cdp.send('Runtime.callFunctionOn', {
    objectId: object.objectId, functionDeclaration: 'function () { this.click(); }', userGesture: true,
  });
  await cdp.detach();
}

// Moves the tree's slider to `value` as a screen reader's decrement and increment do.
async function setSlider(page, node, value) {
  const cdp = await page.createCDPSession();
  const { object } = await cdp.send('DOM.resolveNode', { backendNodeId: node.id });
  await cdp.send('Runtime.callFunctionOn', {
    objectId: object.objectId, arguments: [{ value: String(value) }],
    functionDeclaration: 'function (v) { this.value = v; this.dispatchEvent(new Event("input", { bubbles: true })); }',
  });
  await cdp.detach();
}

const cases = [
  {
    name: 'a screen reader: the named canvas, the consent dialog read and answered, a shot and a dialog through mirrored buttons',
    async run({ page, url, problems }) {
      await boot(page, url);
      const tree = await axTree(page);
      assert.ok(tree.some((n) => n.role === 'image' && n.name === 'Toon Merge: the game'), 'the canvas is a named image');
      await untilSaid(page, 'the consent question', (l) => l.startsWith('Welcome!') && l.includes('Buttons: Agree, No, thanks, Privacy policy.'));
      await activate(page, await axButton(page, 'Agree', (n) => n === 'Agree'));
      await untilSaid(page, 'the main menu', (l) => l === 'Main menu');
      // A mirrored button unlocks audio as a touch does.
      await page.waitForFunction(() => toonMerge.audio().state === 'running', { timeout: 5000 });
      await activate(page, await axButton(page, 'PLAY', (n) => n === 'PLAY'));
      await untilSaid(page, 'the board', (l) => l === 'Game board');
      await untilSaid(page, 'the next toon', (l) => /^Next: \d+$/.test(l));
      const next = (await until(page, 'a toon in the holder', (d) => d.holder.length === 1)).holder[0];

      // A shot into the second column, through its mirrored button.
      await activate(page, await axButton(page, 'column 2', (n) => n === 'Column 2: empty, 8 free'));
      await untilSaid(page, 'where the shot landed', (l) => l === `${next} into column 2.`);
      await axButton(page, 'column 2 with the toon', (n) => n === `Column 2: top toon ${next}, 7 free`);
      const board = (await hook(page, 'dump')).board;
      assert.equal(board[1][7], next, 'the shot is on the board');

      // The back-key dialog (Escape), read, and closed through its Resume button.
      await page.keyboard.press('Escape');
      await untilSaid(page, 'the dialog', (l) => l === 'Paused. Leave this game and go back to the menu? Buttons: Resume, Quit to menu.');
      const names = (await axTree(page)).filter((n) => n.role === 'button').map((n) => n.name);
      assert.ok(!names.some((n) => n.startsWith('Column')), `the columns under the dialog cannot be pressed: ${names}`);
      const sound = (await axTree(page)).find((n) => n.role === 'slider' && n.name === 'Sound effects volume');
      assert.ok(sound, 'the sound effects volume is a slider');
      await setSlider(page, sound, 0);
      await until(page, 'the sound effects silent', (d) => d.volumes.Soundvalue1 === 0);
      await activate(page, await axButton(page, 'Resume', (n) => n === 'Resume'));
      await until(page, 'the dialog to close', (d) => d.dialogStack.length === 0);
      await axButton(page, 'a column again', (n) => n.startsWith('Column 1'));
      assert.deepEqual(problems, []);
    },
  },
  {
    name: 'a phone buzzes briefly when a shot merges',
    async before(page) {
      await page.evaluateOnNewDocument(() => {
        window.buzzes = [];
        navigator.vibrate = (ms) => { window.buzzes.push(ms); return true; };
      });
    },
    query: '?seed=3',
    async run({ page, url }) {
      await boot(page, url);
      await activate(page, await axButton(page, 'Agree', (n) => n === 'Agree'));
      await activate(page, await axButton(page, 'PLAY', (n) => n === 'PLAY'));
      const ready = (d) => d.scene === 'GAMEPLAY' && d.switches.IsClickSeriveOn && !d.switches.IsFatchingStop && d.holder.length === 1;
      // Each shot goes where the holder's toon meets its equal, else into the emptiest column.
      for (let shot = 0; shot < 20; ++shot) {
        const d = await until(page, 'the board to take a shot', ready);
        const top = (column) => column.find((n) => n > 0) || 0;
        let column = d.board.findIndex((c) => top(c) === d.holder[0]);
        if (column < 0) column = d.board.map((c) => c.filter((n) => n === 0).length).reduce((best, free, i, all) => (free > all[best] ? i : best), 0);
        const merges = top(d.board[column]) === d.holder[0];
        const before = await page.evaluate(() => window.buzzes.length);
        await activate(page, await axButton(page, `column ${column + 1}`, (n) => n.startsWith(`Column ${column + 1}:`)));
        await until(page, 'the shot', (now) => JSON.stringify(now.board) !== JSON.stringify(d.board));
        await until(page, 'the board at rest', ready);
        const buzzes = await page.evaluate(() => window.buzzes);
        if (!merges) {
          assert.equal(buzzes.length, before, 'a shot that merges nothing does not buzz');
          continue;
        }
        assert.deepEqual(buzzes.slice(before), [30], 'one short buzz for the merge');
        return;
      }
      assert.fail('20 shots without a merge');
    },
  },
  {
    name: 'a phone held on its side shows the page\'s message and the game pauses; upright it goes on',
    async run({ page, url }) {
      await boot(page, url);
      await page.setViewport({ ...PHONE, width: PHONE.height, height: PHONE.width, isLandscape: true });
      await page.waitForFunction(() => !document.getElementById('rotate').hidden);
      const message = await page.evaluate(() => document.getElementById('rotate').innerText);
      assert.match(message, /Rotate your phone/);
      await untilSaid(page, 'the message', (l) => l.includes('Rotate your phone upright to play.'));
      const paused = (await hook(page, 'dump')).frame;
      await sleep(500);
      assert.equal((await hook(page, 'dump')).frame, paused, 'no frame runs on its side');
      await page.setViewport(PHONE);
      await page.waitForFunction(() => document.getElementById('rotate').hidden);
      await until(page, 'frames again', (d) => d.frame > paused + 5);
    },
  },
  {
    name: 'a desktop browser\'s wide window shows the game in a strip, with bars that extend its background, and no message',
    emulate: { width: 1280, height: 720, deviceScaleFactor: 1, isMobile: false, hasTouch: false },
    async run({ page, url }) {
      await boot(page, url);
      await sleep(300);
      assert.equal(await page.evaluate(() => document.getElementById('rotate').hidden), true);
      const [x, , w, h] = await hook(page, 'gameBox');
      assert.deepEqual([x, w, h], [(1280 - 540) / 2, 540, 720], 'the game is a 3:4 strip in the middle');
      // Beside the strip the bars take the colour of the game's edge, a little darker, not the page's flat purple.
      const [edge, bar] = await page.evaluate((gx) => {
        const c = document.getElementById('screen').getContext('2d');
        return [[...c.getImageData(gx, 360, 1, 1).data], [...c.getImageData(gx - 2, 360, 1, 1).data]];
      }, x);
      assert.equal(bar[3], 255, 'the bar is painted');
      assert.ok(Math.abs(bar[0] - edge[0]) + Math.abs(bar[1] - edge[1]) + Math.abs(bar[2] - edge[2]) < 120,
        `the bar ${bar} extends the game's edge ${edge}`);
      assert.ok(bar[0] + bar[1] + bar[2] <= edge[0] + edge[1] + edge[2], 'and is no lighter');
      // A click on the game in the strip reaches it.
      const agree = (await hook(page, 'targets')).find((t) => t.name === 'AgreeButton');
      await page.mouse.click(agree.x + agree.w / 2, agree.y + agree.h / 2);
      await until(page, 'the main menu', (d) => d.scene === 'MainMenu');
    },
  },
];

for (const c of cases) {
  test(c.name, { timeout: 120000 }, async () => {
    const session = await open({ query: c.query || '', emulate: c.emulate });
    try {
      if (c.before) await c.before(session.page);
      await c.run(session);
    } finally {
      await session.close();
    }
  });
}
