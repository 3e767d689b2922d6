// A first visit on an emulated 4G line (9 Mbit/s down, 1.5 up, 60 ms round
// trip; no cache, no service worker yet): the time to the game's first frame
// and the bytes that crossed the line, as a median of RUNS fresh visits.
// Usage: node tests/web/first_visit.mjs URL [RUNS]   (after tests/web/run.sh has installed puppeteer-core)
import puppeteer from 'puppeteer-core';

const [url, runsArg] = process.argv.slice(2);
const runs = Number(runsArg || 3);
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
});
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const times = [], bytes = [];
for (let i = 0; i < runs; ++i) {
  const ctx = await browser.createBrowserContext();
  const page = await ctx.newPage();
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: 60, downloadThroughput: (9e6 / 8), uploadThroughput: (1.5e6 / 8),
  });
  let total = 0;
  cdp.on('Network.loadingFinished', (e) => { total += e.encodedDataLength; });
  const t0 = Date.now();
  await page.goto(url, { waitUntil: 'load', timeout: 120000 });
  await page.waitForFunction('window.jhFirstFrameMs !== undefined', { timeout: 120000 });
  const ms = Date.now() - t0;
  await new Promise((r) => setTimeout(r, 500));
  times.push(ms);
  bytes.push(total);
  console.log(`visit ${i + 1}: first frame after ${ms} ms, ${(total / 1e6).toFixed(2)} MB over the line`);
  await ctx.close();
}
console.log(`median: first frame after ${median(times)} ms, ${(median(bytes) / 1e6).toFixed(2)} MB over the line`);
await browser.close();
