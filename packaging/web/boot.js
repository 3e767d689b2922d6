// The page around the game: saves in the browser's lasting storage, the
// loading bar, sound at the first touch, and no browser gestures on the canvas.
'use strict';
(function () {
  var canvas = document.getElementById('canvas');
  var fill = document.getElementById('fill');
  var status = document.getElementById('status');
  var loading = document.getElementById('loading');

  function showProgress(done, total) {
    if (total > 0) fill.style.width = Math.min(100, (100 * done) / total).toFixed(1) + '%';
  }

  // One copy to IndexedDB at a time; a write during a copy asks for another.
  var syncing = false, again = false;
  function persist() {
    if (syncing) { again = true; return; }
    syncing = true;
    Module.FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn('[web] saves could not be stored: ' + err);
      if (again) { again = false; persist(); }
    });
  }

  var Module = window.Module = {
    canvas: canvas,
    arguments: ['--save-dir', '/save'],
    jhPersist: persist,
    preRun: [function () {
      Module.ENV.SDL_VIDEODRIVER = 'emscripten';
      Module.FS.mkdir('/save');
      Module.FS.mount(Module.IDBFS, {}, '/save');
      Module.addRunDependency('jh-saves');
      Module.FS.syncfs(true, function (err) {
        if (err) console.warn('[web] saves could not be read back: ' + err);
        Module.removeRunDependency('jh-saves');
      });
    }],
    print: function (text) {
      console.log(text);
      if (text.indexOf('[window] first frame') === 0 && window.jhFirstFrameMs === undefined) {
        window.jhFirstFrameMs = performance.now();
        loading.style.display = 'none';
      }
    },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) {
      // "Downloading data... (done/total)" while the packed assets arrive.
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) showProgress(+m[1], +m[2]);
      status.textContent = m ? '載入中' : '';
    },
    onAbort: function (what) { status.textContent = '出錯了：' + what; loading.style.display = 'flex'; }
  };

  // Browsers start sound only after a gesture: wake the audio at each touch
  // until it plays.
  function wakeAudio() {
    var sdl = Module.SDL2;
    var ctx = sdl && sdl.audioContext;
    if (ctx && ctx.state !== 'running') ctx.resume();
  }
  ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function (type) {
    document.addEventListener(type, wakeAudio, true);
  });
  // No page scrolling, zooming or context menu under the finger.
  document.addEventListener('gesturestart', function (e) { e.preventDefault(); });
  document.addEventListener('touchmove', function (e) { e.preventDefault(); }, { passive: false });
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
})();
