// Drives the web build in Debian's Chromium, headless, with touch events:
// first frame, sound only after a touch, agreement, the map and its
// tutorial, one move and its encounter, the manifest, the service worker and
// an offline start, an update at the next start, a reload that keeps the
// save, a reload at a gate and in its battle, a battle; the large text and
// the volumes kept across a reload; a refused
// agreement; two tabs on one save; a failed save; starts that fail; a lost
// drawing context; a phone turned sideways; a desktop viewport.
// Usage: node web_test.mjs URL OUT-DIR SITE-DIR
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const [url, outDir, siteDir] = process.argv.slice(2);
if (!url || !outDir || !siteDir) {
  console.error('usage: node web_test.mjs URL OUT-DIR SITE-DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
const figures = {};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let passed = 0;
function check(ok, what) {
  if (!ok) throw new Error('FAIL: ' + what);
  passed += 1;
  console.log('ok: ' + what);
}

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
});

async function openPage(ctx, viewport) {
  const page = await ctx.newPage();
  page.on('console', (m) => { if (process.env.JH_WEB_VERBOSE) console.log('[page] ' + m.text()); });
  page.on('pageerror', (e) => console.log('[page error] ' + e.message));
  await page.setViewport(viewport);
  // Headless Chromium lets sound start unasked, whatever --autoplay-policy
  // says; this is the rule of the browsers players use: a context made before
  // the page was touched stays suspended, and resumes only after a touch.
  // (A page opened through the test counts as activated already, so the
  // touches are counted here.)
  await page.evaluateOnNewDocument(() => {
    const Real = window.AudioContext;
    if (!Real) return;
    let touched = false;
    for (const type of ['pointerdown', 'touchstart', 'mousedown', 'keydown'])
      window.addEventListener(type, (e) => { if (e.isTrusted) touched = true; }, true);
    window.AudioContext = class extends Real {
      constructor(...args) {
        super(...args);
        if (!touched) super.suspend();
      }
      resume() {
        return touched ? super.resume() : Promise.reject(new DOMException('sound needs a touch first', 'NotAllowedError'));
      }
    };
    window.webkitAudioContext = window.AudioContext;
  });
  return page;
}

async function load(page, how) {
  const t0 = Date.now();
  if (how === 'reload') await page.reload({ waitUntil: 'load' });
  else await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction('window.jhFirstFrameMs !== undefined', { timeout: 30000 });
  return { firstFrameMs: await page.evaluate('window.jhFirstFrameMs'), wallMs: Date.now() - t0 };
}

// The page's state ('playing', 'elsewhere', 'taken', 'failed', ...) and card.
const stateOf = (page) => page.evaluate(() => ({ state: window.jhState, card: window.jhCard || null }));
async function waitState(page, state, what, ms = 30000) {
  await page.waitForFunction((s) => window.jhState === s, { timeout: ms }, state)
    .catch(() => { throw new Error('FAIL: timed out waiting for ' + what); });
  return stateOf(page);
}
const frames = (page) => page.evaluate(() =>
  JSON.parse(Module.ccall('jh_web_frame_stats', 'string', ['number'], [0])).count);
const cardShown = (page, id) => page.evaluate((i) => getComputedStyle(document.getElementById(i)).display !== 'none', id);
const audioState = (page) => page.evaluate(() =>
  (window.Module && Module.SDL2 && Module.SDL2.audioContext) ? Module.SDL2.audioContext.state : 'none');
async function writeSave(page, lines) {
  await page.evaluate((text) => new Promise((resolve) => {
    Module.FS.writeFile('/save/prefs.txt', text);
    Module.FS.syncfs(false, () => resolve());
  }), ['# jianghu prefs 1'].concat(lines).join('\n') + '\n');
}
// The save as stored in the browser (IndexedDB), read without the game.
const storedSave = (page) => page.evaluate(() => new Promise((resolve) => {
  const req = indexedDB.open('/save');
  req.onerror = () => resolve(null);
  req.onsuccess = () => {
    const db = req.result;
    if (!db.objectStoreNames.contains('FILE_DATA')) return resolve(null);
    const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get('/save/prefs.txt');
    get.onsuccess = () => resolve(get.result ? new TextDecoder().decode(get.result.contents) : null);
    get.onerror = () => resolve(null);
  };
}));

const dump = (page) => page.evaluate(() => JSON.parse(Module.ccall('jh_web_dump', 'string', [], [])));
const visible = (d, name) => !!(d.ui[name] && d.ui[name].visible);

// The centre of the first active button NAME, in CSS pixels of the page.
async function buttonAt(page, name) {
  return page.evaluate((n) => {
    const s = Module.ccall('jh_web_button', 'string', ['string'], [n]);
    if (!s) return null;
    const b = JSON.parse(s);
    const r = Module.canvas.getBoundingClientRect();
    return { x: r.left + (b.x * r.width) / b.w, y: r.top + (b.y * r.height) / b.h };
  }, name);
}

async function tap(page, name) {
  const p = await buttonAt(page, name);
  check(p !== null, `${name} is there to tap`);
  await page.touchscreen.tap(p.x, p.y);
  await sleep(150);  // a few frames
}

async function waitFor(page, fn, what, ms = 20000) {
  const end = Date.now() + ms;
  for (;;) {
    const d = await dump(page);
    if (fn(d)) return d;
    if (Date.now() > end) throw new Error('FAIL: timed out waiting for ' + what);
    await sleep(100);
  }
}

// Whole canvas, drawn at the device's pixel ratio.
async function canvasFits(page, label) {
  const g = await page.evaluate(() => {
    const c = Module.canvas, r = c.getBoundingClientRect();
    return { left: r.left, top: r.top, w: r.width, h: r.height, cw: c.width, ch: c.height,
             vw: innerWidth, vh: innerHeight, dpr: devicePixelRatio,
             scrollW: document.documentElement.scrollWidth, scrollH: document.documentElement.scrollHeight };
  });
  check(g.left === 0 && g.top === 0 && Math.abs(g.w - g.vw) < 1 && Math.abs(g.h - g.vh) < 1,
        `${label}: the canvas fills the ${g.vw}x${g.vh} page`);
  check(Math.abs(g.cw - g.w * g.dpr) <= 1 && Math.abs(g.ch - g.h * g.dpr) <= 1,
        `${label}: drawn at ${g.cw}x${g.ch}, the pixel ratio ${g.dpr}`);
  check(g.scrollW <= g.vw && g.scrollH <= g.vh, `${label}: nothing to scroll`);
  const d = await dump(page);
  return d;
}

const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
let failed = false;
const consoleLines = [];
try {
  // ---- A first visit on a phone: sound waits for a touch, agreement, map,
  // tutorial, one move.
  const ctx = await browser.createBrowserContext();
  const page = await openPage(ctx, phone);
  page.on('console', (m) => consoleLines.push(m.text()));
  const first = await load(page, 'goto');
  figures.firstFrameMs = first.firstFrameMs;
  console.log(`first frame ${first.firstFrameMs.toFixed(0)} ms after the page started loading`);
  await sleep(300);
  let d = await canvasFits(page, 'phone');
  check(d.scene === 'Logo' && visible(d, 'btn_agree'), 'the title shows the agreement dialog');
  check(await audioState(page) !== 'running', 'no sound before the first touch');
  await page.screenshot({ path: path.join(outDir, 'web_title.png') });

  await tap(page, 'btn_agree');
  d = await waitFor(page, (x) => !visible(x, 'btn_agree'), 'the agreement dialog to close');
  check(d.prefs.has_agree === 1, 'the agreement is stored');
  await page.waitForFunction(() => Module.SDL2 && Module.SDL2.audioContext &&
                             Module.SDL2.audioContext.state === 'running', { timeout: 5000 })
    .catch(() => {});
  check(await audioState(page) === 'running', 'sound plays after the first touch');
  await tap(page, 'btn_start');
  d = await waitFor(page, (x) => x.scene === 'MyPlay' && visible(x, 'btn_teach'), 'the map with its tutorial');
  await page.screenshot({ path: path.join(outDir, 'web_tutorial.png') });
  await tap(page, 'btn_teach');
  d = await waitFor(page, (x) => !visible(x, 'btn_teach') && visible(x, 'btn_go'), 'the tutorial to close');
  await page.screenshot({ path: path.join(outDir, 'web_map.png') });
  check(d.logo.cell_count === 0, 'no move made yet');

  await tap(page, 'btn_go');
  d = await waitFor(page, (x) => x.logo.cell_count > 0, 'the move');
  await sleep(300);
  d = await dump(page);
  check(d.logo.cell_count === 1 && d.prefs.cell_count === 1, 'one tap, one move (1 stored)');
  // Answer the encounter until the go button is back; replies that ask for a
  // video are left alone.
  const replies = ['btn_screen', 'btn_choose1', 'btn_select1', 'btn_choose0'];
  let answered = 0;
  for (let step = 0; step < 8; ++step) {
    d = await waitFor(page, (x) => visible(x, 'btn_go') || replies.some((r) => visible(x, r)),
                      'the encounter', 30000);
    if (visible(d, 'btn_go')) break;
    if (answered === 0) await page.screenshot({ path: path.join(outDir, 'web_encounter.png') });
    const r = replies.find((n) => visible(d, n));
    await tap(page, r);
    ++answered;
    // The reply is taken when its button goes (or the next panel reuses it).
    await waitFor(page, (x) => !visible(x, r) || visible(x, 'btn_go'), `${r} to be taken`, 10000).catch(() => {});
  }
  d = await waitFor(page, (x) => visible(x, 'btn_go'), 'the go button after the encounter', 30000);
  check(answered > 0, `the encounter answered (${answered} replies)`);
  check(d.logo.cell_count === 1, 'still one move');
  await sleep(500);  // the last write's copy to IndexedDB

  // ---- Installable: the manifest's fields and icons, a service worker
  // that controls the page, a start without a network.
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel=manifest]');
    const m = await (await fetch(link.href)).json();
    const icons = [];
    for (const i of m.icons) {
      const b = await createImageBitmap(await (await fetch(new URL(i.src, link.href))).blob());
      icons.push({ sizes: i.sizes, purpose: i.purpose || 'any', w: b.width, h: b.height });
    }
    return { ...m, icons };
  });
  check(manifest.name === '江湖路' && manifest.short_name && manifest.start_url && manifest.display,
        'the manifest names the game, its start page and display');
  check(manifest.orientation === 'portrait' && /^#[0-9a-f]{6}$/i.test(manifest.theme_color) &&
        manifest.background_color, 'the manifest asks for portrait and gives the theme colour');
  for (const [size, purpose] of [['192x192', 'any'], ['512x512', 'any'], ['512x512', 'maskable']]) {
    const i = manifest.icons.find((x) => x.sizes === size && x.purpose.split(' ').includes(purpose));
    check(i && `${i.w}x${i.h}` === size, `a ${purpose} icon of ${size} that decodes at that size`);
  }
  await page.evaluate(() => navigator.serviceWorker.ready);
  const again = await load(page, 'reload');
  figures.reloadFirstFrameMs = again.firstFrameMs;
  check(await page.evaluate(() => !!navigator.serviceWorker.controller), 'a service worker controls the page');
  check(await page.evaluate(() => navigator.storage.persisted().then((p) => window.jhPersisted !== undefined || p)),
        'the page asked for lasting storage');
  await sleep(300);
  d = await dump(page);
  check(d.scene === 'Logo' && !visible(d, 'btn_agree'), 'after a reload the agreement is not asked again');
  check(d.logo.cell_count === 1 && d.prefs.cell_count === 1 && d.prefs.has_agree === 1,
        'after a reload the move count (1) and the agreement are kept');
  check(d.prefs.teach_index0 === 1, 'after a reload the tutorial is remembered');
  await page.setOfflineMode(true);
  const offline = await load(page, 'reload');
  figures.offlineFirstFrameMs = offline.firstFrameMs;
  d = await dump(page);
  check(d.scene === 'Logo' && d.prefs.cell_count === 1, 'offline, the game starts from its kept copy with the save');
  await page.setOfflineMode(false);

  // ---- An update: a new version waits while the game runs and takes over
  // at the next start, whole (its files only, the old copy gone).
  const swFile = path.join(siteDir, 'sw.js');
  const swText = fs.readFileSync(swFile, 'utf8');
  const oldVersion = /const VERSION = '([^']+)'/.exec(swText)[1];
  const swGz = fs.readFileSync(swFile + '.gz');
  const next = swText.replace(`'${oldVersion}'`, `'${oldVersion}-next'`);
  fs.writeFileSync(swFile, next);
  fs.writeFileSync(swFile + '.gz', zlib.gzipSync(next));
  try {
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    await page.waitForFunction(() => navigator.serviceWorker.getRegistration().then((r) => !!r.waiting),
                               { timeout: 15000 }).catch(async (e) => {
      console.log(await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) =>
        JSON.stringify({ i: r.installing && r.installing.state, w: r.waiting && r.waiting.state, a: r.active && r.active.state }))));
      throw e;
    });
    check(await page.evaluate(() => caches.keys()).then((k) => k.length === 2), 'the update waits beside the running version');
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction('window.jhFirstFrameMs !== undefined', { timeout: 30000 });
    const keys = await page.evaluate(() => caches.keys());
    check(keys.length === 1 && keys[0] === `jianghu-${oldVersion}-next`, 'the next start runs the new version alone');
    const loaded = await page.evaluate(() => performance.getEntriesByType('resource').map((r) => r.name)
      .filter((n) => /jianghu\.|boot\./.test(n)).map((n) => n.split('/').pop()));
    const named = await page.evaluate(() => Object.values(window.JH_FILES));
    check(loaded.every((n) => /^boot\./.test(n) || named.includes(n)), 'every game file loaded is the page\'s own version');
  } finally {
    fs.writeFileSync(swFile, swText);
    fs.writeFileSync(swFile + '.gz', swGz);
  }

  // ---- A reload at a sect gate and in its battle: the gate asks again,
  // the silver is untouched. The save stands one move before a late gate.
  const gateSave = ['has_agree=1', 'cell_count=134', 'teach_index0=1', 'teach_index1=1', 'total_gold=25',
                    'total_role_value0=400', 'total_role_value1=9', 'total_role_value4=5', 'is_sound=1'];
  await writeSave(page, gateSave);
  await load(page, 'reload');
  await sleep(300);
  await tap(page, 'btn_start');
  await waitFor(page, (x) => x.scene === 'MyPlay' && visible(x, 'btn_go'), 'the map');
  await tap(page, 'btn_go');
  d = await waitFor(page, (x) => visible(x, 'btn_select0') && x.logo.game_place_index >= 8, 'the sect gate', 30000);
  const gate = d.logo.game_place_index;
  await sleep(500);
  await load(page, 'reload');
  await sleep(300);
  await tap(page, 'btn_start');
  // (The map's first frame shows every button until its start has run.)
  const atGate = (x) => x.scene === 'MyPlay' && x.myplay && visible(x, 'btn_select0') && !visible(x, 'btn_teach');
  d = await waitFor(page, atGate, 'the gate after a reload');
  await sleep(300);
  d = await dump(page);
  await page.screenshot({ path: path.join(outDir, 'web_gate_reload.png') });
  check(d.logo.game_place_index === gate && d.logo.cell_count === 135 && !visible(d, 'btn_go'),
        `a reload at the gate stands at the same gate and asks again (place ${d.logo.game_place_index} of ${gate}, ` +
        `move ${d.logo.cell_count}, go ${visible(d, 'btn_go')})`);
  await tap(page, 'btn_select0');
  d = await waitFor(page, (x) => x.scene === 'Game', 'the battle', 30000);
  await sleep(1500);
  await load(page, 'reload');
  await sleep(300);
  await tap(page, 'btn_start');
  d = await waitFor(page, atGate, 'the gate after a reload in battle');
  await sleep(300);
  d = await dump(page);
  check(d.logo.game_place_index === gate && d.myplay.total_gold === 25 && d.prefs.total_gold === 25,
        'a battle left by a reload counts as not fought: the gate asks again, the silver is kept');

  // ---- A busy battle: a hero who cannot fall and kills with every shot,
  // so enemies keep coming as the cap grows with the kills.
  await tap(page, 'btn_select0');
  d = await waitFor(page, (x) => x.scene === 'Game', 'the battle', 30000);
  await sleep(4000);
  await page.evaluate(() => Module.ccall('jh_web_frame_stats', 'string', ['number'], [1]));
  await sleep(10000);
  const stats = JSON.parse(await page.evaluate(() => Module.ccall('jh_web_frame_stats', 'string', ['number'], [0])));
  d = await dump(page);
  const enemies = d.game && Array.isArray(d.game.enemies) ? d.game.enemies.length : -1;
  figures.battle = { ...stats, enemiesAtEnd: enemies };
  console.log(`battle: ${stats.count} frames in 10 s, work per frame median ${stats.median.toFixed(2)} ms, ` +
              `p95 ${stats.p95.toFixed(2)} ms, max ${stats.max.toFixed(2)} ms, ${enemies} enemies on the field`);
  check(d.scene === 'Game' && stats.count > 20, 'the battle runs frame after frame');
  await page.screenshot({ path: path.join(outDir, 'web_battle.png') });

  // ---- A phone turned sideways: a card to turn it back, the game waits.
  await page.setViewport({ ...phone, width: phone.height, height: phone.width });
  await sleep(500);
  check(await cardShown(page, 'rotate'), 'sideways, the card asks to turn the phone upright');
  await page.screenshot({ path: path.join(outDir, 'web_sideways.png') });
  let n0 = await frames(page);
  await sleep(500);
  check(await frames(page) === n0, 'sideways, the game waits');
  await page.setViewport(phone);
  await sleep(500);
  n0 = await frames(page);
  await sleep(500);
  check(!(await cardShown(page, 'rotate')) && await frames(page) > n0, 'upright again, the game goes on');

  // ---- A lost drawing context: the game stops, the browser is asked to
  // restore it, and the restored page starts again from the save.
  await page.evaluate(() => {
    const gl = Module.canvas.getContext('webgl2') || Module.canvas.getContext('webgl');
    window.jhLoseExt = gl.getExtension('WEBGL_lose_context');
    window.jhLoseExt.loseContext();
  });
  let st = await waitState(page, 'gpu-lost', 'the lost context');
  n0 = await frames(page);
  await sleep(400);
  check(st.card === 'gpu' && await frames(page) === n0, 'a lost context stops the game and says so');
  const restored = page.waitForNavigation({ waitUntil: 'load' });
  await page.evaluate(() => window.jhLoseExt.restoreContext());
  await restored;
  await page.waitForFunction('window.jhFirstFrameMs !== undefined', { timeout: 30000 });
  await sleep(300);
  d = await dump(page);
  check(d.scene === 'Logo' && d.prefs.cell_count === 135, 'a restored context shows the game again, the save kept');
  await ctx.close();

  // ---- The large text and the volumes, set on the settings' second page
  // of a phone, survive a reload: stored, read again and applied.
  const vctx = await browser.createBrowserContext();
  const v = await openPage(vctx, phone);
  await load(v, 'goto');
  await writeSave(v, ['has_agree=1', 'teach_index0=1']);
  await load(v, 'reload');
  await sleep(300);
  await tap(v, 'btn_set');
  await tap(v, 'btn_more');
  d = await waitFor(v, (x) => visible(x, 'btn_text_size'), 'the second page of the settings');
  const normalScale = d.text.scale;
  await tap(v, 'btn_text_size');
  await tap(v, 'btn_music_down');
  await tap(v, 'btn_music_down');
  await tap(v, 'btn_effects_down');
  d = await dump(v);
  check(d.progress.text_size === 1 && d.text.scale > normalScale && d.audio.music_gain === 0.5 &&
        d.audio.effects_gain === 0.75, `large text (scale ${d.text.scale}) and the volumes (music 2, effects 3 of 4) applied`);
  const setScale = d.text.scale;
  await sleep(800);  // the copy to IndexedDB
  const kept = await storedSave(v);
  check(kept !== null && /text_size=1\n/.test(kept) && /music_volume=2\n/.test(kept) && /effects_volume=3\n/.test(kept),
        'the browser\'s storage holds the text size and both volumes');
  await load(v, 'reload');
  await sleep(300);
  d = await dump(v);
  check(d.progress.text_size === 1 && d.progress.music_volume === 2 && d.progress.effects_volume === 3,
        'after a reload the text size and the volumes are read again');
  check(d.text.scale === setScale && d.text.count === 0 && d.audio.music_gain === 0.5 && d.audio.effects_gain === 0.75,
        'after a reload the large text and the volumes are applied, no text crowded');
  await tap(v, 'btn_set');
  await tap(v, 'btn_more');
  d = await waitFor(v, (x) => visible(x, 'btn_text_size'), 'the second page after the reload');
  check(d.ui['btn_text_size/txt'] && d.ui['btn_text_size/txt'].text === '大字', 'the page shows 大字 again');
  await v.screenshot({ path: path.join(outDir, 'web_settings_reload.png') });
  await vctx.close();

  // ---- Two tabs on one save: the second offers to take over; taking over
  // stops the first, which then writes nothing.
  const tctx = await browser.createBrowserContext();
  const a = await openPage(tctx, phone);
  await load(a, 'goto');
  await writeSave(a, ['has_agree=1', 'cell_count=2', 'teach_index0=1']);
  await load(a, 'reload');
  const b = await openPage(tctx, phone);
  await b.goto(url, { waitUntil: 'load' });
  st = await waitState(b, 'elsewhere', 'the second tab to see the first');
  check(st.card === 'elsewhere' && (await stateOf(a)).state === 'playing',
        'a second tab is told the game is open elsewhere; the first plays on');
  await b.screenshot({ path: path.join(outDir, 'web_two_tabs.png') });
  const bStarted = b.waitForNavigation({ waitUntil: 'load' });
  await b.tap('#card-button0');
  await bStarted;
  await b.waitForFunction('window.jhFirstFrameMs !== undefined', { timeout: 30000 });
  st = await stateOf(a);
  check(st.state === 'taken' && st.card === 'taken', 'taking over stops the first tab, which says so');
  d = await dump(b);
  check(d.prefs.cell_count === 2, 'the second tab goes on from the first one\'s save');
  n0 = await frames(a);
  await a.evaluate(() => {
    Module.FS.writeFile('/save/prefs.txt', '# jianghu prefs 1\ncell_count=99\n');
    Module.jhPersist();
  });
  await sleep(800);
  check(await frames(a) === n0, 'the stopped tab draws no more frames');
  const stored = await storedSave(b);
  check(stored !== null && /cell_count=2\n/.test(stored) && !/99/.test(stored), 'the stopped tab writes nothing');
  await tctx.close();

  // ---- 不同意: the game stops and says so; the page offers to read again.
  const rctx = await browser.createBrowserContext();
  const r = await openPage(rctx, phone);
  await load(r, 'goto');
  await sleep(300);
  await tap(r, 'btn_refuse');
  st = await waitState(r, 'refused', 'the refusal', 5000);
  check(st.card === 'refused', 'refusing the agreement says the game did not start');
  await r.screenshot({ path: path.join(outDir, 'web_refused.png') });
  const back = r.waitForNavigation({ waitUntil: 'load' });
  await r.tap('#card-button0');
  await back;
  await r.waitForFunction('window.jhFirstFrameMs !== undefined', { timeout: 30000 });
  await sleep(300);
  d = await dump(r);
  check(visible(d, 'btn_agree') && d.prefs.has_agree === undefined, 'the agreement is asked again, nothing stored');
  await rctx.close();

  // ---- A failed save: storage refused. The game plays on and says so.
  const sctx = await browser.createBrowserContext();
  const s = await openPage(sctx, phone);
  await s.evaluateOnNewDocument(() => {
    const refuse = () => { throw new DOMException('The user denied permission to access the database.', 'SecurityError'); };
    Object.defineProperty(window, 'indexedDB', { get: () => ({ open: refuse }) });
  });
  await load(s, 'goto');
  await sleep(300);
  await tap(s, 'btn_agree');
  d = await waitFor(s, (x) => x.notice !== undefined, 'the failed save notice', 5000);
  // The desktop's notice, shown by the same handler in the game.
  check(/^存檔失敗/.test(d.notice), `a failed save shows the desktop's notice (${d.notice})`);
  await s.screenshot({ path: path.join(outDir, 'web_save_failed.png') });
  await sctx.close();

  // ---- Starts that fail: each says why, in words, with a way to try again.
  const failures = [
    ['nowasm', 'no WebAssembly', (p) => p.evaluateOnNewDocument(() => { delete window.WebAssembly; })],
    ['missing', 'a missing file', async (p) => {
      await p.setRequestInterception(true);
      p.on('request', (q) => (/\.data$/.test(q.url()) ? q.respond({ status: 404, body: 'Not Found' }) : q.continue()));
    }],
    ['memory', 'out of memory', (p) => p.evaluateOnNewDocument(() => {
      const oom = () => Promise.reject(new RangeError('WebAssembly.instantiate(): Out of memory: Cannot allocate Wasm memory for new instance'));
      WebAssembly.instantiate = oom;
      WebAssembly.instantiateStreaming = oom;
    })],
  ];
  for (const [kind, what, arrange] of failures) {
    const fctx = await browser.createBrowserContext();
    const f = await openPage(fctx, phone);
    await arrange(f);
    await f.goto(url, { waitUntil: 'load' });
    st = await waitState(f, 'failed', `the card for ${what}`, 20000);
    const shown = await f.evaluate(() => ({ title: document.getElementById('card-title').textContent,
                                            loading: getComputedStyle(document.getElementById('loading')).display }));
    check(st.card === kind && shown.title.length > 0 && shown.loading === 'none', `${what}: the page says so (${shown.title})`);
    await f.screenshot({ path: path.join(outDir, `web_failed_${kind}.png`) });
    await fctx.close();
  }

  // ---- A desktop browser window: the same whole canvas, letterboxed.
  const dctx = await browser.createBrowserContext();
  const dpage = await openPage(dctx, { width: 1280, height: 800, deviceScaleFactor: 1 });
  const dfirst = await load(dpage, 'goto');
  figures.desktopFirstFrameMs = dfirst.firstFrameMs;
  await sleep(300);
  d = await canvasFits(dpage, 'desktop');
  check(d.scene === 'Logo', 'the desktop page shows the title');
  check(!(await cardShown(dpage, 'rotate')), 'a wide desktop window shows no card to turn the phone');
  await dpage.screenshot({ path: path.join(outDir, 'web_desktop.png') });
  await dctx.close();
} catch (e) {

  console.error(e.message || e);
  failed = true;
} finally {
  fs.writeFileSync(path.join(outDir, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
  fs.writeFileSync(path.join(outDir, 'console.txt'), consoleLines.join('\n') + '\n');
  await browser.close();
}
// A check throws at its first failure, so at most one has failed.
console.log(`web: ${passed} passed, ${failed ? 1 : 0} failed`);
process.exit(failed ? 1 : 0);
