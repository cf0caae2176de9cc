// The page's keys and gamepads as the game's key codes (the numbers of the game's
// platform/keys.h): arrows, A and D, digits, Tab and Shift+Tab, Enter, Space, U, M, S, and
// Escape or Backspace as the back key; gamepads through the Gamepad API, read at every frame,
// their D-pad and left stick moving the selection, A shooting, B and Start the back key, X
// undo, Y the magic stick.
'use strict';
window.toonMergeKeys = (function () {
  const BACK = 27;
  const KEYS = {
    Escape: BACK, Backspace: BACK, ArrowLeft: 1001, ArrowRight: 1002, ArrowUp: 1003, ArrowDown: 1004,
    a: 1001, A: 1001, d: 1002, D: 1002, Enter: 1007, ' ': 1008,
    u: 1021, U: 1021, m: 1022, M: 1022, s: 1023, S: 1023,
  };
  const TAB = 1005, SHIFT_TAB = 1006, DIGIT_1 = 1011;
  // Standard gamepad buttons: 0 A, 1 B, 2 X, 3 Y, 9 Start, 12-15 the D-pad up, down, left, right.
  const PAD = { 0: 1035, 1: BACK, 2: 1021, 3: 1022, 9: BACK, 12: 1033, 13: 1034, 14: 1031, 15: 1032 };
  const STICK = 0.5;  // of the axis: the stick is pushed
  const pads = new Map();  // gamepad index -> {buttons: [pressed], x, y}

  // The game's code for a key going down, 0 for a key the game does not take.
  function code(e) {
    if (e.repeat || e.ctrlKey || e.altKey || e.metaKey) return 0;
    // A control of the page's own that has the focus takes its keys itself.
    if (e.target && e.target.closest && e.target.closest('button, input, select, textarea, a[href]')) return 0;
    if (e.key === 'Tab') return e.shiftKey ? SHIFT_TAB : TAB;
    if (e.key >= '1' && e.key <= '9' && e.key.length === 1) return DIGIT_1 + Number(e.key) - 1;
    return KEYS[e.key] || 0;
  }

  // Every button that went down since the last frame, and the left stick pushed past its
  // threshold, each once, as the game's keys.
  function poll(send) {
    const list = navigator.getGamepads ? navigator.getGamepads() : [];
    for (const pad of list || []) {
      if (!pad || !pad.connected) continue;
      const was = pads.get(pad.index) || { buttons: [], x: 0, y: 0 };
      const now = { buttons: pad.buttons.map((b) => b.pressed), x: 0, y: 0 };
      now.buttons.forEach((down, i) => { if (down && !was.buttons[i] && PAD[i]) send(PAD[i]); });
      const side = (v) => (v <= -STICK ? -1 : v >= STICK ? 1 : 0);
      now.x = side(pad.axes[0] || 0);
      now.y = side(pad.axes[1] || 0);
      if (now.x && now.x !== was.x) send(now.x < 0 ? 1031 : 1032);
      if (now.y && now.y !== was.y) send(now.y < 0 ? 1033 : 1034);
      pads.set(pad.index, now);
    }
  }

  return { code, poll, BACK };
})();
