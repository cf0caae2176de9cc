// One game, one writer: of the tabs of the game in one browser, only the one that holds the
// Web Lock plays and writes the store. Another tab says "Toon Merge is open in another tab"
// with a button that takes the game over: the tab that held it saves, stops and says so, and
// lets the lock go; a tab that does not answer (frozen in the background) has it taken.
// page.js asks window.toonMergeTabLock.hold(start, stop) and checks mayWrite() before each
// write of the store. Without Web Locks (an insecure page) every tab plays, as before.
'use strict';
(function () {
  const NAME = 'toon-merge-game';
  const TAKE_OVER_WAIT_MS = 3000;  // for the tab that holds the game to save and let go
  const AGAIN = 'toon-merge-take-over';  // sessionStorage: a stopped tab asked to play again
  const locks = navigator.locks;
  const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(NAME) : null;

  let held = !locks;  // without Web Locks, the page plays alone as it always did
  let release = null;
  let onStart = null, onStop = null;

  // The cover over the game, with its button; made here so that the page needs no markup.
  let cover = null;
  function show(text, button) {
    if (!cover) {
      cover = document.createElement('div');
      cover.id = 'another-tab';
      cover.className = 'cover';
      cover.innerHTML = '<div class="title">Toon Merge</div><div class="note"></div><button type="button"></button>';
      const b = cover.querySelector('button');
      b.style.cssText = 'font-size:18px;padding:12px 28px;border:0;border-radius:24px;background:#fff;color:#5b3fd6;';
      b.addEventListener('click', () => button.action());
      document.body.appendChild(cover);
    }
    cover.querySelector('.note').textContent = text;
    cover.querySelector('button').textContent = button.label;
    cover.hidden = false;
  }
  function hide() { if (cover) cover.hidden = true; }

  // The lock is this tab's until release() (or until another tab takes it).
  function granted(lock) {
    if (!lock) return undefined;
    if (held) return undefined;  // a second grant of a request this tab no longer needs
    held = true;
    hide();
    const kept = new Promise((resolve) => { release = resolve; });
    if (onStart) onStart();
    return kept;
  }
  // The lock was taken without our letting it go: no more writes, the game stops.
  function lost() {
    if (!held) return;
    held = false;
    stopHere('Toon Merge is open in another tab');
  }
  function stopHere(text) {
    if (onStop) onStop();
    show(text, { label: 'Play here', action: playAgain });
  }

  // Asks for the lock; a lock this request held and then lost (taken by steal) stops the game.
  function ask(options, otherwise) {
    let mine = false;
    return locks.request(NAME, options, (lock) => {
      if (!lock) return otherwise();
      mine = true;
      return granted(lock);
    }).catch(() => { if (mine) lost(); });
  }

  function takeOver() {
    if (channel) channel.postMessage({ type: 'take-over' });
    const waiting = new AbortController();
    ask({ signal: waiting.signal });
    setTimeout(() => {
      if (held) return;
      waiting.abort();
      ask({ steal: true });
    }, TAKE_OVER_WAIT_MS);
  }
  // A tab whose game stopped plays again from a fresh page, which takes the game over.
  function playAgain() {
    try { sessionStorage.setItem(AGAIN, '1'); } catch (e) { /* the page then asks again */ }
    location.reload();
  }

  // The tab that holds the game is asked for it: it saves (the stop quits the game, which
  // writes the store), stops, says so, and lets the lock go.
  if (channel) {
    channel.onmessage = (e) => {
      if (!e.data || e.data.type !== 'take-over' || !held || !release) return;
      stopHere('Toon Merge is open in another tab');
      held = false;
      release();
      release = null;
    };
  }

  window.toonMergeTabLock = {
    // start() runs once this tab holds the game; stop() when it has to give it up.
    hold(start, stop) {
      onStart = start;
      onStop = stop;
      if (held) return start();
      let again = false;
      try {
        again = sessionStorage.getItem(AGAIN) === '1';
        sessionStorage.removeItem(AGAIN);
      } catch (e) { /* no session storage: ask */ }
      if (again) return takeOver();
      ask({ ifAvailable: true }, () => {
        show('Toon Merge is open in another tab', { label: 'Play here', action: takeOver });
        return undefined;
      });
    },
    mayWrite() { return held; },
  };
})();
