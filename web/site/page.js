// The page around the game: it loads the module (showing its progress), sizes the canvas,
// hands the browser's events to the game, keeps the store in localStorage, plays the game's
// sounds through Web Audio and runs a frame at every animation callback. The game's side of
// all this is src/platform/backends/web/web_backend.cpp.
//
// Address options, for tests: ?seed=N seeds the game's random numbers; ?hold runs no frame
// but the ones window.toonMerge.step(n) asks for, each 1/60 s long, as the simulator runs them.
'use strict';
(function () {
  const WASM_BYTES = @wasm_bytes@;  // the module's size, for the progress bar
  const MOST_PIXEL_RATIO = 3;       // backing store pixels per CSS pixel, at most
  const STEP = 1 / 60;              // seconds in a frame of ?hold
  const params = new URLSearchParams(location.search);
  // One tab plays and writes the store (tab_lock.js); without it, this one does.
  const tabLock = window.toonMergeTabLock || { hold: (start) => start(), mayWrite: () => true };
  const held = params.has('hold');

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const loading = document.getElementById('loading');
  const progress = document.getElementById('progress');
  const status = document.getElementById('status');
  let running = false, stopped = false;

  // ---------------------------------------------------------------- sound

  const audio = {
    context: null, master: null, meter: null,
    clips: new Map(),   // clip name -> AudioBuffer
    tunes: new Set(),   // the clips handed over as music
    music: new Map(),   // audio source name -> {clip, node, gain}
    next: [],           // the music list being handed over
    unlocked: false,    // by the first touch; the game hears of it before its next frame
    told: false,
  };
  // The context is made at the first touch or key, when a phone lets sound start anyway:
  // making it is a long task (tens of milliseconds) that would otherwise delay the start.
  const AudioContextKind = window.AudioContext || window.webkitAudioContext;
  function makeAudioContext() {
    if (audio.context || !AudioContextKind) return;
    try {
      try { audio.context = new AudioContextKind({ sampleRate: 44100 }); } catch (e) { audio.context = new AudioContextKind(); }
      audio.master = audio.context.createGain();
      audio.meter = audio.context.createAnalyser();
      audio.master.connect(audio.meter);
      audio.meter.connect(audio.context.destination);
    } catch (e) {
      audio.context = null;
      console.warn('toon-merge: no Web Audio, the game is silent', e);
    }
  }
  if (!AudioContextKind) console.warn('toon-merge: no Web Audio, the game is silent');
  function unlockAudio() {
    makeAudioContext();
    if (!audio.context || audio.unlocked) return;
    audio.context.resume().then(() => { audio.unlocked = true; }, () => {});
  }
  function audioRunning() { return audio.context && audio.context.state === 'running'; }
  // The loudest sample leaving the page now (0 when silent).
  function audioLevel() {
    if (!audio.meter) return 0;
    const samples = new Float32Array(audio.meter.fftSize);
    audio.meter.getFloatTimeDomainData(samples);
    let most = 0;
    for (const s of samples) most = Math.max(most, Math.abs(s));
    return most;
  }
  function startLoop(clip, volume) {
    const node = audio.context.createBufferSource();
    node.buffer = audio.clips.get(clip);
    node.loop = true;
    const gain = audio.context.createGain();
    gain.gain.value = volume;
    node.connect(gain).connect(audio.master);
    node.start();
    return { clip, node, gain };
  }

  // ---------------------------------------------------------------- what the game calls

  const page = {
    putPixels(x, y, w, h, bytes) {
      const pixels = new Uint8ClampedArray(bytes.buffer, bytes.byteOffset, w * h * 4);
      context.putImageData(new ImageData(pixels, w, h), x, y);
    },
    present(rectangles) {
      if (rectangles > 0 && hook.firstFrameMs === undefined) {
        hook.firstFrameMs = performance.now();
        hideCoverOncePainted();
        keepOffline();
      }
    },
    hasClip(clip) { return audio.clips.has(clip); },
    // 16-bit samples: s sounds as s / fullScale.
    addClip(clip, samples, rate, fullScale) {
      if (!audio.context) return;
      const buffer = audio.context.createBuffer(1, samples.length, rate);
      const channel = buffer.getChannelData(0);
      for (let i = 0; i < samples.length; i++) channel[i] = samples[i] / fullScale;
      audio.clips.set(clip, buffer);
    },
    playClip(clip, volume) {
      if (!audioRunning() || !audio.clips.has(clip)) return;
      const node = audio.context.createBufferSource();
      node.buffer = audio.clips.get(clip);
      const gain = audio.context.createGain();
      gain.gain.value = volume;
      node.connect(gain).connect(audio.master);
      node.start();
    },
    musicBegin() { audio.next = []; },
    musicTrack(source, clip, volume) { audio.next.push({ source, clip, volume }); },
    // A source keeps its place while its clip stays the same; only its volume follows.
    musicEnd() {
      if (!audio.context) return;
      const wanted = new Map(audio.next.map((t) => [t.source, t]));
      for (const [source, playing] of audio.music) {
        const t = wanted.get(source);
        if (!t || t.clip !== playing.clip) {
          playing.node.stop();
          audio.music.delete(source);
        }
      }
      for (const t of audio.next) {
        audio.tunes.add(t.clip);
        const playing = audio.music.get(t.source);
        if (playing) playing.gain.gain.value = t.volume;
        else if (audio.clips.has(t.clip)) audio.music.set(t.source, startLoop(t.clip, t.volume));
      }
      // A tune no longer played is let go (seconds of samples): the game hands it over again
      // if its scene comes back.
      const played = new Set(audio.next.map((t) => t.clip));
      for (const clip of audio.tunes) {
        if (played.has(clip)) continue;
        audio.clips.delete(clip);
        audio.tunes.delete(clip);
      }
    },
    // Text or null; undefined when storage cannot be read at all.
    storageRead(key) {
      try { return window.localStorage.getItem(key); } catch (e) { return undefined; }
    },
    storageWrite(key, text) {
      if (!tabLock.mayWrite()) return false;  // another tab holds the game
      try { window.localStorage.setItem(key, text); return true; } catch (e) { return false; }
    },
    storageRemove(key) {
      if (!tabLock.mayWrite()) return;
      try { window.localStorage.removeItem(key); } catch (e) { /* nothing kept to remove */ }
    },
    openTab(address) { window.open(address, '_blank', 'noopener,noreferrer'); },
    // The game quit (the back key on the main menu): our history entry goes, the page says so.
    quit() {
      stopped = true;
      for (const playing of audio.music.values()) playing.node.stop();
      audio.music.clear();
      document.getElementById('closed').hidden = false;
      if (ownEntry) history.back();
    },
  };

  // The loading cover stays until the browser has painted it once: its title is the page's
  // first and largest content, which a fast start would otherwise hide before any paint.
  function hideCoverOncePainted() {
    const hide = () => { loading.hidden = true; };
    if (!window.PerformanceObserver || performance.getEntriesByName('first-contentful-paint').length) return hide();
    const observer = new PerformanceObserver(() => { observer.disconnect(); hide(); });
    try { observer.observe({ type: 'paint' }); } catch (e) { return hide(); }
    setTimeout(() => { observer.disconnect(); hide(); }, 1000);
  }

  // ---------------------------------------------------------------- the canvas

  let pixelRatio = 1;
  // The canvas fills the game's area; in a landscape window the game draws itself in a strip
  // with bars beside it that extend its background.
  function fit() {
    const stage = document.getElementById('stage');
    const w = stage.clientWidth, h = stage.clientHeight;
    pixelRatio = Math.min(window.devicePixelRatio || 1, MOST_PIXEL_RATIO);
    const pw = Math.max(1, Math.round(w * pixelRatio)), ph = Math.max(1, Math.round(h * pixelRatio));
    canvas.style.width = pw / pixelRatio + 'px';
    canvas.style.height = ph / pixelRatio + 'px';
    if (canvas.width !== pw || canvas.height !== ph) {
      canvas.width = pw;
      canvas.height = ph;
      if (running) Module._tm_resize(pw, ph);
    }
  }
  window.addEventListener('resize', fit);
  fit();  // the canvas's size from the start: nothing moves when the game starts

  // ---------------------------------------------------------------- input

  const MOVE = 0, DOWN = 1, UP = 2, CANCEL = 3;
  function canvasPoint(e) {
    const box = canvas.getBoundingClientRect();
    return [(e.clientX - box.left) * canvas.width / box.width, (e.clientY - box.top) * canvas.height / box.height];
  }
  function pointer(kind) {
    return (e) => {
      if (!running || stopped) return;
      if (kind === DOWN) {
        unlockAudio();
        keepOwnEntry();
        canvas.setPointerCapture(e.pointerId);
      }
      const [x, y] = canvasPoint(e);
      if (e.pointerType === 'mouse') {
        if ((kind === DOWN || kind === UP) && e.button !== 0) return;
        if (kind === CANCEL) {
          Module._tm_pointer_left();
          Module._tm_mouse(UP, x, y);
        } else {
          Module._tm_mouse(kind, x, y);
        }
      } else {
        Module._tm_finger(kind, e.pointerId, x, y);
      }
      e.preventDefault();
    };
  }
  canvas.addEventListener('pointerdown', pointer(DOWN));
  canvas.addEventListener('pointermove', pointer(MOVE));
  canvas.addEventListener('pointerup', pointer(UP));
  canvas.addEventListener('pointercancel', pointer(CANCEL));
  // Sent after every touch too, once the finger lifted: the game takes it a frame later.
  canvas.addEventListener('pointerleave', () => { if (running && !stopped) Module._tm_pointer_left(); });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  // Escape, and the browser's back navigation, are the game's back key. One history entry
  // of our own catches the back navigation; it is added at the first touch or key, since a
  // browser skips entries a page added before the player did anything.
  let ownEntry = false;
  function keepOwnEntry() {
    if (ownEntry) return;
    ownEntry = true;
    history.pushState({ toonMerge: true }, '');
  }
  window.addEventListener('keydown', (e) => {
    if (!running || stopped) return;
    unlockAudio();
    keepOwnEntry();
    const code = window.toonMergeKeys.code(e);
    if (code) {
      Module._tm_key(code);
      e.preventDefault();
    }
  });
  window.addEventListener('popstate', () => {
    if (!running || stopped || !ownEntry) return;
    Module._tm_back();
    history.pushState({ toonMerge: true }, '');
  });

  // A hidden page pauses the game (the store is written then); a page being left quits it.
  document.addEventListener('visibilitychange', () => {
    if (!running || stopped) return;
    const hidden = document.visibilityState === 'hidden';
    Module._tm_pause(hidden ? 1 : 0);
    if (audio.context && audio.unlocked) hidden ? audio.context.suspend() : audio.context.resume();
  });
  window.addEventListener('pagehide', () => {
    if (running && !stopped) Module._tm_quit();
    stopped = true;
  });
  // Back from the browser's page cache after a quit: a fresh start.
  window.addEventListener('pageshow', (e) => { if (e.persisted) location.reload(); });
  document.getElementById('closed').addEventListener('click', () => location.reload());

  // ---------------------------------------------------------------- frames

  // How long frames took: in all, and the longest few with the scene they ran in.
  const frames = { count: 0, totalMs: 0, longest: [] };
  const LONGEST_KEPT = 5;
  let last = null, steps = 0, stepped = null;
  function frame(time) {
    if (stopped) return;
    requestAnimationFrame(frame);
    if (held && steps === 0) return;
    if (hook.turned) { last = time; return; }  // a phone on its side: paused under a11y.js's message
    const dt = held ? STEP : last === null ? 0 : (time - last) / 1000;
    last = time;
    const before = hook.scene();
    const started = performance.now();
    if (audio.unlocked && !audio.told) {
      audio.told = true;
      Module._tm_audio_unlocked();
    }
    window.toonMergeKeys.poll(Module._tm_key);
    const going = Module._tm_frame(dt);
    const took = performance.now() - started;
    frames.count += 1;
    frames.totalMs += took;
    if (frames.longest.length < LONGEST_KEPT || took > frames.longest.at(-1).ms) {
      const after = hook.scene();
      frames.longest.push({ ms: took, scene: before === after ? after : `${before} -> ${after}`, frame: frames.count });
      frames.longest.sort((a, b) => b.ms - a.ms);
      frames.longest.length = Math.min(frames.longest.length, LONGEST_KEPT);
    }
    if (!going) stopped = true;
    if (steps > 0 && --steps === 0) stepped();
  }

  // ---------------------------------------------------------------- the test hook

  const hook = {
    firstFrameMs: undefined,  // from navigation start to the first frame drawn
    turned: false,            // no frames while set (a11y.js: a phone held on its side)
    ready: false,
    scene() { return Module.UTF8ToString(Module._tm_scene()); },
    // Every active button and enabled collider, in CSS pixels of the viewport.
    targets() {
      const box = canvas.getBoundingClientRect();
      const sx = box.width / canvas.width, sy = box.height / canvas.height;
      const [gx, gy] = hook.gameBox();
      return JSON.parse(Module.UTF8ToString(Module._tm_targets())).map((t) => ({
        kind: t.kind, name: t.name, x: box.left + (gx + t.x) * sx, y: box.top + (gy + t.y) * sy, w: t.w * sx, h: t.h * sy,
      }));
    },
    // The player pressed something of the page's own (a11y.js's mirrored buttons): audio
    // unlocks and the history entry is kept, as at a touch.
    woken() {
      unlockAudio();
      keepOwnEntry();
    },
    // Where the game lies in the canvas, in canvas pixels: [x, y, w, h].
    gameBox() { return Module.UTF8ToString(Module._tm_game_box()).split(' ').map(Number); },
    dump() { return JSON.parse(Module.UTF8ToString(Module._tm_dump())); },
    // Whether the canvas shows the last frame with all its pictures (a scene's first frames
    // may wait a few frames for theirs).
    paintedAll() { return Module._tm_painted_all() === 1; },
    audio() {
      return {
        // 'suspended' until the first touch makes the context too: no sound either way.
        state: audio.context ? audio.context.state : AudioContextKind ? 'suspended' : 'none',
        music: [...audio.music.values()].map((m) => m.clip),
        tunes: [...audio.tunes].filter((clip) => audio.clips.has(clip)),  // the tunes the page holds
        level: audioLevel(),
      };
    },
    frames() { return { count: frames.count, totalMs: frames.totalMs, longest: frames.longest.map((f) => ({ ...f })) }; },
    // ?hold only: runs n frames, one per animation callback; resolves after the last.
    step(n) {
      return new Promise((resolve) => {
        if (!held || n <= 0) return resolve();
        steps = n;
        stepped = resolve;
      });
    },
  };
  window.toonMerge = hook;

  // ---------------------------------------------------------------- loading the module

  function fail(message) {
    status.textContent = message;
    progress.style.width = '0';
    console.error('toon-merge:', message);
  }
  // The module's bytes are asked for as this script runs, not only once toon-merge.js has
  // arrived and run: what the cover's first paint needs was asked for before it (the page's
  // head and scripts), so over a slow link that paint comes no later, and the first frame on
  // a slow phone comes sooner than when they were asked for after that paint.
  let wasmResponse = null;
  const fetchWasm = () => (wasmResponse = wasmResponse || fetch('toon-merge.wasm'));
  fetchWasm();
  // The module's bytes, compiled as they arrive, counted for the progress bar.
  function instantiate(imports, receive) {
    fetchWasm().then((response) => {
      if (!response.ok) throw new Error('the game could not be downloaded (' + response.status + ')');
      let received = 0;
      const counted = response.body.pipeThrough(new TransformStream({
        transform(chunk, out) {
          received += chunk.byteLength;
          progress.style.width = Math.min(100, 100 * received / WASM_BYTES) + '%';
          out.enqueue(chunk);
        },
      }));
      const wasm = new Response(counted, { headers: { 'Content-Type': 'application/wasm' } });
      return WebAssembly.instantiateStreaming(wasm, imports);
    }).then((result) => receive(result.instance), (error) => fail(String(error.message || error)));
    return {};
  }

  window.Module = {
    page,
    instantiateWasm: instantiate,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => fail('the game stopped: ' + what),
    onRuntimeInitialized() {
      moduleReady = true;
      startWhenReady();
    },
  };
  // The game starts once the module is ready and this tab holds the game (tab_lock.js). The
  // lock is asked for now, while the module downloads, so that the start waits for neither.
  let moduleReady = false, holding = false;
  function startWhenReady() {
    if (!moduleReady || !holding || running || stopped) return;
    fit();
    const seed = params.has('seed') ? Number(params.get('seed')) : Math.floor(Math.random() * 2 ** 32);
    Module._tm_start(seed, canvas.width, canvas.height);
    // The player's reduced motion stills the game's decoration.
    const motion = window.matchMedia('(prefers-reduced-motion: reduce)');
    Module._tm_reduce_motion(motion.matches ? 1 : 0);
    motion.addEventListener('change', () => Module._tm_reduce_motion(motion.matches ? 1 : 0));
    running = true;
    hook.ready = true;
    // The first frame follows at once rather than at the next animation callback, in a task
    // of its own (two shorter tasks rather than one long one); the frames after it come with
    // the animation callbacks.
    const next = new MessageChannel();
    next.port1.onmessage = () => frame(performance.now());
    next.port2.postMessage(null);
  }
  tabLock.hold(() => {
    holding = true;
    startWhenReady();
  }, () => {
    // Another tab takes the game: this one saves (quitting writes the store) and stops.
    if (running && !stopped) Module._tm_quit();
    stopped = true;
    for (const playing of audio.music.values()) playing.node.stop();
    audio.music.clear();
  });
  const script = document.createElement('script');
  script.src = 'toon-merge.js';
  script.onerror = () => fail('the game could not be downloaded');
  document.body.appendChild(script);

  // Offline play once the page was here: a service worker keeps the app (secure pages only).
  // It is registered after the first frame, so that it finds in the HTTP cache what the page
  // downloaded instead of downloading it again; the icons follow once the app is installed
  // or the page has been idle a while.
  const ICONS_AFTER_MS = 30000;
  function keepOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' })
      .catch((e) => console.warn('toon-merge: no offline play', e));
    const keepIcons = () => navigator.serviceWorker.ready.then((r) => r.active && r.active.postMessage('keep-icons'));
    window.addEventListener('appinstalled', keepIcons);
    const idle = window.requestIdleCallback || ((callback) => setTimeout(callback, 0));
    setTimeout(() => idle(keepIcons), ICONS_AFTER_MS);
  }
})();
