// The web page as a player meets it: Debian's chromium (headless) opens the
// page from the disk and this test plays it with real key presses, checking
// every step through window.abilityCards.state():
//   1. the vendor's menu, a Dead Eye card bought and equipped, a tab switch
//      to Defense, "Fool Me Once" bought, equipped and upgraded in CARD
//      TIERS, the menu closed, the weapon wheel shown while Tab is held;
//      no key scrolls the page or moves the focus;
//   2. a reload keeps the collection (and the money);
//   3. a hit (its key) with the Defense card equipped lowers the damage
//      taken multiplier, and the panel shows it;
//   4. screenshots at 1280x720 and 1920x1080 (for the README), written to
//      the output folder;
//   5. "Start over" empties the collection and gives the first money back.
//
//   node tests/browser/page_test.js <index.html> <output folder>
//
// Each run uses a fresh browser profile (its own IndexedDB). Exit status 0
// when every step passed.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const url = require('node:url');
const {kStartMoney, kFoolMeOnce, openPage, owned, playRoad, pressKeys, runWithBrowser, sleep, state, waitForState} =
    require('./page_driver.js');

// [SECTION] Constants

const kAutosaveWaitMs = 2500;     // the autosave writes "Cards.dat" within a second or two
const kViewports = [{width: 1280, height: 720}, {width: 1920, height: 1080}];

// Keys pressed so far left the page where it was: not scrolled, the focus
// not moved off the page's body.
async function assertPageStill(page, say) {
  const where = await page.evaluate(() => ({
    scroll: [window.scrollX, window.scrollY],
    focus: document.activeElement ? document.activeElement.tagName : '',
  }));
  assert.deepEqual(where.scroll, [0, 0], `${say}: the page scrolled`);
  assert.equal(where.focus, 'BODY', `${say}: the focus moved to ${where.focus}`);
}

// [SECTION] The test

async function playThePage(browser, pageUrl, outDir) {
  // 1. The road.
  const {page, problems} = await openPage(browser, pageUrl, kViewports[0]);
  let s = await waitForState(page, 'the first frames', (s) => s.frame >= 10);
  assert.equal(s.page, '', 'no menu at the start');
  assert.equal(s.money, kStartMoney, 'a first visit starts with $2,000');
  assert.equal(s.tiers.length, 40);
  assert.deepEqual(s.loadout, [0, 0, 0, 0]);
  assert.ok(s.tiers.every((tier) => tier === 0), 'a first visit owns no card');

  await playRoad(page, (done) => console.log(`ok  ${done}`));
  await assertPageStill(page, 'after the road');

  // The weapon wheel: the plug-in draws its overlay while Tab is held, and
  // nothing once it is let go.
  await page.keyboard.down('Tab');
  await waitForState(page, 'the wheel overlay while Tab is held', (s) => s.draws > 0);
  await assertPageStill(page, 'with Tab held');
  await page.keyboard.up('Tab');
  await waitForState(page, 'no overlay once Tab is let go', (s) => s.draws === 0);
  console.log('ok  the weapon wheel overlay shows while Tab is held');

  // The autosave writes "Cards.dat" (and the page stores it in IndexedDB).
  await sleep(kAutosaveWaitMs);
  const before = await state(page);

  // 2. A reload keeps the collection.
  await page.reload();
  await page.evaluate(() => window.abilityCards.ready);
  s = await waitForState(page, 'the reloaded page', (s) => s.frame >= 10);
  assert.deepEqual(s.tiers, before.tiers, 'the reload kept the tiers');
  assert.deepEqual(s.loadout, before.loadout, 'the reload kept the loadout');
  assert.equal(s.money, before.money, 'the reload kept the money');
  console.log(`ok  the reload kept the collection: owned ${owned(s)}, loadout ${s.loadout}`);

  // 3. A hit with "Fool Me Once" equipped lowers the damage taken.
  assert.equal(s.loadout[1], kFoolMeOnce);
  assert.equal(s.world.takenMultiplier, 1, 'no hit yet: nothing taken off');
  const health = s.world.health;
  await pressKeys(page, ['h']);
  s = await waitForState(page, 'the hit lowers the taken multiplier', (s) => s.world.takenMultiplier < 1);
  assert.ok(s.world.health < health, 'the hit took health');
  const panelText = await page.$eval('[data-field="takenMultiplier"]', (cell) => cell.textContent);
  assert.equal(panelText, s.world.takenMultiplier.toFixed(2), 'the panel shows the multiplier');
  console.log(`ok  a hit: taken multiplier ${s.world.takenMultiplier}, health ${health} -> ${s.world.health}`);

  // 4. Screenshots with the loadout open, at both sizes.
  await pressKeys(page, ['g']);
  await waitForState(page, 'the loadout for the screenshots', (s) => s.page === 'ABILITY LOADOUT');
  for (const viewport of kViewports) {
    await page.setViewport(viewport);
    await sleep(400);  // a few frames at the new size
    const file = path.join(outDir, `page-${viewport.width}x${viewport.height}.png`);
    await page.screenshot({path: file});
    const box = await page.$eval('#screen', (canvas) => {
      const r = canvas.getBoundingClientRect();
      return {width: r.width, height: r.height, right: r.right, bottom: r.bottom};
    });
    assert.ok(Math.abs(box.width / box.height - 16 / 9) < 0.01, `the canvas is 16:9 (${box.width}x${box.height})`);
    assert.ok(box.right <= viewport.width && box.bottom <= viewport.height, 'the canvas fits the window');
    console.log(`ok  screenshot ${file} (canvas ${Math.round(box.width)}x${Math.round(box.height)})`);
  }

  // 5. "Start over".
  await Promise.all([page.waitForNavigation(), page.click('#start-over')]);
  await page.evaluate(() => window.abilityCards.ready);
  s = await waitForState(page, 'the page after "Start over"', (s) => s.frame >= 10);
  assert.ok(s.tiers.every((tier) => tier === 0), '"Start over" emptied the collection');
  assert.deepEqual(s.loadout, [0, 0, 0, 0]);
  assert.equal(s.money, kStartMoney, '"Start over" gave the first money back');
  console.log('ok  "Start over" emptied the collection');

  assert.deepEqual(problems, [], 'the page raised errors or loaded something');
  console.log('browser test passed');
}

const [pagePath, outDir] = process.argv.slice(2);
if (!pagePath || !outDir) {
  console.error('usage: node page_test.js <index.html> <output folder>');
  process.exit(2);
}
fs.mkdirSync(outDir, {recursive: true});
runWithBrowser((browser) => playThePage(browser, url.pathToFileURL(path.resolve(pagePath)).href, outDir));
