// Drives the web build in Debian's Chromium, headless, with touch events:
// first frame, agreement, the map and its tutorial, one move and its
// encounter, a reload that keeps the save, a battle, and the canvas in a
// phone and a desktop viewport.
// Usage: node web_test.mjs URL OUT-DIR
import fs from 'node:fs';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [url, outDir] = process.argv.slice(2);
if (!url || !outDir) {
  console.error('usage: node web_test.mjs URL OUT-DIR');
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
  args: ['--no-sandbox', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
         '--autoplay-policy=user-gesture-required'],
});

async function openPage(ctx, viewport) {
  const page = await ctx.newPage();
  page.on('console', (m) => { if (process.env.JH_WEB_VERBOSE) console.log('[page] ' + m.text()); });
  page.on('pageerror', (e) => console.log('[page error] ' + e.message));
  await page.setViewport(viewport);
  return page;
}

async function load(page, how) {
  const t0 = Date.now();
  if (how === 'reload') await page.reload({ waitUntil: 'load' });
  else await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction('window.jhFirstFrameMs !== undefined', { timeout: 30000 });
  return { firstFrameMs: await page.evaluate('window.jhFirstFrameMs'), wallMs: Date.now() - t0 };
}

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
try {
  // ---- A first visit on a phone: agreement, map, tutorial, one move.
  const ctx = await browser.createBrowserContext();
  const page = await openPage(ctx, phone);
  const first = await load(page, 'goto');
  figures.firstFrameMs = first.firstFrameMs;
  console.log(`first frame ${first.firstFrameMs.toFixed(0)} ms after the page started loading`);
  await sleep(300);
  let d = await canvasFits(page, 'phone');
  check(d.scene === 'Logo' && visible(d, 'btn_agree'), 'the title shows the agreement dialog');
  await page.screenshot({ path: path.join(outDir, 'web_title.png') });

  await tap(page, 'btn_agree');
  d = await waitFor(page, (x) => !visible(x, 'btn_agree'), 'the agreement dialog to close');
  check(d.prefs.has_agree === 1, 'the agreement is stored');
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

  // ---- Reload: the save comes back from the browser's storage.
  const again = await load(page, 'reload');
  figures.reloadFirstFrameMs = again.firstFrameMs;
  await sleep(300);
  d = await dump(page);
  check(d.scene === 'Logo' && !visible(d, 'btn_agree'), 'after a reload the agreement is not asked again');
  check(d.logo.cell_count === 1 && d.prefs.cell_count === 1 && d.prefs.has_agree === 1,
        'after a reload the move count (1) and the agreement are kept');
  check(d.prefs.teach_index0 === 1, 'after a reload the tutorial is remembered');

  // ---- A busy battle: a save one move before a late sect gate (a kill
  // target of 50), a hero who cannot fall and kills with every shot, so
  // enemies keep coming as the cap grows with the kills.
  const save = ['# jianghu prefs 1', 'has_agree=1', 'cell_count=134', 'teach_index0=1', 'teach_index1=1',
                'total_role_value0=400', 'total_role_value1=9', 'total_role_value4=5', 'is_sound=1'].join('\n') + '\n';
  await page.evaluate((text) => new Promise((resolve) => {
    Module.FS.writeFile('/save/prefs.txt', text);
    Module.FS.syncfs(false, () => resolve());
  }), save);
  await load(page, 'reload');
  await sleep(300);
  await tap(page, 'btn_start');
  await waitFor(page, (x) => x.scene === 'MyPlay' && visible(x, 'btn_go'), 'the map');
  await tap(page, 'btn_go');
  d = await waitFor(page, (x) => visible(x, 'btn_select0') && x.logo.game_place_index >= 8, 'the sect gate', 30000);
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
  await ctx.close();

  // ---- A desktop browser window: the same whole canvas, letterboxed.
  const dctx = await browser.createBrowserContext();
  const dpage = await openPage(dctx, { width: 1280, height: 800, deviceScaleFactor: 1 });
  const dfirst = await load(dpage, 'goto');
  figures.desktopFirstFrameMs = dfirst.firstFrameMs;
  await sleep(300);
  d = await canvasFits(dpage, 'desktop');
  check(d.scene === 'Logo', 'the desktop page shows the title');
  await dpage.screenshot({ path: path.join(outDir, 'web_desktop.png') });
  await dctx.close();
} catch (e) {
  console.error(e.message || e);
  failed = true;
} finally {
  fs.writeFileSync(path.join(outDir, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
  await browser.close();
}
// A check throws at its first failure, so at most one has failed.
console.log(`web: ${passed} passed, ${failed ? 1 : 0} failed`);
process.exit(failed ? 1 : 0);
