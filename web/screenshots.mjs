// The README's pictures of the web app: the built site in headless Chromium at a phone's
// size (412 x 915 CSS pixels at a pixel ratio of 2.6), played by touch with a fixed seed; and
// the board on the smallest phone (360 x 640 at 2) and on a sharp one (412 x 915 at 3), which
// the web app's manifest shows too.
//
//   cd web && node screenshots.mjs [--out DIR]     (default: docs/screenshots/)
import path from 'node:path';
import { open, PHONE, ready, repository, shoot, tap, until } from './tests/harness.mjs';

const at = process.argv.indexOf('--out');
const out = at >= 0 ? path.resolve(process.argv[at + 1]) : path.join(repository, 'docs', 'screenshots');
const settle = () => new Promise((resolve) => setTimeout(resolve, 1500));

const phones = [
  { emulate: PHONE, names: { consent: 'web_consent.png', menu: 'web_main_menu.png', board: 'web_board.png', back: 'web_back_key.png' } },
  { emulate: { ...PHONE, width: 360, height: 640, deviceScaleFactor: 2 }, names: { board: 'web_board_360x640.png' } },
  { emulate: { ...PHONE, deviceScaleFactor: 3 }, names: { board: 'web_board_412x915_dpr3.png' } },
];
for (const { emulate, names } of phones) {
  const session = await open({ query: '?seed=3', emulate });
  try {
    const { page } = session;
    const shot = async (what) => {
      if (!names[what]) return;
      await page.screenshot({ path: path.join(out, names[what]) });
      console.log(`screenshots: ${path.join(out, names[what])}`);
    };
    await page.goto(session.url);
    await page.waitForFunction(() => window.toonMerge && toonMerge.firstFrameMs !== undefined);
    await settle();
    await shot('consent');
    await tap(page, 'AgreeButton');
    await until(page, 'the main menu', (d) => d.scene === 'MainMenu');
    await settle();
    await shot('menu');
    await tap(page, 'PlayButton');
    await until(page, 'the board', (d) => d.scene === 'GAMEPLAY' && ready(d));
    for (const column of [2, 2, 1, 3, 2, 1, 3, 2, 0, 4, 2, 1]) await shoot(page, column, 30000);
    await settle();
    await shot('board');
    if (!names.back) continue;
    await page.goBack();
    await until(page, 'the back-key dialog', (d) => d.active.CurrentGameLostDb);
    await settle();
    await shot('back');
  } finally {
    await session.close();
  }
}
