// The web page as a player meets it, in one of the three engines the page
// is tested in (Debian's Chromium and Firefox ESR, headless, and WebKitGTK's
// MiniBrowser under a virtual X server; engines.js): the browser opens the
// page from the disk and this test plays it with real key presses, checking
// every step through window.abilityCards.state():
//   1. the vendor's menu, a Dead Eye card bought and equipped, a tab switch
//      to Defense, "Fool Me Once" bought, equipped and upgraded in CARD
//      TIERS, the menu closed, the weapon wheel shown while Tab is held;
//      no key scrolls the page or moves the focus;
//   2. a reload keeps the collection (and the money);
//   3. a hit (its key) with the Defense card equipped lowers the damage
//      taken multiplier, and the panel shows it;
//   4. screenshots at 1280x720 and 1920x1080 (for docs/browser.md), written to
//      the output folder;
//   5. "Start over" empties the collection, gives the first money back and
//      leaves no file the save code may write (the kept-aside names too);
//   6. a reload at once, and 100, 400 and 900 ms after a purchase keeps the
//      card and its price, or neither;
//   7. clicks on the prompts and the event buttons, a gamepad, a phone's
//      taps (where the engine has touch here);
//   8. "Download Cards.dat" saves the plug-in's text of the collection;
//      "Open Cards.dat..." and the kept-aside copies (page_files.js): what the
//      plug-in reads of a file asked in the page, files with no Cards.dat
//      values refused, a damaged one opened once confirmed, the copies listed,
//      downloaded, restored and deleted, ten opens in a row; Dead Eye used
//      twice; then, in a profile of its own, room to watch at a laptop's
//      sizes and the picture's texts at 200 % zoom;
//   9. one tab plays: a second tab opened beside it shows so and ignores the
//      keys; purchases in each with a "Play here" right after each; a tab
//      that was taken over runs no frames; a fresh tab (whose messages reach
//      no other) takes over too; it holds every card whose price was paid,
//      and nothing else was charged; no tab ever says it plays before it
//      has read the stored collection; the same from a web server;
//  10. storage the browser refuses (stand-ins for IndexedDB: no database, a
//      failed open, every store aborted as when the disk is full), told by
//      state().storage and the line, gone once a store is taken again.
//  11. every input on its own (page_inputs.js): the mouse only, the keyboard
//      only, a phone upright, assistive tools (between 7 and 8).
// Where an engine cannot do a step here, the test says so ("skip ...") and
// why (engines.js's limits).
//
//   node tests/browser/page_test.js <chromium|firefox|webkit> <index.html> <output folder>
//
// Each run uses a fresh browser profile (its own IndexedDB). Exit status 0
// when every step passed.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const url = require('node:url');
const {kEngineNames, kFirefoxPrivatePrefs, launchBrowser} = require('./engines.js');
const {playWithEveryInput} = require('./page_inputs.js');
const {deadEyeTwice, filesAPlayerCanTrust, pictureTextsAtZoom, roomToWatch} = require('./page_files.js');
const {kStartMoney, kFocusFire, kFoolMeOnce, afterLoad, downloaded, gameFiles, openPage, owned, playRoad, pressKeys,
       resourcesLoaded, runWithBrowser, saveText, skip, sleep, state, waitForState,
       waitOutBackGuard} = require('./page_driver.js');

// [SECTION] Constants

const kAutosaveWaitMs = 2500;     // the autosave writes "Cards.dat" within a second or two
const kViewports = [{width: 1280, height: 720}, {width: 1920, height: 1080}];
const kReloadDelaysMs = [0, 100, 400, 900];  // from a purchase seen to the reload
const kDeadEyeCards = [1, 2, 3, 4, 5, 6];    // CardIds, the Dead Eye list's one row left to right
// Names the save code may leave, written before "Start over" (and stored).
const kLeftoverFiles = ['Cards.dat.tmp', 'Cards.dat.bad', 'Cards.dat.bad2', 'Cards.dat.bad9'];
const kStoreRetryWaitMs = 6000;   // a refused store is offered again every 2 s: the line goes within this

// The page sees a storage the browser refuses, by a stand-in run before
// its own scripts: the case's name, what the browser does, and the reason
// the line must give.
const kRefusals = [
  {name: 'a site blocked from storage', how: 'open-throws', problem: 'the browser blocks storage for this page'},
  {name: 'a database the browser will not open', how: 'open-fails', problem: 'the browser refuses to store them'},
  {name: 'every store aborted, the disk full', how: 'stores-abort', problem: 'the browser\'s storage for this page is full'},
];

// [SECTION] Steps

// Runs `act`, which reloads the page (a click that stores and reloads),
// and waits for the new document's first frames.
async function reloadedBy(page, act, say) {
  await page.evaluate(() => { window.beforeReload = true; });
  const asked = await act();
  for (let tries = 0; ; ++tries) {
    let reloaded = false;
    try { reloaded = await page.evaluate(() => !window.beforeReload && !!window.abilityCards); } catch (e) { /* loading */ }
    if (reloaded) break;
    assert.ok(tries < 200, `${say}: the page did not reload`);
    await sleep(50);
  }
  if (page.listenForErrors) await page.listenForErrors();
  await afterLoad(page, say);
  return asked;
}

// Opens the vendor's menu and the Dead Eye list. G is pressed again until the
// menu opens: the vendor is targeted only once she stands in the world.
async function openDeadEyeList(page, say) {
  for (let tries = 0; (await state(page)).page !== 'ABILITY LOADOUT'; ++tries) {
    assert.ok(tries < 20, `${say}: G never opened the menu`);
    await pressKeys(page, ['g']);
  }
  await pressKeys(page, ['Enter']);
  await waitForState(page, `${say}: the Dead Eye list`, (s) => s.page === 'DEAD EYE ABILITIES');
}

// Buys the first Dead Eye card not owned yet on the open list; returns the
// card, its price and the state after the purchase.
async function buyDeadEyeCard(page, say) {
  const before = await state(page);
  const column = kDeadEyeCards.findIndex((id) => before.tiers[id] === 0);
  assert.ok(column >= 0, `${say}: a Dead Eye card left to buy`);
  const card = kDeadEyeCards[column];
  await pressKeys(page, Array(column).fill('ArrowRight').concat(['Enter']));
  const after = await waitForState(page, `${say}: card ${card} bought`, (s) => s.tiers[card] === 1);
  const price = before.money - after.money;
  assert.ok(price > 0, `${say}: card ${card} was charged`);
  return {card, price, after};
}

// Back to no menu from any page (the lists' Back waits a second).
async function closeMenu(page, say) {
  for (let tries = 0; (await state(page)).page !== ''; ++tries) {
    assert.ok(tries < 6, `${say}: the menu never closed`);
    await waitOutBackGuard(page, `${say}: a second before Back`);
    await pressKeys(page, ['Escape']);
  }
}

// Keys pressed so far left the page where it was: not scrolled, the focus
// still on the picture (the stage takes the keys while it has the focus).
async function assertPageStill(page, say) {
  const where = await page.evaluate(() => ({
    scroll: [window.scrollX, window.scrollY],
    focus: document.activeElement ? document.activeElement.tagName : '',
  }));
  assert.deepEqual(where.scroll, [0, 0], `${say}: the page scrolled`);
  assert.equal(where.focus, 'CANVAS', `${say}: the focus moved to ${where.focus}`);
}

// The canvas (16:9), the events and the buttons are in the window, and the
// side panel needs no scrolling; the canvas's box.
async function assertAllInWindow(page, viewport, say) {
  const layout = await page.evaluate(() => {
    const box = (selector) => {
      const r = document.querySelector(selector).getBoundingClientRect();
      return {width: r.width, height: r.height, right: r.right, bottom: r.bottom};
    };
    const aside = document.querySelector('aside');
    return {canvas: box('#screen'), window: [window.innerWidth, window.innerHeight],
            shown: ['#events', '#storage', '#download', '#open', '#start-over'].map((selector) => ({selector, ...box(selector)})),
            asideScrolls: aside.scrollHeight > aside.clientHeight};
  });
  const {canvas} = layout;
  const size = `${viewport.width}x${viewport.height}`;
  assert.deepEqual(layout.window, [viewport.width, viewport.height], `${say}: the window is ${size}`);
  assert.ok(Math.abs(canvas.width / canvas.height - 16 / 9) < 0.01, `${say}: the canvas is 16:9 (${canvas.width}x${canvas.height})`);
  assert.ok(canvas.right <= viewport.width && canvas.bottom <= viewport.height, `${say}: the canvas fits the window`);
  for (const shown of layout.shown) {
    assert.ok(shown.bottom <= viewport.height && shown.right <= viewport.width,
              `${say}: ${shown.selector} is in the window at ${size} (bottom ${shown.bottom})`);
  }
  assert.equal(layout.asideScrolls, false, `${say}: the side panel needs no scrolling at ${size}`);
  return canvas;
}

// [SECTION] The test

async function playThePage(browser, pageUrl, outDir, downloads) {
  // 1. The road.
  const page = await openPage(browser, pageUrl, kViewports[0]);
  let s = await waitForState(page, 'the first frames', (s) => s.frame >= 10);
  assert.equal(s.active, true, 'the only tab plays');
  assert.equal(s.storage, 'ok', 'the browser stores');
  assert.equal(s.page, '', 'no menu at the start');
  assert.equal(s.money, kStartMoney, 'a first visit starts with $2,000');
  assert.equal(s.tiers.length, 40);
  assert.deepEqual(s.loadout, [0, 0, 0, 0]);
  assert.ok(s.tiers.every((tier) => tier === 0), 'a first visit owns no card');
  assert.equal(await page.evaluate(() => document.getElementById('storage').hidden), true, 'no storage line');

  await playRoad(page, (done) => console.log(`ok  ${done}`));
  await assertPageStill(page, 'after the road');

  // The weapon wheel: the plug-in draws its overlay while W is held, and
  // nothing once it is let go.
  await page.keyDown('w');
  await waitForState(page, 'the wheel overlay while W is held', (s) => s.draws > 0);
  await assertPageStill(page, 'with W held');
  await page.keyUp('w');
  await waitForState(page, 'no overlay once W is let go', (s) => s.draws === 0);
  console.log('ok  the weapon wheel overlay shows while W is held');

  // The autosave writes "Cards.dat" (and the page stores it in IndexedDB).
  await sleep(kAutosaveWaitMs);
  const before = await state(page);

  // 2. A reload keeps the collection.
  await page.reload();
  s = await afterLoad(page, 'the reloaded page');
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
  const panelText = await page.evaluate(() => document.querySelector('[data-field="takenMultiplier"]').textContent);
  assert.equal(panelText, s.world.takenMultiplier.toFixed(2), 'the panel shows the multiplier');
  console.log(`ok  a hit: taken multiplier ${s.world.takenMultiplier}, health ${health} -> ${s.world.health}`);
  const logLines = await page.evaluate(() => Array.from(document.querySelectorAll('#log li'), (item) => item.textContent));
  const logLine = logLines.find((line) => line.startsWith('Hit taken')) || logLines.join(' | ');
  assert.match(logLine, /^Hit taken: health 100 \u2192 \d+(\.\d)? \(damage taken \u00d7\d\.\d\d\)$/, 'the log shows the hit');
  console.log(`ok  the log: "${logLine}"`);

  // 4. Screenshots with the loadout open, at both sizes; the events and the
  // buttons in the window.
  await pressKeys(page, ['g']);
  await waitForState(page, 'the loadout for the screenshots', (s) => s.page === 'ABILITY LOADOUT');
  for (const viewport of kViewports) {
    await page.setViewport(viewport);
    await sleep(400);  // a few frames at the new size
    const file = path.join(outDir, `page-${viewport.width}x${viewport.height}.png`);
    await page.screenshot(file);
    const canvas = await assertAllInWindow(page, viewport, 'the page');
    console.log(`ok  screenshot ${file} (canvas ${Math.round(canvas.width)}x${Math.round(canvas.height)}); ` +
                'the events and the buttons are in the window');
  }
  await page.setViewport(kViewports[0]);

  // 5. "Start over", once the page has asked, with files the save code may
  // leave in the folder: stored as earlier versions of the page stored
  // files (Emscripten's IDBFS: the database "/game", its store "FILE_DATA",
  // a file's path as its key), then loaded with the folder.
  await page.evaluate((names) => new Promise((resolve, reject) => {
    const opening = indexedDB.open('/game');
    opening.onerror = () => reject(opening.error);
    opening.onsuccess = () => {
      const transaction = opening.result.transaction(['FILE_DATA'], 'readwrite');
      names.forEach((name) => transaction.objectStore('FILE_DATA').put(
          {timestamp: new Date(), mode: 0o100644, contents: new Uint8Array([1, 2, 3])}, '/game/' + name));
      transaction.oncomplete = () => { opening.result.close(); resolve(); };
      transaction.onabort = () => reject(transaction.error);
    };
  }), kLeftoverFiles);
  await page.reload();
  await afterLoad(page, 'the page with files left over');
  const loaded = await gameFiles(page);
  assert.ok(kLeftoverFiles.every((name) => loaded.includes(name)), `the stored files came back (${loaded})`);
  const asked = await reloadedBy(page, () => page.acceptingDialogs(() => page.clickElement('#start-over')),
                                 'the page after "Start over"');
  assert.equal(asked.length, 1, '"Start over" asked once');
  s = await afterLoad(page, 'the page after "Start over"');
  assert.ok(s.tiers.every((tier) => tier === 0), '"Start over" emptied the collection');
  assert.deepEqual(s.loadout, [0, 0, 0, 0]);
  assert.equal(s.money, kStartMoney, '"Start over" gave the first money back');
  const left = (await gameFiles(page)).filter((name) => name !== 'Cards.dat' && name !== 'Money.txt');
  assert.deepEqual(left, [], '"Start over" removed every file the save code may leave');
  console.log('ok  "Start over" emptied the collection and the folder');

  // 6. Reloads soon after a purchase: the card and its price, or neither.
  for (const delayMs of kReloadDelaysMs) {
    const say = `a reload ${delayMs} ms after a purchase`;
    await openDeadEyeList(page, say);
    const before = await state(page);
    const {card, price} = await buyDeadEyeCard(page, say);
    await sleep(delayMs);
    await page.reload();
    s = await afterLoad(page, `${say}: the reloaded page`);
    const kept = s.tiers[card] === 1;
    assert.deepEqual(s.tiers.map((tier, id) => (id === card ? 0 : tier)), before.tiers.map((tier, id) => (id === card ? 0 : tier)),
                     `${say}: the other cards stayed`);
    assert.equal(s.money, kept ? before.money - price : before.money,
                 `${say}: card ${card} ${kept ? 'kept' : 'gone'}, so its price must be ${kept ? 'paid' : 'back'}`);
    console.log(`ok  ${say}: card ${card} ${kept ? 'and its price kept' : 'and its price both gone'}, $${s.money / 100}`);
  }

  await clickEveryPrompt(page);
  await useTheEventButtons(browser, page);
  await deadEyeTwice(page);
  await playWithAPad(page);
  // Before the files: headless Firefox gives the keyboard to its downloads
  // for good once a file is downloaded, and a focused button then takes no Enter.
  const startOver = (p) => reloadedBy(p, () => p.acceptingDialogs(() => p.clickElement('#start-over')),
                                      'the page started over');
  await playWithEveryInput(browser, page, outDir, {startOver, afterLoad, skip});
  await cardsOutAndIn(page, downloads, outDir);
  await playOnAPhone(browser, page, outDir);

  // Last but one, as it leaves this tab stopped: two tabs, one plays.
  await page.reload();
  await afterLoad(page, 'the page reloaded for two tabs');
  await playInTwoTabs(browser, pageUrl, page, outDir);

  assert.deepEqual(page.problems, [], 'the page raised errors');
  assert.deepEqual(await resourcesLoaded(page), [], 'the page loaded something besides itself');
  await page.close();

  // In a profile of its own (the folder above holds every copy it could):
  // room to watch, and the picture's texts zoomed in.
  const context = await browser.newContext();
  try {
    await roomToWatch(context, pageUrl, outDir);
    await pictureTextsAtZoom(browser, context, pageUrl);
  } finally {
    await context.close();
  }

  // Last, in pages of their own: storage the browser refuses, and two tabs
  // of the page from a web server.
  for (const refusal of kRefusals) await playWithStorageRefused(browser, pageUrl, refusal, outDir);
  await takeOverFromAServer(browser, new URL(pageUrl));
  await playInAPrivateWindow(browser, pageUrl);
  console.log(`browser test passed in ${browser.engine}`);
}

// [SECTION] Two tabs

// Records in the page every state() that says the tab plays, until
// takenOver() reads them: no tab may say so before its session runs on
// the stored collection.
function watchPlaying() {
  window.playingSeen = [];
  const look = () => {
    const s = window.abilityCards.state();
    if (s.active) window.playingSeen.push({tiers: s.tiers.join(' '), money: s.money});
    if (window.playingSeen.length < 50) setTimeout(look, 1);
  };
  look();
}

// "Play here" in `to` while `from` plays: the lock is let go, not taken by
// force; `to` plays, and never said so with another collection than the one
// it plays with; `from` stopped and runs no frames. The state `to` plays with.
async function takeOverIn(to, from, say) {
  await to.bringToFront();
  await to.evaluate(watchPlaying);
  const took = await to.evaluate(() => window.abilityCards.takeOver());
  const [taking, left] = [await state(to), await state(from)];
  assert.equal(took.forced, false, `${say}: the playing tab let go (the lock was not taken by force)`);
  assert.equal(taking.active, true, `${say}: the tab plays`);
  assert.equal(left.active, false, `${say}: the other tab stopped`);
  const seen = await to.evaluate(() => window.playingSeen);
  assert.ok(seen.every((one) => one.tiers === taking.tiers.join(' ') && one.money === taking.money),
            `${say}: while taking over, the tab said it played with another collection: ${JSON.stringify(seen[0])}`);
  await from.bringToFront();
  await pressKeys(from, ['Escape']);
  await to.bringToFront();
  await sleep(200);
  assert.equal((await state(from)).frame, left.frame, `${say}: the tab taken over runs no frames`);
  console.log(`ok  ${say}: it plays after ${Math.round(took.ms)} ms (the lock after ${Math.round(took.lockMs)}), ` +
              `owned ${owned(taking)}, $${taking.money / 100}; the other tab stopped`);
  return taking;
}

async function playInTwoTabs(browser, pageUrl, first, outDir) {
  const start = await state(first);
  assert.equal(start.active, true, 'the open tab plays');
  const second = await openPage(browser, pageUrl, kViewports[0]);
  let s = await state(second);
  assert.equal(s.active, false, 'a second tab does not play while the first does');
  assert.equal(await second.evaluate(() => document.getElementById('elsewhere').hidden), false, 'the second tab says so');
  const file = path.join(outDir, 'page-elsewhere-1280x720.png');
  await second.screenshot(file);
  console.log(`ok  a second tab shows that the page plays in another (${file})`);

  // Keys in the tab that does not play reach no game.
  await pressKeys(second, ['g', 'Enter', 'ArrowRight', 'Enter']);
  s = await state(second);
  assert.equal(s.frame, undefined, 'the second tab ran no frame');
  assert.equal((await state(first)).page, '', 'the keys of the second tab did not reach the first');
  console.log('ok  the tab that does not play ignores the keys');

  // A purchase, "Play here" at once, a purchase, "Play here" back, a purchase.
  const bought = new Map();  // CardId -> price
  const buyIn = async (page, say) => {
    await page.bringToFront();
    await openDeadEyeList(page, say);
    const {card, price, after} = await buyDeadEyeCard(page, say);
    bought.set(card, price);
    console.log(`ok  ${say}: card ${card} for $${price / 100}, $${after.money / 100} left`);
    return after;
  };
  const takeOver = takeOverIn;
  let held = await buyIn(first, 'a purchase in the first tab');
  s = await takeOver(second, first, '"Play here" in the second tab');
  assert.deepEqual(s.tiers, held.tiers, 'the second tab holds the first tab\'s purchase');
  assert.equal(s.money, held.money, 'and its price was paid');
  held = await buyIn(second, 'a purchase in the second tab');
  s = await takeOver(first, second, '"Play here" back in the first tab');
  assert.deepEqual(s.tiers, held.tiers, 'the first tab reads what the second bought');
  assert.equal(s.money, held.money);
  held = await buyIn(first, 'another purchase in the first tab');

  // A fresh tab holds every card whose price was paid. Its messages reach
  // no other tab (as between two windows from the disk in WebKit): the
  // playing tab sees it wait in the lock's queue.
  const fresh = await openPage(browser, pageUrl, kViewports[0], () => { delete window.BroadcastChannel; });
  s = await takeOver(fresh, first, '"Play here" in a fresh tab that sends no message');
  let paid = 0;
  for (const [card, price] of bought) {
    assert.equal(s.tiers[card], 1, `the fresh tab holds card ${card}`);
    paid += price;
  }
  assert.equal(s.money, start.money - paid, 'the fresh tab\'s money paid for exactly those cards');
  console.log(`ok  a fresh tab holds every card bought in either tab: owned ${owned(s)}, $${s.money / 100}`);
  for (const page of [second, fresh]) assert.deepEqual(page.problems, [], 'the other tabs raised errors');
  for (const page of [second, fresh]) await page.close();
}

// The page from a web server on the loopback address (another origin, where
// WebKit carries BroadcastChannel messages between windows): a purchase,
// and "Play here" in a second tab right after it.
async function takeOverFromAServer(browser, pageFile) {
  const server = http.createServer((request, response) => {
    response.writeHead(200, {'content-type': 'text/html; charset=utf-8'});
    response.end(fs.readFileSync(pageFile));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  try {
    const pageUrl = `http://127.0.0.1:${server.address().port}/index.html`;
    const first = await openPage(browser, pageUrl, kViewports[0]);
    await afterLoad(first, 'the page from a server');
    await openDeadEyeList(first, 'from a server');
    const {after} = await buyDeadEyeCard(first, 'from a server');
    const second = await openPage(browser, pageUrl, kViewports[0]);
    const s = await takeOverIn(second, first, '"Play here" in a second tab of the page from a server');
    assert.deepEqual(s.tiers, after.tiers, 'the second tab holds the card bought in the first');
    assert.equal(s.money, after.money, 'and its price was paid once');
    for (const page of [first, second]) assert.deepEqual(page.problems, [], 'the page from a server raised errors');
    for (const page of [first, second]) await page.close();
  } finally {
    server.close();
  }
}

// [SECTION] Storage refused

// Run before the page's own scripts: the browser's IndexedDB refuses as
// `how` says. 'stores-abort' aborts every write transaction as a full disk
// does, while window.refuseStores is true.
function refuseStorage(how) {
  const open = IDBFactory.prototype.open;
  if (how === 'open-throws') {
    IDBFactory.prototype.open = function () {
      throw new DOMException('The operation is insecure.', 'SecurityError');
    };
  } else if (how === 'open-fails') {
    IDBFactory.prototype.open = function () {
      const request = {result: undefined, error: new DOMException('The database could not be opened.', 'UnknownError')};
      setTimeout(() => { if (request.onerror) request.onerror({target: request, preventDefault() {}}); }, 0);
      return request;
    };
  } else if (how === 'stores-abort') {
    window.refuseStores = true;
    const transaction = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function (stores, mode) {
      const made = transaction.apply(this, arguments);
      if (mode === 'readwrite' && window.refuseStores) {
        // After the page's requests, as the browser aborts a store it has no room for.
        Promise.resolve().then(() => {
          Object.defineProperty(made, 'error', {value: new DOMException('The quota has been exceeded.', 'QuotaExceededError')});
          made.abort();
        });
      }
      return made;
    };
  }
  return open;
}

// Firefox for real: a private window, IndexedDB off there.
async function playInAPrivateWindow(browser, pageUrl) {
  const say = 'a private window with storage off';
  if (browser.limits.privateStorage) { skip(browser, say, 'privateStorage'); return; }
  const privateBrowser = await launchBrowser(browser.engine, {firefoxPrefs: kFirefoxPrivatePrefs});
  try {
    const page = await openPage(privateBrowser, pageUrl, kViewports[0]);
    const s = await waitForState(page, `${say}: state() tells`, (s) => s.frame >= 10 && s.storage === 'failed');
    const line = await storageLine(page);
    assert.equal(line.hidden, false, `${say}: the storage line shows`);
    assert.ok(line.text.startsWith('Cards.dat: cards are not being saved ('), `${say}: the line: "${line.text}"`);
    assert.equal(s.active, true, `${say}: the page plays on`);
    console.log(`ok  ${say}: the page plays and says "${line.text}"`);
  } finally {
    await privateBrowser.close();
  }
}

async function storageLine(page) {
  return page.evaluate(() => ({hidden: document.getElementById('storage').hidden,
                               text: document.getElementById('storage').textContent}));
}

async function playWithStorageRefused(browser, pageUrl, refusal, outDir) {
  const say = `storage refused (${refusal.name})`;
  const page = await openPage(browser, pageUrl, kViewports[0], refuseStorage, refusal.how);
  let s = await afterLoad(page, say);
  assert.equal(s.active, true, `${say}: the page plays on`);
  await openDeadEyeList(page, say);
  const {card} = await buyDeadEyeCard(page, say);
  s = await waitForState(page, `${say}: state() tells`, (s) => s.storage === 'failed');
  let line = await storageLine(page);
  assert.equal(line.hidden, false, `${say}: the storage line shows`);
  assert.ok(line.text.startsWith('Cards.dat: cards are not being saved (' + refusal.problem + ')'),
            `${say}: the line says why: "${line.text}"`);
  assert.match(line.text, /Download Cards\.dat to keep them/, `${say}: the line says what to do`);
  await closeMenu(page, say);
  const file = path.join(outDir, `page-storage-${refusal.how}-1280x720.png`);
  await page.screenshot(file);
  await assertAllInWindow(page, kViewports[0], `${say}: with the line`);
  console.log(`ok  ${say}: the page says "${line.text}" (${file})`);
  // Its download holds the card the browser would not store.
  assert.equal(await page.evaluate(() => window.abilityCards.exportCards()), saveText(s), `${say}: the download holds the card`);

  if (refusal.how === 'open-fails') {
    // "Start over" cannot be stored: it starts over in the page, not by a
    // reload that would bring back what the browser kept.
    await page.evaluate(() => { window.beforeReload = true; });
    assert.equal((await page.acceptingDialogs(() => page.clickElement('#start-over'))).length, 1, `${say}: asked once`);
    s = await waitForState(page, `${say}: started over`, (s) => s.frame >= 2 && s.tiers.every((tier) => !tier));
    assert.equal(s.money, kStartMoney, `${say}: "Start over" gave the first money back`);
    assert.equal(await page.evaluate(() => window.beforeReload), true, `${say}: the page did not reload`);
    assert.equal((await storageLine(page)).hidden, false, `${say}: the line stays`);
    console.log(`ok  ${say}: "Start over" starts over in the page, and the line stays`);
  }
  if (refusal.how === 'stores-abort') {
    await page.evaluate(() => { window.refuseStores = false; });
    s = await waitForState(page, `${say}: a store taken again`, (s) => s.storage === 'ok');
    line = await storageLine(page);
    assert.equal(line.hidden, true, `${say}: the line goes once a store is taken`);
    await page.reload();
    s = await afterLoad(page, `${say}: reloaded`);
    assert.equal(s.tiers[card], 1, `${say}: the card bought while stores failed was stored once they worked`);
    console.log(`ok  ${say}: once the browser stores again the line goes, and a reload keeps card ${card}`);
  }
  assert.deepEqual(page.problems, [], `${say}: the page raised errors`);
  await page.close();
}

// [SECTION] Cards.dat out and in

async function cardsOutAndIn(page, downloads, outDir) {
  await sleep(kAutosaveWaitMs);
  let s = await state(page);
  const text = saveText(s);
  assert.equal(await page.evaluate(() => window.abilityCards.exportCards()), text,
               'exportCards() gives the plug-in\'s text of the collection');
  await page.clickElement('#download');
  const bytes = await downloaded(downloads, 'Cards.dat');
  assert.equal(bytes.toString('latin1'), text, '"Download Cards.dat" saves it byte for byte');
  console.log(`ok  "Download Cards.dat" saves the collection as the plug-in writes it (${bytes.length} bytes)`);

  await filesAPlayerCanTrust(page, downloads, outDir, text);
}

// [SECTION] Mouse, gamepad, phone

async function promptsShown(page) { return page.evaluate(() => window.abilityCards.prompts()); }

// A click on each prompt presses its control, as its key does.
async function clickEveryPrompt(page) {
  let prompts = await promptsShown(page);
  const vendor = prompts.find((p) => p.control === 'INPUT_SHOP_SELL');
  assert.ok(vendor, 'the vendor prompt is shown');
  await page.evaluate(() => window.abilityCards.pressed());
  await page.click(vendor.x, vendor.y);
  await waitForState(page, 'a click on "Ability Cards" opens the loadout', (s) => s.page === 'ABILITY LOADOUT');
  prompts = await promptsShown(page);
  assert.ok(prompts.length >= 2, 'the loadout shows its prompts');
  for (const prompt of prompts) {
    await page.evaluate(() => window.abilityCards.pressed());
    await page.click(prompt.x, prompt.y);
    assert.deepEqual(await page.evaluate(() => window.abilityCards.pressed()), [prompt.control],
                     `a click on the prompt of ${prompt.control} presses it`);
    await sleep(300);
    const s = await state(page);
    if (s.page === '') await pressKeys(page, ['g']);
    else if (s.page !== 'ABILITY LOADOUT') {
      await waitOutBackGuard(page, 'a second before Back');
      await pressKeys(page, ['Escape']);
    }
    await waitForState(page, 'back on the loadout', (s) => s.page === 'ABILITY LOADOUT');
  }
  console.log(`ok  a click on each prompt presses its control (${prompts.map((p) => p.control).join(', ')})`);
  await pressKeys(page, ['Escape']);
  await waitForState(page, 'the menu closed', (s) => s.page === '');
}

// A click and a tap on an event button act once each, and leave the keys
// to the game.
async function useTheEventButtons(browser, page) {
  const button = '#events button[data-event="mount"]';
  let s = await state(page);
  const mounted = s.world.mounted;
  await page.clickElement(button);
  s = await waitForState(page, 'a click on "Mount" mounts', (s) => s.world.mounted !== mounted);
  await sleep(300);
  assert.equal((await state(page)).world.mounted, !mounted, 'a click acts once');
  await assertPageStill(page, 'after a click on an event button');
  if (browser.limits.touch) {
    skip(browser, 'a tap on an event button', 'touch');
  } else {
    // (Chromium reloads the page to emulate touch.)
    await page.setViewport({...kViewports[0], touch: true});
    const before = (await afterLoad(page, 'the page on a touch screen')).world.mounted;
    await page.tapElement(button);
    s = await waitForState(page, 'a tap on "Mount" switches it', (s) => s.world.mounted !== before);
    await sleep(300);
    assert.equal((await state(page)).world.mounted, !before, 'a tap acts once');
    await page.setViewport(kViewports[0]);
    await afterLoad(page, 'the page without touch again');
  }
  console.log(`ok  ${browser.limits.touch ? 'a click on an event button acts' : 'a click and a tap on an event button act'} once each`);
}

// A gamepad of the standard mapping, read through navigator.getGamepads.
async function playWithAPad(page) {
  await page.evaluate(() => {
    const buttons = Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}));
    window.testPad = {id: 'test pad', index: 0, connected: true, mapping: 'standard', axes: [0, 0, 0, 0], buttons};
    navigator.getGamepads = () => [window.testPad, null, null, null];
  });
  const press = async (button) => {
    await page.evaluate((b) => { window.testPad.buttons[b].pressed = true; }, button);
    await sleep(120);
    await page.evaluate((b) => { window.testPad.buttons[b].pressed = false; }, button);
    await sleep(120);
  };
  const kA = 0, kY = 3, kRight = 15;
  await press(kY);
  let s = await waitForState(page, 'Y at the vendor opens the loadout', (s) => s.page === 'ABILITY LOADOUT');
  assert.equal(s.padGlyphs, true, 'the prompt bar shows the pad buttons');
  await press(kA);
  await waitForState(page, 'A opens the Dead Eye list', (s) => s.page === 'DEAD EYE ABILITIES');
  await press(kRight);
  await press(kA);
  await waitForState(page, 'right and A buy "Focus Fire"', (s) => s.tiers[kFocusFire] === 1);
  await press(kA);
  await waitForState(page, 'A equips it', (s) => s.loadout[0] === kFocusFire);
  console.log('ok  a gamepad opens the menu, buys and equips, and the prompts show its buttons');
  await pressKeys(page, ['ArrowLeft']);
  await waitForState(page, 'a key brings the key glyphs back', (s) => s.padGlyphs === false);
  console.log('ok  a key press brings the key glyphs back');
  await closeMenu(page, 'after the pad');
}

// A phone, held upright: the header fits, no text is below 11 CSS px, the
// pad shows before any touch, and the menu opens and buys by taps on the
// prompts and the on-screen pad.
async function playOnAPhone(browser, page, outDir) {
  if (browser.limits.phone) { skip(browser, 'a phone', 'phone'); return; }
  const phone = {width: 412, height: 915, touch: true, deviceScaleFactor: 2};
  await page.setViewport(phone);
  if (browser.limits.touchScreen) {
    skip(browser, 'a touch screen as the browser reports it', 'touchScreen');
    await page.addScriptBeforePage(() => {
      Object.defineProperty(Navigator.prototype, 'maxTouchPoints', {get: () => 5});
    });
  }
  await page.reload();
  await afterLoad(page, 'the page on a phone');
  const layout = await page.evaluate(() => {
    const small = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const element = node.parentElement;
      if (!node.textContent.trim() || element.closest('script, [hidden]') || !element.getClientRects().length) continue;
      const size = parseFloat(getComputedStyle(element).fontSize);
      if (size < 11) small.push(`${size}px "${node.textContent.trim().slice(0, 30)}"`);
    }
    const status = document.getElementById('status'), header = document.querySelector('header');
    return {small, statusCut: status.scrollWidth > status.clientWidth + 1,
            headerWide: header.scrollWidth > window.innerWidth,
            touchPad: getComputedStyle(document.getElementById('touch-pad')).display};
  });
  assert.deepEqual(layout.small, [], 'no text below 11 CSS px');
  assert.equal(layout.statusCut, false, 'the status line is whole');
  assert.equal(layout.headerWide, false, 'the header fits');
  assert.notEqual(layout.touchPad, 'none', 'the on-screen pad shows on a touch screen before any touch');
  const tapPrompt = async (control) => {
    const prompt = (await promptsShown(page)).find((p) => p.control === control);
    assert.ok(prompt, `the prompt of ${control} is shown`);
    await page.tap(prompt.x, prompt.y);
    await sleep(200);
  };
  const before = await state(page);
  await tapPrompt('INPUT_SHOP_SELL');
  await waitForState(page, 'a tap on "Ability Cards" opens the loadout', (s) => s.page === 'ABILITY LOADOUT');
  await page.tapElement('#touch-pad .pad-right');
  await sleep(200);
  await tapPrompt('INPUT_FRONTEND_ACCEPT');
  await waitForState(page, 'a tap on Select opens the Recovery list', (s) => s.page === 'RECOVERY ABILITIES');
  await tapPrompt('INPUT_FRONTEND_ACCEPT');
  const s = await waitForState(page, 'a tap on the buy prompt buys the card', (s) => s.money < before.money);
  console.log(`ok  on a phone, the pad shows from the start, and taps open the menu and buy: $${before.money / 100} -> $${s.money / 100}`);
  const file = path.join(outDir, 'page-412x915.png');
  await page.screenshot(file, true);
  console.log(`ok  screenshot ${file}`);
  await closeMenu(page, 'on the phone');
  await page.setViewport(kViewports[0]);
}

const [engine, pagePath, outDir] = process.argv.slice(2);
if (!kEngineNames.includes(engine) || !pagePath || !outDir) {
  console.error(`usage: node page_test.js <${kEngineNames.join('|')}> <index.html> <output folder>`);
  process.exit(2);
}
fs.mkdirSync(outDir, {recursive: true});
const downloads = fs.mkdtempSync(path.join(os.tmpdir(), `abilitycards-downloads-${engine}-`));
runWithBrowser(engine, {downloads}, (browser) =>
  playThePage(browser, url.pathToFileURL(path.resolve(pagePath)).href, outDir, downloads)
      .finally(() => fs.rmSync(downloads, {recursive: true, force: true})));
