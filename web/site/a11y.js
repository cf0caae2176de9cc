// The page for every player: the canvas named for assistive technology, a live region that
// says what the game tells (the announcer of src/app/watch/ through src/app/web/web_access),
// the buttons that can be pressed now mirrored as real, visually hidden buttons over their
// places, a buzz on a merge and at game over on phones, and in landscape on a phone a
// message to turn it upright while the game pauses.
'use strict';
(function () {
  const MERGE_BUZZ_MS = 30;
  const GAME_OVER_BUZZ_MS = 300;
  const CONTROLS_EVERY = 6;  // frames between two looks at what can be pressed
  const MOST_LINES = 6;      // lines the live region keeps
  const FINGER = 1000;       // the pointer id of a mirrored button's press

  const canvas = document.getElementById('screen');
  canvas.setAttribute('role', 'img');
  canvas.setAttribute('aria-label', 'Toon Merge: the game');

  const said = document.createElement('div');
  said.id = 'said';
  said.className = 'unseen';
  said.setAttribute('role', 'log');
  said.setAttribute('aria-live', 'polite');
  const controls = document.createElement('div');
  controls.id = 'controls';
  controls.setAttribute('role', 'group');
  controls.setAttribute('aria-label', 'What can be pressed');
  document.body.append(said, controls);

  const touch = navigator.maxTouchPoints > 0 || window.matchMedia('(pointer: coarse)').matches;
  const rotate = document.getElementById('rotate');
  let turned = false;  // a phone held in landscape: the game pauses under the message

  // The game runs: its module is ready and it has not quit.
  function running() { return window.toonMerge && window.toonMerge.ready && document.getElementById('closed').hidden; }
  function text(pointer) { return window.Module.UTF8ToString(pointer); }

  function say(line) {
    const p = document.createElement('p');
    p.textContent = line;
    said.append(p);
    while (said.childElementCount > MOST_LINES) said.firstElementChild.remove();
  }
  function buzz(kind) {
    if (!touch || typeof navigator.vibrate !== 'function') return;
    navigator.vibrate(kind === 'gameover' ? GAME_OVER_BUZZ_MS : MERGE_BUZZ_MS);
  }

  // A press and a release at the middle of the target, as a finger's tap there; on a slider,
  // at the point of its track that stands for `value` (0 to 1).
  function press(target, value) {
    window.toonMerge.woken();
    const [gx, gy] = window.toonMerge.gameBox();
    const along = value === undefined ? target.w / 2 : value * target.w;
    const x = gx + target.x + along, y = gy + target.y + target.h / 2;
    window.Module._tm_finger(1, FINGER, x, y);
    window.Module._tm_finger(2, FINGER, x, y);
  }

  // The keys that work a mirrored control work it only, not the game's own keys as well.
  const OWN_KEYS = new Set(['Enter', ' ', 'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Home', 'End', 'PageUp', 'PageDown']);
  function keepKeys(element) {
    element.addEventListener('keydown', (e) => { if (OWN_KEYS.has(e.key)) e.stopPropagation(); });
  }
  function button(t) {
    const element = document.createElement('button');
    element.type = 'button';
    element.dataset.name = t.name;
    const entry = { button: element, target: t };
    element.addEventListener('click', () => press(entry.target));
    keepKeys(element);
    return entry;
  }
  // A volume slider in steps of a tenth; a change presses the game's track at its point.
  function slider(t) {
    const element = document.createElement('input');
    Object.assign(element, { type: 'range', min: '0', max: '1', step: '0.1' });
    element.dataset.name = t.name;
    element.setAttribute('aria-label', t.label);
    const entry = { button: element, target: t };
    element.addEventListener('input', () => press(entry.target, Number(element.value)));
    keepKeys(element);
    return entry;
  }

  // One control per target, kept while its target stays (the focus stays on it).
  const shown = new Map();  // key -> {button, target}
  let lastControls = '';
  function mirror() {
    const answer = text(window.Module._tm_controls());
    if (answer === lastControls) return;
    lastControls = answer;
    const targets = JSON.parse(answer);
    const box = canvas.getBoundingClientRect();
    const sx = box.width / canvas.width, sy = box.height / canvas.height;
    const [gx, gy] = window.toonMerge.gameBox();
    const seen = new Map(), wanted = new Set();
    for (const t of targets) {
      const n = (seen.get(t.name) || 0) + 1;
      seen.set(t.name, n);
      const key = `${t.name}#${n}`;
      wanted.add(key);
      let entry = shown.get(key);
      if (!entry) {
        entry = t.kind === 'slider' ? slider(t) : button(t);
        shown.set(key, entry);
        controls.append(entry.button);
      }
      entry.target = t;
      if (t.kind === 'slider') {
        if (document.activeElement !== entry.button) entry.button.value = String(Math.round(t.value * 10) / 10);
      } else if (entry.button.textContent !== t.label) {
        entry.button.textContent = t.label;
      }
      Object.assign(entry.button.style, {
        left: `${box.left + (gx + t.x) * sx}px`, top: `${box.top + (gy + t.y) * sy}px`, width: `${t.w * sx}px`, height: `${t.h * sy}px`,
      });
    }
    for (const [key, entry] of shown) {
      if (wanted.has(key)) continue;
      entry.button.remove();
      shown.delete(key);
    }
  }

  // A phone on its side shows the message over the game, which pauses until it is upright.
  function checkTurn() {
    const now = touch && window.innerWidth > window.innerHeight;
    if (rotate) rotate.hidden = !now;
    controls.hidden = now;
    if (now === turned || !running()) return;
    turned = now;
    window.toonMerge.turned = turned;
    if (turned && rotate) say(rotate.innerText.replace(/\s+/g, ' ').trim());
    window.Module._tm_pause(turned || document.visibilityState === 'hidden' ? 1 : 0);
  }
  window.addEventListener('resize', checkTurn);
  window.addEventListener('orientationchange', checkTurn);
  // Shown again while on its side: still paused.
  document.addEventListener('visibilitychange', () => { if (turned && running()) window.Module._tm_pause(1); });

  let frames = 0;
  function look() {
    requestAnimationFrame(look);
    if (!running()) return;
    checkTurn();
    const heard = JSON.parse(text(window.Module._tm_heard()));
    for (const line of heard.said) say(line);
    for (const kind of heard.buzz) buzz(kind);
    if (frames++ % CONTROLS_EVERY === 0) mirror();
  }
  requestAnimationFrame(look);
  window.addEventListener('resize', () => { lastControls = ''; });
})();
