// The web page's figures, for docs/figures.md: its size (the one file, and
// gzipped), then in each browser engine (engines.js: Debian's Chromium and
// Firefox ESR, headless, and WebKitGTK's MiniBrowser under a virtual X
// server) the time from opening it to its first painted frame, and what a
// frame costs in the page over the demo road, against the 16.7 ms of a
// 60 fps frame: all the work of its animation frame callback (the plug-in
// and the world's frame, the scene built and handed to JavaScript, the
// canvas's drawing calls, the panel, the log and the folder's store
// started). The browser's own rendering after the callback (style, layout,
// rasterising the canvas's recorded calls, the compositor's commit) is not
// in it. Measured with software painting on this machine; not a test.
//
// The page measures with performance.now(), whose step differs by engine
// (WebKit rounds it to a millisecond for privacy, and Firefox would too
// without kFirefoxPrefs; the figures give the step seen, and the mean
// beside the median).
//
// In Chromium the same road is then played again in a fresh page under a
// trace of the browser's timeline, for what each frame's callback took of
// the page's thread's own CPU time: the frame's cost without the time the
// system gave to other threads meanwhile (on a machine with few cores,
// chiefly the browser's background compilers and its compositor).
//
// Then, in each engine, the machine's floor under the same driving: a page
// whose every frame is a fixed kFloorWorkMs of JavaScript and nothing else,
// its frames timed the same way while keys are pressed and its state read
// as on the road. What such a frame measures beyond kFloorWorkMs is the
// machine's (the system and the browser's other threads and processes
// taking the page's thread away), not any page's: the page's worst frame is
// read against it.
//
//   node bench/web_figures.js dist/web/index.html [chromium|firefox|webkit ...]
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const url = require('node:url');
const zlib = require('node:zlib');
const {kEngineNames, launchBrowser, sleep} = require('../tests/browser/engines.js');
const {openPage, playRoad, pressKeys, waitForState} = require('../tests/browser/page_driver.js');

// [SECTION] Constants

const kOpenings = 5;                              // page openings timed for the first frame
const kViewport = {width: 1280, height: 720};     // the canvas is then about 890x500
const kWheelHeldMs = 600;                         // the weapon wheel held after the road
const kFrameBudgetMs = 1000 / 60;
const kFloorWorkMs = 0.5;                         // the floor page's work per frame
const kFloorFrames = 300;                         // about the road's frame count
const kPollMs = 30;                               // as waitForState reads the state
const kFirefoxPrefs = {'privacy.reduceTimerPrecision': false};  // performance.now() to the microsecond

// The floor page: every animation frame spins for kFloorWorkMs and keeps
// what the frame took, as the page's frames do (window.frameCosts).
const kFloorPage = `<!doctype html><title>floor</title><script>
window.frameCosts = [];
function frame() {
  var start = performance.now();
  while (performance.now() - start < ${kFloorWorkMs}) {}
  window.frameCosts.push(performance.now() - start);
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
</script>`;

// The value below which `share` of the values lie (0.5: the median).
function quantile(values, share) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * share))];
}

const mean = (values) => values.reduce((sum, value) => sum + value, 0) / values.length;
const ms = (value) => `${value.toFixed(2)} ms`;

function spread(values) {
  return `median ${ms(quantile(values, 0.5))}, mean ${ms(mean(values))}, 99th percentile ${ms(quantile(values, 0.99))}, ` +
         `worst ${ms(Math.max(...values))}`;
}

// [SECTION] Measuring

// Every frame of the demo road, then the wheel held, a ride and a hit, in a
// browser context of its own (as on a first visit): the frames' costs as the
// page measures them, or, with `traced`, the thread CPU time of each
// animation frame's callbacks (Chromium).
async function playTheRoad(browser, pageUrl, traced) {
  const context = await browser.newContext();  // a first visit: storage of its own
  try {
    const page = await openPage(context, pageUrl, kViewport);
    await waitForState(page, 'the first frames', (s) => s.frame >= 10);
    await page.evaluate(() => window.abilityCards.frameCosts());  // start-up frames left out
    const road = async () => {
      await playRoad(page, () => {});
      await page.keyDown('w');
      await sleep(kWheelHeldMs);
      await page.keyUp('w');
      await pressKeys(page, ['m', 'h']);
      await sleep(500);
    };
    if (traced) return await browser.traceFrames(page, road);
    await road();
    return await page.evaluate(() => window.abilityCards.frameCosts());
  } finally {
    await context.close();
  }
}

// The smallest step of performance.now() the page sees.
async function clockStep(page) {
  return page.evaluate(() => {
    let step = Infinity;
    for (let i = 0, last = performance.now(); i < 200000 && step > 0.001; ++i) {
      const now = performance.now();
      if (now > last) step = Math.min(step, now - last);
      last = now;
    }
    return step;
  });
}

// The floor, driven as the road is: a key pressed now and then, the state
// read every kPollMs.
async function measureFloor(browser) {
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'abilitycards-floor-')), 'floor.html');
  fs.writeFileSync(file, kFloorPage);
  const page = await browser.newPage(kViewport);
  await page.goto(url.pathToFileURL(file).href);
  await page.evaluate(() => { window.frameCosts = []; });
  for (let polls = 0; (await page.evaluate(() => window.frameCosts.length)) < kFloorFrames; ++polls) {
    if (polls % 4 === 0) await page.press('ArrowRight');
    await sleep(kPollMs);
  }
  const floor = (await page.evaluate(() => window.frameCosts)).slice(0, kFloorFrames);
  await page.close();
  fs.rmSync(path.dirname(file), {recursive: true, force: true});
  return floor;
}

async function measure(engine, pageUrl) {
  const browser = await launchBrowser(engine, {firefoxPrefs: kFirefoxPrefs});
  try {
    // Time to the first frame: performance.now() counts from the opening.
    const firstFrames = [];
    let step = 0;
    for (let i = 0; i < kOpenings; ++i) {
      const page = await openPage(browser, pageUrl, kViewport);
      firstFrames.push(await page.evaluate(() => window.abilityCards.firstFrameMs()));
      if (!step) step = await clockStep(page);
      await page.close();
    }
    const costs = await playTheRoad(browser, pageUrl, false);
    const cpuCosts = browser.limits.trace ? null : await playTheRoad(browser, pageUrl, true);
    const floor = await measureFloor(browser);

    console.log(`== ${engine} (performance.now() steps by ${step >= 0.1 ? ms(step) : `${(step * 1000).toFixed(0)} us`})`);
    console.log(`first frame          median ${ms(quantile(firstFrames, 0.5))}, worst ${ms(Math.max(...firstFrames))} ` +
                `over ${kOpenings} openings`);
    console.log(`frame cost           ${spread(costs)} over ${costs.length} frames of the demo road ` +
                `(a 60 fps frame: ${ms(kFrameBudgetMs)})`);
    if (cpuCosts) {
      console.log(`its thread's CPU     ${spread(cpuCosts)} over ${cpuCosts.length} frames of the road played again, traced`);
    } else {
      console.log(`its thread's CPU     not measured: ${browser.limits.trace}`);
    }
    console.log(`the machine's floor  ${spread(floor)} over ${floor.length} frames of ${ms(kFloorWorkMs)} of fixed work each`);
  } finally {
    await browser.close();
  }
}

async function main(pagePath, engines) {
  const bytes = fs.readFileSync(pagePath);
  const gzipped = zlib.gzipSync(bytes, {level: 9}).length;
  console.log(`page size            ${bytes.length} bytes (${(bytes.length / 1024).toFixed(0)} KiB), ` +
              `gzipped ${gzipped} bytes (${(gzipped / 1024).toFixed(0)} KiB)`);
  const pageUrl = url.pathToFileURL(path.resolve(pagePath)).href;
  for (const engine of engines) await measure(engine, pageUrl);
}

const [pagePath, ...asked] = process.argv.slice(2);
const engines = asked.length ? asked : kEngineNames;
if (!pagePath || !engines.every((engine) => kEngineNames.includes(engine))) {
  console.error(`usage: node bench/web_figures.js <index.html> [${kEngineNames.join('|')} ...]`);
  process.exit(2);
}
main(pagePath, engines).catch((error) => {
  console.error(error);
  process.exit(1);
});
