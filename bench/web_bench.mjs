// The web build in Debian's headless Chromium (SwiftShader for WebGL): time
// from the page's start to the game's first frame, fresh each time (no cache,
// no save), phone and desktop viewports interleaved; then a busy battle's
// frames: the game's own work per frame and the browser's frame intervals.
// Usage: node bench/web_bench.mjs URL [RUNS]   (bench/web_bench.sh serves the site)
import { createRequire } from 'node:module';

// puppeteer-core as installed (pinned) for the web test.
const puppeteer = createRequire(new URL('../tests/web/package.json', import.meta.url))('puppeteer-core');

const [url, runsArg] = process.argv.slice(2);
const runs = +(runsArg || 7);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (v) => { const s = [...v].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const pct = (v, q) => { const s = [...v].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(q * s.length))]; };
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
  args: ['--no-sandbox', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
});
const views = {
  'phone 390x844 @3': { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  'phone 390x844 @1': { width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true },
  'desktop 1280x800 @1': { width: 1280, height: 800, deviceScaleFactor: 1 },
};

async function open(view) {
  const ctx = await browser.createBrowserContext();
  const page = await ctx.newPage();
  await page.setViewport(view);
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction('window.jhFirstFrameMs !== undefined', { timeout: 30000 });
  return { ctx, page, first: await page.evaluate('window.jhFirstFrameMs') };
}

const firsts = {};
for (let i = 0; i < runs; ++i)
  for (const [name, view] of Object.entries(views)) {
    const { ctx, first } = await open(view);
    (firsts[name] ||= []).push(first);
    await ctx.close();
  }
for (const [name, v] of Object.entries(firsts))
  console.log(`first frame, ${name}: median ${median(v).toFixed(0)} ms (min ${Math.min(...v).toFixed(0)}, ` +
              `max ${Math.max(...v).toFixed(0)}, ${v.length} fresh loads)`);

const dump = (page) => page.evaluate(() => JSON.parse(Module.ccall('jh_web_dump', 'string', [], [])));
async function tap(page, name) {
  const p = await page.evaluate((n) => {
    const s = Module.ccall('jh_web_button', 'string', ['string'], [n]);
    if (!s) return null;
    const b = JSON.parse(s), r = Module.canvas.getBoundingClientRect();
    return { x: r.left + (b.x * r.width) / b.w, y: r.top + (b.y * r.height) / b.h };
  }, name);
  if (!p) throw new Error('no button ' + name);
  await page.touchscreen.tap(p.x, p.y);
  await sleep(200);
}
async function until(page, fn, ms) {
  const end = Date.now() + ms;
  while (Date.now() < end) { if (fn(await dump(page))) return; await sleep(100); }
  throw new Error('timed out');
}

// The busy battle of the web test: a gate with a kill target of 50, a hero
// who cannot fall and kills with every shot of five-shot volleys.
const save = ['# jianghu prefs 1', 'has_agree=1', 'cell_count=134', 'teach_index0=1', 'teach_index1=1',
              'total_role_value0=400', 'total_role_value1=9', 'total_role_value4=5'].join('\n') + '\n';
for (const name of ['phone 390x844 @3', 'phone 390x844 @1']) {
  const { ctx, page } = await open({ ...views[name], hasTouch: true });
  await page.evaluate((t) => new Promise((r) => { Module.FS.writeFile('/save/prefs.txt', t); Module.FS.syncfs(false, r); }), save);
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction('window.jhFirstFrameMs !== undefined', { timeout: 30000 });
  await sleep(300);
  await tap(page, 'btn_start');
  await until(page, (d) => d.scene === 'MyPlay' && d.ui.btn_go && d.ui.btn_go.visible, 10000);
  await tap(page, 'btn_go');
  await until(page, (d) => d.ui.btn_select0 && d.ui.btn_select0.visible, 10000);
  await tap(page, 'btn_select0');
  await until(page, (d) => d.scene === 'Game', 10000);
  await sleep(5000);
  await page.evaluate(() => {
    Module.ccall('jh_web_frame_stats', 'string', ['number'], [1]);
    window.jhIntervals = [];
    let last = performance.now();
    const tick = (t) => { jhIntervals.push(t - last); last = t; if (jhIntervals.length < 100000) requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
  });
  let most = 0;
  for (let s = 0; s < 15; ++s) {
    await sleep(1000);
    const d = await dump(page);
    if (d.game && Array.isArray(d.game.enemies)) most = Math.max(most, d.game.enemies.length);
  }
  const work = JSON.parse(await page.evaluate(() => Module.ccall('jh_web_frame_stats', 'string', ['number'], [0])));
  const iv = await page.evaluate(() => jhIntervals.slice(1));
  console.log(`busy battle, ${name}, 15 s, up to ${most} enemies: game work per frame median ${work.median.toFixed(2)} ms, ` +
              `p95 ${work.p95.toFixed(2)}, p99 ${work.p99.toFixed(2)}, max ${work.max.toFixed(2)}; ` +
              `browser frame interval median ${median(iv).toFixed(1)} ms (${(1000 / median(iv)).toFixed(0)} fps), ` +
              `p95 ${pct(iv, 0.95).toFixed(1)} ms`);
  await ctx.close();
}
await browser.close();
