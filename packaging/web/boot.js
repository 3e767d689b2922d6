// The page around the game: one tab at a time on the save, the loading bar,
// a card for every start that fails, saves in the browser's lasting storage,
// the service worker, a lost drawing context, a turned phone, sound at the
// first touch, and no browser gestures on the canvas.
'use strict';
(function () {
  var files = window.JH_FILES || { js: 'jianghu.js', wasm: 'jianghu.wasm', data: 'jianghu.data' };
  var canvas = document.getElementById('canvas');
  var fill = document.getElementById('fill');
  var status = document.getElementById('status');
  var loading = document.getElementById('loading');
  var LOCK = 'jianghu-save';
  // What the page is doing, for the player's cards and for tests.
  function setState(s) { window.jhState = s; }
  setState('booting');

  // ---- Cards
  var CARDS = {
    nowasm: ['這個瀏覽器無法執行《江湖路》',
             '遊戲需要 WebAssembly，這個瀏覽器不支援或已將它關閉。請改用新版的 Chrome、Edge、Firefox 或 Safari 開啟。'],
    missing: ['遊戲檔案沒有下載完整', '網路可能中斷了，或網站正在更新。請確認連線後重新載入。'],
    memory: ['裝置的記憶體不足', '遊戲無法啟動。請關閉其他分頁或應用程式，再重新載入。'],
    failed: ['遊戲出了問題，停了下來', '進度已經存好。請重新載入，從上次存檔的地方繼續。'],
    refused: ['你選擇了「不同意」', '遊戲沒有開始，也沒有儲存任何資料。想再看一次說明，請按下方的按鈕。'],
    elsewhere: ['《江湖路》已在另一個分頁開啟', '同一份進度一次只能在一個分頁遊玩。要改在這裡繼續嗎？另一個分頁會停下來。'],
    taken: ['《江湖路》已改在另一個分頁繼續', '這個分頁已經停下，不再存檔；進度由另一個分頁保存。'],
    gpu: ['畫面暫時中斷', '瀏覽器正在恢復畫面，請稍候……'],
  };
  var RELOAD = ['重新載入', function () { location.reload(); }];
  function showCard(kind, buttons, detail) {
    var c = CARDS[kind];
    document.getElementById('card-title').textContent = c[0];
    document.getElementById('card-text').textContent = c[1];
    document.getElementById('card-detail').textContent = detail || '';
    var row = document.getElementById('card-buttons');
    row.textContent = '';
    (buttons || []).forEach(function (b, i) {
      var el = document.createElement('button');
      el.textContent = b[0];
      el.id = 'card-button' + i;
      if (i > 0) el.className = 'quiet';
      el.addEventListener('click', b[1]);
      row.appendChild(el);
    });
    loading.style.display = 'none';
    document.getElementById('card').style.display = 'flex';
    window.jhCard = kind;
  }

  // A failed start (or a crash) in words a player understands; the
  // technical reason stays small beneath it and in the console. Started:
  // the first frame is on screen.
  var started = false, stopped = false;
  function kindOf(what) {
    var s = String(what && (what.message || what) || '');
    if (/out of memory|OOM|Cannot enlarge memory|allocation failed|could not allocate|Memory\(\)/i.test(s)) return 'memory';
    if (/404|Not Found|failed to fetch|NetworkError|failed to load|network|both async and sync fetching/i.test(s)) return 'missing';
    return 'failed';
  }
  function fail(what) {
    if (stopped) return;
    stopped = true;
    console.error('[web] the game stopped: ' + (what && (what.stack || what.message) || what));
    setState('failed');
    try { if (Module.pauseMainLoop) Module.pauseMainLoop(); } catch (e) { /* not started */ }
    showCard(kindOf(what), [RELOAD], String(what && (what.message || what) || '').slice(0, 200));
  }
  window.addEventListener('error', function (ev) {
    // Errors of the game's scripts before it runs, or of the runtime.
    if (!started || (ev.error && /abort|RuntimeError/i.test(String(ev.error)))) fail(ev.error || ev.message);
  });
  window.addEventListener('unhandledrejection', function (ev) { if (!started) fail(ev.reason); });

  function showProgress(done, total) {
    if (total > 0) fill.style.width = Math.min(100, (100 * done) / total).toFixed(1) + '%';
  }

  // ---- Saves: one copy to IndexedDB at a time; a write during a copy asks
  // for another. Only the tab holding the save writes; a failed copy shows
  // the game's own notice once and is tried again every 2 s.
  var holder = false, syncing = false, again = false, failing = false, retry = 0;
  var syncDone = [];
  function persist() {
    if (!holder) return;
    if (syncing) { again = true; return; }
    syncing = true;
    Module.FS.syncfs(false, function (err) {
      syncing = false;
      if (err) {
        if (!failing) console.warn('[web] saves could not be stored: ' + err);
        failing = true;
        if (Module._jh_web_save_failed) Module._jh_web_save_failed();
        clearTimeout(retry);
        retry = setTimeout(persist, 2000);
      } else if (failing) {
        failing = false;
        console.log('[web] saves are stored again');
      }
      if (again && holder) { again = false; persist(); return; }
      again = false;
      syncDone.splice(0).forEach(function (f) { f(); });
    });
  }
  function whenSynced(f) { if (syncing) syncDone.push(f); else f(); }

  var Module = window.Module = {
    canvas: canvas,
    arguments: ['--save-dir', '/save'],
    jhPersist: persist,
    locateFile: function (name) {
      if (name === 'jianghu.wasm') return files.wasm;
      if (name === 'jianghu.data') return files.data;
      return name;
    },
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
        started = true;
        setState('playing');
        afterFirstFrame();
      }
    },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) {
      // "Downloading data... (done/total)" while the packed assets arrive.
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) showProgress(+m[1], +m[2]);
      status.textContent = m ? '載入中……' : '';
    },
    onAbort: function (what) { fail(what); },
    // The game ended its own loop: on the web that is the agreement refused.
    jhStopped: function () {
      stopped = true;
      setState('refused');
      showCard('refused', [['重新閱讀說明', function () { location.reload(); }]]);
    },
  };

  function loadGame() {
    setState('loading');
    var s = document.createElement('script');
    s.src = files.js;
    s.async = true;
    s.onerror = function () { fail('failed to load ' + files.js); };
    document.body.appendChild(s);
  }

  // ---- One tab at a time on the save (the desktop locks its save folder).
  var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('jianghu') : null;
  function stopHere() {
    // Another tab took the save: stop drawing and writing, say so.
    if (!holder && window.jhState === 'taken') return;
    holder = false;
    stopped = true;
    setState('taken');
    try { if (Module.pauseMainLoop) Module.pauseMainLoop(); } catch (e) { /* not started */ }
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.suspend) ctx.suspend();
    showCard('taken', [RELOAD]);
    whenSynced(function () { if (channel) channel.postMessage({ type: 'stopped' }); });
  }
  if (channel) channel.onmessage = function (ev) {
    if (ev.data && ev.data.type === 'taken' && holder) stopHere();
  };
  function holdSave(steal) {
    var held = false;
    var opts = steal ? { steal: true } : { ifAvailable: true };
    navigator.locks.request(LOCK, opts, function (lock) {
      if (!lock) {
        setState('elsewhere');
        showCard('elsewhere', [['在這裡繼續', takeOver]]);
        return undefined;
      }
      held = true;
      holder = true;
      // Held for the page's life, unless another tab takes it.
      return new Promise(function () {});
    }).catch(function (e) {
      if (held) stopHere();
      else fail(e);
    });
    return new Promise(function (resolve) {
      var wait = setInterval(function () {
        if (held) { clearInterval(wait); resolve(true); }
        if (window.jhState === 'elsewhere') { clearInterval(wait); resolve(false); }
      }, 10);
    });
  }
  function takeOver() {
    // Start afresh from this version's page, then take the save.
    sessionStorage.setItem('jh-take-over', '1');
    location.reload();
  }
  function waitForOtherTab() {
    // The other tab finishes its last copy to storage before this one reads.
    return new Promise(function (resolve) {
      if (!channel) return resolve();
      var done = setTimeout(resolve, 1500);
      var listen = new BroadcastChannel('jianghu');
      listen.onmessage = function (ev) {
        if (ev.data && ev.data.type === 'stopped') { clearTimeout(done); listen.close(); resolve(); }
      };
      channel.postMessage({ type: 'taken' });
    });
  }

  // ---- The service worker: offline starts; a waiting update takes over
  // here, before any file of this start is loaded.
  function updateFirst() {
    if (!('serviceWorker' in navigator)) return Promise.resolve(false);
    return navigator.serviceWorker.getRegistration().then(function (reg) {
      if (!reg || !reg.waiting || !navigator.serviceWorker.controller) return false;
      return new Promise(function (resolve) {
        navigator.serviceWorker.addEventListener('controllerchange', function () { location.reload(); resolve(true); });
        reg.waiting.postMessage({ type: 'activate' });
        setTimeout(function () { resolve(false); }, 3000);  // it did not take over: start this version
      });
    }).catch(function () { return false; });
  }
  function afterFirstFrame() {
    if ('serviceWorker' in navigator) {
      navigator.serviceWorker.register('sw.js').catch(function (e) { console.warn('[web] no offline copy: ' + e); });
    }
    // Ask the browser to keep the saves under storage pressure.
    if (navigator.storage && navigator.storage.persist) {
      navigator.storage.persist().then(function (ok) { window.jhPersisted = ok; });
    }
  }

  // ---- A lost drawing context: the browser restores it only if asked. The
  // game stops meanwhile; the restored page starts from the save.
  canvas.addEventListener('webglcontextlost', function (ev) {
    ev.preventDefault();
    if (stopped) return;
    setState('gpu-lost');
    try { if (Module.pauseMainLoop) Module.pauseMainLoop(); } catch (e) { /* not started */ }
    showCard('gpu');
  }, false);
  canvas.addEventListener('webglcontextrestored', function () {
    if (window.jhState !== 'gpu-lost') return;
    setState('gpu-restored');
    whenSynced(function () { location.reload(); });
  }, false);

  // ---- A phone turned sideways: the card says to turn it back; the game
  // waits under it.
  var sideways = window.matchMedia('(orientation: landscape) and (max-height: 500px) and (pointer: coarse)');
  function onTurn() {
    if (window.jhState !== 'playing' || !Module.pauseMainLoop) return;
    if (sideways.matches) Module.pauseMainLoop();
    else Module.resumeMainLoop();
  }
  if (sideways.addEventListener) sideways.addEventListener('change', onTurn);

  // Browsers start sound only after a gesture: wake the audio at each touch
  // until it plays.
  function wakeAudio() {
    if (!holder) return;
    var sdl = Module.SDL2;
    var ctx = sdl && sdl.audioContext;
    if (ctx && ctx.state !== 'running') ctx.resume();
  }
  ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function (type) {
    document.addEventListener(type, wakeAudio, true);
  });
  // No page scrolling, zooming or context menu under the finger (cards keep
  // their buttons).
  document.addEventListener('gesturestart', function (e) { e.preventDefault(); });
  document.addEventListener('touchmove', function (e) { e.preventDefault(); }, { passive: false });
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  // ---- Start.
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    setState('failed');
    showCard('nowasm', [RELOAD]);
    return;
  }
  var steal = sessionStorage.getItem('jh-take-over') === '1';
  sessionStorage.removeItem('jh-take-over');
  var locked = navigator.locks && navigator.locks.request
    ? holdSave(steal).then(function (ok) { return ok && steal ? waitForOtherTab().then(function () { return true; }) : ok; })
    : Promise.resolve(true).then(function () { holder = true; return true; });
  locked.then(function (ok) {
    if (!ok) return;
    return updateFirst().then(function (reloading) { if (!reloading) loadGame(); });
  });
})();
