// The floor's page: the canvas sized as the game's page sizes it (device pixels, the ratio
// capped at 3, as page.js's MOST_PIXEL_RATIO), the module loaded, one C++ frame per
// animation callback. window.toonMerge holds firstFrameMs as the game's test hook does, so
// that one bench measures both.
'use strict';
(function () {
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const hook = { firstFrameMs: undefined, ready: false };
  window.toonMerge = hook;

  const ratio = Math.min(window.devicePixelRatio || 1, 3);
  canvas.width = Math.max(1, Math.round(canvas.clientWidth * ratio));
  canvas.height = Math.max(1, Math.round(canvas.clientHeight * ratio));

  function frame() {
    requestAnimationFrame(frame);
    Module._floor_frame();
  }
  window.Module = {
    page: {
      putPixels(w, h, bytes) {
        context.putImageData(new ImageData(new Uint8ClampedArray(bytes.buffer, bytes.byteOffset, w * h * 4), w, h), 0, 0);
        if (hook.firstFrameMs === undefined) hook.firstFrameMs = performance.now();
      },
    },
    onRuntimeInitialized() {
      Module._floor_start(canvas.width, canvas.height);
      hook.ready = true;
      requestAnimationFrame(frame);
    },
  };
  const script = document.createElement('script');
  script.src = 'floor-module.js';
  document.body.appendChild(script);
})();
