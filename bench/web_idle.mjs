// The CPU an idle title costs in the browser: headless Chromium (WebGL on
// SwiftShader, that is the CPU) opens each site in a phone viewport, waits
// for the first frame and 3 s more, then reads the CPU time of the GPU
// process and of the page's renderer over 10 s (/proc). Sites alternate, each
// RUNS times, the medians are printed.
// Usage: node bench/web_idle.mjs RUNS URL...   (each URL serves a built site)
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';

const puppeteer = createRequire(new URL('../tests/web/package.json', import.meta.url))('puppeteer-core');
const [runsArg, ...urls] = process.argv.slice(2);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (v) => { const s = [...v].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const hz = +execFileSync('getconf', ['CLK_TCK']).toString();
// CPU seconds of every process below `root` whose command line holds `kind`.
function cpuOf(root, kind) {
  let total = 0;
  const kids = (pid) => execFileSync('ps', ['-o', 'pid=', '--ppid', String(pid)]).toString().split(/\s+/).filter(Boolean);
  const walk = (pid) => {
    let cmd = '';
    try { cmd = readFileSync(`/proc/${pid}/cmdline`, 'utf8'); } catch { return; }
    if (cmd.includes(kind)) {
      const f = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
      total += (+f[11] + +f[12]) / hz;
    }
    try { for (const k of kids(pid)) walk(k); } catch { /* gone */ }
  };
  walk(root);
  return total;
}
const out = {};
for (let i = 0; i < +runsArg; ++i)
  for (const url of urls) {
    const browser = await puppeteer.launch({
      executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
      args: ['--no-sandbox', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
    });
    const page = await browser.newPage();
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction('window.jhFirstFrameMs !== undefined', { timeout: 60000 });
    await sleep(3000);
    const pid = browser.process().pid;
    const g0 = cpuOf(pid, '--type=gpu-process'), r0 = cpuOf(pid, '--type=renderer');
    await sleep(10000);
    const g1 = cpuOf(pid, '--type=gpu-process'), r1 = cpuOf(pid, '--type=renderer');
    (out[url] ||= { gpu: [], renderer: [] });
    out[url].gpu.push((g1 - g0) / 10);
    out[url].renderer.push((r1 - r0) / 10);
    await browser.close();
  }
for (const [url, v] of Object.entries(out))
  console.log(`${url}: GPU process ${(100 * median(v.gpu)).toFixed(1)} % of a core, renderer ${(100 * median(v.renderer)).toFixed(1)} % ` +
              `(runs: GPU ${v.gpu.map((x) => (100 * x).toFixed(0)).join(' ')}; renderer ${v.renderer.map((x) => (100 * x).toFixed(0)).join(' ')})`);
