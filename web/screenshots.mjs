// The README's pictures of the web app: the built site in headless Chromium at a phone's
// size (412 x 915 CSS pixels at a pixel ratio of 2.6), played by touch with a fixed seed.
//
//   cd web && node screenshots.mjs [--out DIR]     (default: docs/screenshots/)
import path from 'node:path';
import { open, ready, repository, shoot, tap, until } from './tests/harness.mjs';

const at = process.argv.indexOf('--out');
const out = at >= 0 ? path.resolve(process.argv[at + 1]) : path.join(repository, 'docs', 'screenshots');
const settle = () => new Promise((resolve) => setTimeout(resolve, 1500));

const session = await open({ query: '?seed=3' });
try {
  const { page } = session;
  const shot = async (name) => {
    await page.screenshot({ path: path.join(out, name) });
    console.log(`screenshots: ${path.join(out, name)}`);
  };
  await page.goto(session.url);
  await page.waitForFunction(() => window.toonMerge && toonMerge.firstFrameMs !== undefined);
  await settle();
  await shot('web_consent.png');
  await tap(page, 'AgreeButton');
  await until(page, 'the main menu', (d) => d.scene === 'MainMenu');
  await settle();
  await shot('web_main_menu.png');
  await tap(page, 'PlayButton');
  await until(page, 'the board', (d) => d.scene === 'GAMEPLAY' && ready(d));
  for (const column of [2, 2, 1, 3, 2, 1, 3, 2, 0, 4, 2, 1]) await shoot(page, column, 30000);
  await settle();
  await shot('web_board.png');
  await page.goBack();
  await until(page, 'the back-key dialog', (d) => d.active.CurrentGameLostDb);
  await settle();
  await shot('web_back_key.png');
} finally {
  await session.close();
}
