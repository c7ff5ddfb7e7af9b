// The web page's figures, for docs/figures.md: its size (the one file, and
// gzipped), the time from opening it to its first painted frame, and what a
// frame costs in the page over the demo road, against the 16.7 ms of a 60 fps
// frame: all the work of its animation frame callback (the plug-in and the
// world's frame, the scene built and handed to JavaScript, the canvas's
// drawing calls, the panel, the log and the folder's store started). The
// browser's own rendering after the callback (style, layout, rasterising the
// canvas's recorded calls, the compositor's commit) is not in it. Measured
// in Debian's chromium (headless, software painting) on this machine; not a
// test.
//
// The same road is then played again in a fresh page under a trace of the
// browser's timeline, for what each frame's callback took of the page's
// thread's own CPU time: the frame's cost without the time the system gave
// to other threads meanwhile (on a machine with few cores, chiefly the
// browser's background compilers and its compositor).
//
// Then the machine's floor under the same driving: a page whose every frame
// is a fixed kFloorWorkMs of JavaScript and nothing else, its frames timed
// the same way while keys are pressed and its state read as on the road.
// What such a frame measures beyond kFloorWorkMs is the machine's (the
// system and the browser's other threads and processes taking the page's
// thread away), not any page's: the page's worst frame is read against it.
//
//   node bench/web_figures.js dist/web/index.html
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const url = require('node:url');
const zlib = require('node:zlib');
const {openPage, playRoad, pressKeys, runWithBrowser, sleep, waitForState} =
    require('../tests/browser/page_driver.js');

// [SECTION] Constants

const kOpenings = 5;                              // page openings timed for the first frame
const kViewport = {width: 1280, height: 720};     // the canvas is then about 960x540
const kWheelHeldMs = 600;                         // the weapon wheel held after the road
const kFrameBudgetMs = 1000 / 60;
const kFloorWorkMs = 0.5;                         // the floor page's work per frame
const kFloorFrames = 300;                         // about the road's frame count
const kPollMs = 30;                               // as waitForState reads the state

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

// Every frame of the demo road, then the wheel held, a ride and a hit, in a
// page of its own (as on a first visit): the frames' costs as the page measures them, or, with
// `traced`, the thread CPU time of each animation frame's callbacks.
async function playTheRoad(browser, pageUrl, traced) {
  const context = await browser.createBrowserContext();  // a first visit: storage of its own
  const {page} = await openPage(context, pageUrl, kViewport);
  await waitForState(page, 'the first frames', (s) => s.frame >= 10);
  await page.evaluate(() => window.abilityCards.frameCosts());  // start-up frames left out
  const trace = path.join(os.tmpdir(), `web_figures_${process.pid}.json`);
  if (traced) await page.tracing.start({path: trace, categories: ['devtools.timeline']});
  await playRoad(page, () => {});
  await page.keyboard.down('Tab');
  await sleep(kWheelHeldMs);
  await page.keyboard.up('Tab');
  await pressKeys(page, ['m', 'h']);
  await sleep(500);
  let costs = await page.evaluate(() => window.abilityCards.frameCosts());
  if (traced) {
    await page.tracing.stop();
    costs = JSON.parse(fs.readFileSync(trace, 'utf8')).traceEvents
        .filter((e) => e.name === 'FireAnimationFrame' && e.ph === 'X' && e.tdur !== undefined)
        .map((e) => e.tdur / 1000);
    fs.rmSync(trace, {force: true});
  }
  await context.close();
  return costs;
}

async function measure(browser, pagePath) {
  const bytes = fs.readFileSync(pagePath);
  const gzipped = zlib.gzipSync(bytes, {level: 9}).length;
  const pageUrl = url.pathToFileURL(path.resolve(pagePath)).href;
  // Time to the first frame: performance.now() counts from the opening.
  const firstFrames = [];
  for (let i = 0; i < kOpenings; ++i) {
    const {page} = await openPage(browser, pageUrl, kViewport);
    firstFrames.push(await page.evaluate(() => window.abilityCards.firstFrameMs()));
    await page.close();
  }

  const costs = await playTheRoad(browser, pageUrl, false);
  const cpuCosts = await playTheRoad(browser, pageUrl, true);

  // The floor, driven as the road is: a key pressed now and then, the state
  // read every kPollMs.
  const floorPage = await browser.newPage();
  await floorPage.setViewport(kViewport);
  await floorPage.setContent(kFloorPage);
  await floorPage.evaluate(() => { window.frameCosts = []; });
  for (let polls = 0; (await floorPage.evaluate(() => window.frameCosts.length)) < kFloorFrames; ++polls) {
    if (polls % 4 === 0) await floorPage.keyboard.press('ArrowRight');
    await sleep(kPollMs);
  }
  const floor = (await floorPage.evaluate(() => window.frameCosts)).slice(0, kFloorFrames);
  await floorPage.close();

  const ms = (value) => `${value.toFixed(2)} ms`;
  console.log(`page size            ${bytes.length} bytes (${(bytes.length / 1024).toFixed(0)} KiB), ` +
              `gzipped ${gzipped} bytes (${(gzipped / 1024).toFixed(0)} KiB)`);
  console.log(`first frame          median ${ms(quantile(firstFrames, 0.5))}, worst ${ms(Math.max(...firstFrames))} ` +
              `over ${kOpenings} openings`);
  console.log(`frame cost           median ${ms(quantile(costs, 0.5))}, 99th percentile ${ms(quantile(costs, 0.99))}, ` +
              `worst ${ms(Math.max(...costs))} over ` +
              `${costs.length} frames of the demo road (a 60 fps frame: ${ms(kFrameBudgetMs)})`);
  console.log(`its thread's CPU     median ${ms(quantile(cpuCosts, 0.5))}, 99th percentile ${ms(quantile(cpuCosts, 0.99))}, ` +
              `worst ${ms(Math.max(...cpuCosts))} over ${cpuCosts.length} frames of the road played again, traced`);
  console.log(`the machine's floor  median ${ms(quantile(floor, 0.5))}, 99th percentile ${ms(quantile(floor, 0.99))}, ` +
              `worst ${ms(Math.max(...floor))} over ${floor.length} frames of ${ms(kFloorWorkMs)} of fixed work each`);
}

const pagePath = process.argv[2];
if (!pagePath) {
  console.error('usage: node bench/web_figures.js <index.html>');
  process.exit(2);
}
runWithBrowser((browser) => measure(browser, pagePath));
