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
//   4. screenshots at 1280x720 and 1920x1080 (for docs/browser.md), written to
//      the output folder;
//   5. "Start over" empties the collection, gives the first money back and
//      leaves no file the save code may write (the kept-aside names too);
//   6. a reload at once, and 100, 400 and 900 ms after a purchase keeps the
//      card and its price, or neither;
//   7. one tab plays: a second tab opened beside it shows so and ignores the
//      keys; purchases in each with a "Play here" between them; a tab that
//      was taken over runs no frames; a fresh tab holds every card whose
//      price was paid, and nothing else was charged.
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
const {kBackWaitMs, kStartMoney, kFocusFire, kFoolMeOnce, openPage, owned, playRoad, pressKeys, runWithBrowser, sleep,
       state, waitForState} = require('./page_driver.js');

// [SECTION] Constants

const kAutosaveWaitMs = 2500;     // the autosave writes "Cards.dat" within a second or two
const kViewports = [{width: 1280, height: 720}, {width: 1920, height: 1080}];
const kReloadDelaysMs = [0, 100, 400, 900];  // from a purchase seen to the reload
const kDeadEyeCards = [1, 2, 3, 4, 5, 6];    // CardIds, the Dead Eye list's one row left to right
// Names the save code may leave, written before "Start over" (and stored).
const kLeftoverFiles = ['Cards.dat.tmp', 'Cards.dat.bad', 'Cards.dat.bad2', 'Cards.dat.bad9'];

// [SECTION] Steps

// The page after a load: its first frames ran.
async function afterLoad(page, say) {
  await page.evaluate(() => window.abilityCards.ready);
  return waitForState(page, say, (s) => s.frame >= 10);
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

// The folder's files, as the plug-in has them in the page.
async function gameFiles(page) {
  return page.evaluate(() => window.abilityCards.files());
}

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
  const logLines = await page.$$eval('#log li', (items) => items.map((item) => item.textContent));
  const logLine = logLines.find((line) => line.startsWith('Hit taken')) || logLines.join(' | ');
  assert.match(logLine, /^Hit taken: health 100 \u2192 \d+(\.\d)? \(damage taken \u00d7\d\.\d\d\)$/, 'the log shows the hit');
  console.log(`ok  the log: "${logLine}"`);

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
  const asked = [];
  page.once('dialog', (dialog) => { asked.push(dialog.message()); dialog.accept(); });
  await Promise.all([page.waitForNavigation(), page.click('#start-over')]);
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
  await playWithAPad(page);
  await playOnAPhone(page, outDir);

  // Last, as it leaves this tab stopped: two tabs, one plays.
  await page.reload();
  await afterLoad(page, 'the page reloaded for two tabs');
  await playInTwoTabs(browser, pageUrl, page, outDir);

  assert.deepEqual(problems, [], 'the page raised errors or loaded something');
  console.log('browser test passed');
}

async function playInTwoTabs(browser, pageUrl, first, outDir) {
  const start = await state(first);
  assert.equal(start.active, true, 'the open tab plays');
  const {page: second, problems} = await openPage(browser, pageUrl, kViewports[0]);
  let s = await state(second);
  assert.equal(s.active, false, 'a second tab does not play while the first does');
  assert.equal(await second.$eval('#elsewhere', (note) => note.hidden), false, 'the second tab says so');
  const file = path.join(outDir, 'page-elsewhere-1280x720.png');
  await second.screenshot({path: file});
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
  const takeOver = async (to, from, say) => {
    await to.bringToFront();
    await to.evaluate(() => window.abilityCards.takeOver());
    const [taking, left] = [await state(to), await state(from)];
    assert.equal(taking.active, true, `${say}: the tab plays`);
    assert.equal(left.active, false, `${say}: the other tab stopped`);
    await from.bringToFront();
    await pressKeys(from, ['Escape']);
    await to.bringToFront();
    await sleep(200);
    assert.equal((await state(from)).frame, left.frame, `${say}: the tab taken over runs no frames`);
    console.log(`ok  ${say}: it plays, owned ${owned(taking)}, $${taking.money / 100}; the other tab stopped`);
    return taking;
  };
  let held = await buyIn(first, 'a purchase in the first tab');
  s = await takeOver(second, first, '"Play here" in the second tab');
  assert.deepEqual(s.tiers, held.tiers, 'the second tab holds the first tab\'s purchase');
  assert.equal(s.money, held.money, 'and its price was paid');
  held = await buyIn(second, 'a purchase in the second tab');
  s = await takeOver(first, second, '"Play here" back in the first tab');
  assert.deepEqual(s.tiers, held.tiers, 'the first tab reads what the second bought');
  assert.equal(s.money, held.money);
  held = await buyIn(first, 'another purchase in the first tab');

  // A fresh tab holds every card whose price was paid.
  const {page: fresh, problems: freshProblems} = await openPage(browser, pageUrl, kViewports[0]);
  s = await takeOver(fresh, first, '"Play here" in a fresh tab');
  let paid = 0;
  for (const [card, price] of bought) {
    assert.equal(s.tiers[card], 1, `the fresh tab holds card ${card}`);
    paid += price;
  }
  assert.equal(s.money, start.money - paid, 'the fresh tab\'s money paid for exactly those cards');
  console.log(`ok  a fresh tab holds every card bought in either tab: owned ${owned(s)}, $${s.money / 100}`);
  assert.deepEqual(problems.concat(freshProblems), [], 'the other tabs raised errors or loaded something');
  await Promise.all([second.close(), fresh.close()]);
}

// [SECTION] Mouse, gamepad, phone

async function promptsShown(page) { return page.evaluate(() => window.abilityCards.prompts()); }

// 6. A click on each prompt presses its control, as its key does.
async function clickEveryPrompt(page) {
  let prompts = await promptsShown(page);
  const vendor = prompts.find((p) => p.control === 'INPUT_SHOP_SELL');
  assert.ok(vendor, 'the vendor prompt is shown');
  await page.evaluate(() => window.abilityCards.pressed());
  await page.mouse.click(vendor.x, vendor.y);
  await waitForState(page, 'a click on "Ability Cards" opens the loadout', (s) => s.page === 'ABILITY LOADOUT');
  prompts = await promptsShown(page);
  assert.ok(prompts.length >= 2, 'the loadout shows its prompts');
  for (const prompt of prompts) {
    await page.evaluate(() => window.abilityCards.pressed());
    await page.mouse.click(prompt.x, prompt.y);
    assert.deepEqual(await page.evaluate(() => window.abilityCards.pressed()), [prompt.control],
                     `a click on the prompt of ${prompt.control} presses it`);
    await sleep(300);
    let s = await state(page);
    if (s.page === '') await pressKeys(page, ['g']);
    else if (s.page !== 'ABILITY LOADOUT') { await sleep(kBackWaitMs); await pressKeys(page, ['Escape']); }
    await waitForState(page, 'back on the loadout', (s) => s.page === 'ABILITY LOADOUT');
  }
  console.log(`ok  a click on each prompt presses its control (${prompts.map((p) => p.control).join(', ')})`);
  await pressKeys(page, ['Escape']);
  await waitForState(page, 'the menu closed', (s) => s.page === '');
}

// 7. A gamepad of the standard mapping, read through navigator.getGamepads.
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
  await sleep(kBackWaitMs);
  await pressKeys(page, ['Escape']);
  await waitForState(page, 'back on the loadout', (s) => s.page === 'ABILITY LOADOUT');
  await pressKeys(page, ['Escape']);
  await waitForState(page, 'the menu closed', (s) => s.page === '');
}

// 8. A phone, held upright: the header fits, no text is below 11 CSS px,
// and the menu opens and buys by taps on the prompts and the on-screen pad.
async function playOnAPhone(page, outDir) {
  const phone = {width: 412, height: 915, isMobile: true, hasTouch: true, deviceScaleFactor: 2};
  await page.setViewport(phone);
  await page.reload();
  await page.evaluate(() => window.abilityCards.ready);
  await waitForState(page, 'the page on a phone', (s) => s.frame >= 10);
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
  assert.notEqual(layout.touchPad, 'none', 'the on-screen pad shows on a touch screen');
  const tapPrompt = async (control) => {
    const prompt = (await promptsShown(page)).find((p) => p.control === control);
    assert.ok(prompt, `the prompt of ${control} is shown`);
    await page.touchscreen.tap(prompt.x, prompt.y);
    await sleep(200);
  };
  const before = await state(page);
  await tapPrompt('INPUT_SHOP_SELL');
  await waitForState(page, 'a tap on "Ability Cards" opens the loadout', (s) => s.page === 'ABILITY LOADOUT');
  await page.tap('#touch-pad .pad-right');
  await sleep(200);
  await tapPrompt('INPUT_FRONTEND_ACCEPT');
  await waitForState(page, 'a tap on Select opens the Recovery list', (s) => s.page === 'RECOVERY ABILITIES');
  await tapPrompt('INPUT_FRONTEND_ACCEPT');
  let s = await waitForState(page, 'a tap on the buy prompt buys the card', (s) => s.money < before.money);
  console.log(`ok  on a phone, taps open the menu and buy: $${before.money / 100} -> $${s.money / 100}`);
  const file = path.join(outDir, 'page-412x915.png');
  await page.screenshot({path: file, fullPage: true});
  console.log(`ok  screenshot ${file}`);
}

const [pagePath, outDir] = process.argv.slice(2);
if (!pagePath || !outDir) {
  console.error('usage: node page_test.js <index.html> <output folder>');
  process.exit(2);
}
fs.mkdirSync(outDir, {recursive: true});
runWithBrowser((browser) => playThePage(browser, url.pathToFileURL(path.resolve(pagePath)).href, outDir));
