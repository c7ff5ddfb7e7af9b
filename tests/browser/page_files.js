// Steps of the browser test (page_test.js) for what the page's files, its
// side panel and its picture owe a player, in any of the three engines:
//   - Open Cards.dat... through the file chooser: the page says what the
//     plug-in reads of the file and asks in the page; every panel then shows
//     the collection opened; an empty file, a PNG and a text of another kind
//     are refused with why, and nothing changes; a damaged file is opened only
//     once the player has read how much of it is read and said yes;
//   - the kept-aside copies: listed (name, when, cards), downloaded,
//     restored (the cards held kept aside first) and deleted; ten opens in a
//     row all open (the oldest copy deleted first, once asked, when the names
//     run out);
//   - room: at 1366x657 and 1280x720, with two cards equipped and six
//     events, then with the log full, the log's last five lines are whole in
//     its box and in the window, every value of the world shows, and only
//     the log scrolls (once full, with its scrollbar);
//   - Dead Eye used twice in one page load (the world refills the meter);
//   - at 200 % zoom no text of the picture is smaller than at 100 %.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const {afterLoad, downloaded, gameFiles, openPage, owned, saveText, skip, sleep, state,
       waitForState} = require('./page_driver.js');
const {clickStrip, clickTwice} = require('./page_inputs.js');

// [SECTION] Constants

const kMomentToRecuperate = 1, kFocusFire = 2, kPaintItBlack = 3, kFoolMeOnce = 25;  // CardIds
// The cards of the ten collections opened in a row, one each: the Combat
// cards and two Defense cards (none of the Dead Eye or Recovery cards the
// later steps buy).
const kOpenedInARow = [7, 8, 9, 10, 11, 12, 13, 14, 26, 27];
const kTiers = 40, kSlots = 4;
const kQuestionWaitMs = 5000;     // the page asks within this
const kNoQuestionWaitMs = 500;    // a refused file: no question by then
const kKeptAsideName = /^Cards\.dat\.bad\d?$/;
// Long enough for Dead Eye at a full meter to run empty (20 a second) or refill by a fifth (5 a second).
const kDeadEyeWaitMs = 9000;
const kRoomViewports = [{width: 1366, height: 657}, {width: 1280, height: 720}];
const kLogLinesWhole = 5;
// The events that make the log's lines for the room step (six of them, each a line or more).
const kRoomEvents = ['hit', 'shoot', 'mount', 'horsehit', 'cover', 'sprint'];
// Then these in turn, this many times: the log is full, of long lines (a hit
// taken and the change Fool Me Once makes, a hit landed), and scrolls.
const kRoomMore = ['hit', 'shoot'];
const kRoomMoreCount = 16;
const kZoomViewports = [{width: 1366, height: 657}, {width: 1280, height: 720}, {width: 1920, height: 1080}];
const kZoom = 2;

// A collection's "Cards.dat": `cards` {CardId: tier}, then the loadout.
function collectionText(cards, loadout) {
  const tiers = Array(kTiers).fill(0);
  for (const [id, tier] of Object.entries(cards)) tiers[id] = tier;
  return saveText({tiers, loadout: loadout.concat(Array(kSlots).fill(0)).slice(0, kSlots)});
}

function valuesOf(text) { return text.trim().split(' ').map(Number); }

// [SECTION] Asking in the page

async function asking(page) { return page.evaluate(() => window.abilityCards.asking()); }

// The question the page shows, once it shows one.
async function question(page, say) {
  for (const deadline = Date.now() + kQuestionWaitMs; Date.now() < deadline; await sleep(50)) {
    const shown = await asking(page);
    if (shown) return shown;
  }
  assert.fail(`${say}: the page did not ask`);
}

// Clicks the question's yes or no; it goes.
async function answer(page, yes, say) {
  await page.clickElement(yes ? '#ask-yes' : '#ask-no');
  for (let tries = 0; await asking(page); ++tries) {
    assert.ok(tries < 50, `${say}: the question stayed`);
    await sleep(50);
  }
}

// "Open Cards.dat..." with `bytes` as the file chosen (through the file
// chooser, as a player does), written to `folder` as `name`.
async function chooseFile(page, folder, name, bytes) {
  const file = path.join(folder, name);
  fs.writeFileSync(file, bytes);
  await page.setFile('#open-file', file);
}

// As "Open Cards.dat..." with a file holding `text` (without the chooser):
// waits for the question and answers it (`yes`); the question and the result.
async function openAnswering(page, text, yes, say) {
  await page.evaluate((t) => {
    window.openedResult = null;
    window.abilityCards.openFile(t, 'Cards.dat').then((result) => { window.openedResult = result; });
  }, text);
  const asked = await question(page, say);
  await answer(page, yes, say);
  let result = null;
  for (let tries = 0; !(result = await page.evaluate(() => window.openedResult)); ++tries) {
    assert.ok(tries < 50, `${say}: no result`);
    await sleep(50);
  }
  return {asked, result};
}

async function fileNote(page) { return page.evaluate(() => document.getElementById('file-note').textContent); }

async function keptAsideNames(page) { return (await gameFiles(page)).filter((name) => kKeptAsideName.test(name)); }

// The panels once they show `cards` (names with numerals) equipped.
async function equippedShown(page, cards, say) {
  let shown = '';
  for (let tries = 0; tries < 50; ++tries, await sleep(50)) {
    shown = await page.evaluate(() => document.getElementById('equipped').textContent);
    if (cards.every((card) => shown.includes(card))) return shown;
  }
  assert.fail(`${say}: "Equipped cards" shows "${shown}", not ${cards.join(', ')}`);
}

// [SECTION] Files a player can trust

// Starts with the page playing the collection `text` (what Download saved).
async function filesAPlayerCanTrust(page, downloads, outDir, text) {
  // Another collection through the chooser: asked in the page, with what the
  // plug-in reads of it; then every panel shows it.
  const opened = collectionText({[kPaintItBlack]: 2, [kFoolMeOnce]: 1}, [kPaintItBlack, kFoolMeOnce]);
  const filesBefore = await gameFiles(page);
  await chooseFile(page, downloads, 'opened-Cards.dat', opened);
  let asked = await question(page, 'a collection opened');
  assert.match(asked.text, /reads all of it: 2 cards: Paint It Black II, Fool Me Once I; equipped: Paint It Black, Fool Me Once/,
               `the page says what is read: "${asked.text}"`);
  const keptAs = (asked.text.match(/kept aside as (Cards\.dat\.bad\d?)/) || [])[1];
  assert.ok(keptAs, `the page says where the cards held now go: "${asked.text}"`);
  await answer(page, true, 'a collection opened');
  let s = await waitForState(page, 'the opened file plays', (s) => s.tiers.concat(s.loadout).join(' ') === valuesOf(opened).join(' ') && s.frame >= 5);
  const panels = await equippedShown(page, ['Paint It Black II', 'Fool Me Once I'], 'after Open');
  assert.ok(!panels.includes('Focus Fire'), `"Equipped cards" shows no card from before: "${panels}"`);
  assert.deepEqual((await gameFiles(page)).filter((name) => !filesBefore.includes(name)), [keptAs], 'kept aside under one new name');
  assert.ok((await fileNote(page)).includes(keptAs), 'the note says where they were kept');
  assert.match(await page.evaluate(() => document.getElementById('kept-aside').textContent), /\(1\)/, '"Kept aside" counts it');
  console.log(`ok  "Open Cards.dat..." asked in the page what it reads, kept the cards aside as ${keptAs}; the panels show ${panels}`);

  // Files that hold no Cards.dat values: refused, with why; nothing changes.
  const refused = [
    {what: 'an empty file', bytes: Buffer.alloc(0), why: 'the file is empty'},
    {what: 'a PNG', bytes: fs.readFileSync(path.join(outDir, 'page-1280x720.png')), why: 'it is not text'},
    {what: 'a text of another kind', bytes: Buffer.from('name,price\nFocus Fire,50\n'), why: 'it holds no Cards.dat values'},
  ];
  const layout = () => page.evaluate(() => ['#what-happened', '#world', '#files', '#file-note'].map((selector) => {
    const r = document.querySelector(selector).getBoundingClientRect();
    return `${selector} ${Math.round(r.top)} ${Math.round(r.bottom)}`;
  }).concat(document.getElementById('file-note').scrollHeight > document.getElementById('file-note').clientHeight + 1
            ? ['the note is cut'] : []));
  for (const file of refused) {
    const before = await gameFiles(page);
    const boxes = await layout();
    s = await state(page);
    await chooseFile(page, downloads, 'refused-Cards.dat', file.bytes);
    await sleep(kNoQuestionWaitMs);
    assert.ok(!(await asking(page)), `${file.what}: no question`);
    const note = await fileNote(page);
    assert.ok(note.startsWith('Not opened: ') && note.includes(file.why), `${file.what}: the page says why: "${note}"`);
    assert.deepEqual(await gameFiles(page), before, `${file.what}: no file changed`);
    assert.deepEqual(await layout(), boxes, `${file.what}: the note moved nothing, and shows whole`);
    const after = await state(page);
    assert.deepEqual(after.tiers.concat(after.loadout), s.tiers.concat(s.loadout), `${file.what}: the collection stayed`);
    assert.ok(after.frame > s.frame, `${file.what}: the session plays on`);
    console.log(`ok  ${file.what} is refused: "${note}"`);
  }

  // A damaged file: the page says how much is read; no leaves it all as it
  // was, yes opens what is read (card 1 at tier I; tier II of card 0 is mended away).
  const damaged = '2 1 x';
  for (const yes of [false, true]) {
    const before = await gameFiles(page);
    s = await state(page);
    await chooseFile(page, downloads, 'damaged-Cards.dat', damaged);
    asked = await question(page, 'a damaged file');
    assert.match(asked.text, /damaged: the plug-in can read only part of it\. What it reads: 1 card: A Moment To Recuperate I\./,
                 `the page says how much is read: "${asked.text}"`);
    assert.equal(asked.yes, 'Open what can be read');
    if (!yes) await page.screenshot(path.join(outDir, 'page-open-damaged-1280x720.png'));
    if (yes) {
      await answer(page, true, 'a damaged file');
    } else {
      // Esc is no, and the game does not hear it.
      await page.evaluate(() => window.abilityCards.pressed());
      await page.press('Escape');
      for (let tries = 0; await asking(page); ++tries) {
        assert.ok(tries < 50, 'Esc did not answer the question');
        await sleep(50);
      }
      assert.deepEqual(await page.evaluate(() => window.abilityCards.pressed()), [], 'the game heard no key');
    }
    if (!yes) {
      await sleep(300);
      const after = await state(page);
      assert.deepEqual(after.tiers.concat(after.loadout), s.tiers.concat(s.loadout), 'no: the collection stayed');
      assert.deepEqual(await gameFiles(page), before, 'no: no file changed');
      console.log(`ok  a damaged file asks first: "${asked.text}"; Esc (no, unheard by the game) leaves everything as it was`);
    }
  }
  s = await waitForState(page, 'the damaged file read as far as it goes', (s) => s.frame >= 5 && s.tiers[kMomentToRecuperate] === 1);
  assert.equal(owned(s), `${kMomentToRecuperate}:1`, 'only card 1 at tier I');
  // The plug-in leaves the damaged file as it is until the player changes
  // something: only the collection held before is kept aside, by the page.
  for (let tries = 0; (await keptAsideNames(page)).length < 2; ++tries) {
    assert.ok(tries < 60, `the collection held before kept aside (${await gameFiles(page)})`);
    await sleep(50);
  }
  await sleep(1500);  // an autosave or more
  assert.equal((await keptAsideNames(page)).length, 2, 'the damaged file is not kept aside before a change');
  // A change (card 1 equipped, with the mouse: a download took Firefox's
  // keyboard): the plug-in keeps the damaged file aside, then saves.
  await clickStrip(page, 'INPUT_SHOP_SELL');
  await waitForState(page, 'after the damaged file: the menu', (s) => s.page === 'ABILITY LOADOUT');
  await clickTwice(page, 'slot', 0, 0, 'after the damaged file: the Dead Eye list', (s) => s.page === 'DEAD EYE ABILITIES');
  await clickTwice(page, 'card', 0, 0, 'after the damaged file: card 1 equipped', (s) => s.loadout[0] === kMomentToRecuperate);
  for (let tries = 0; (await keptAsideNames(page)).length < 3; ++tries) {
    assert.ok(tries < 60, `the damaged file kept aside at the first change (${await gameFiles(page)})`);
    await sleep(50);
  }
  await page.reload();
  s = await afterLoad(page, 'reloaded after the damaged file');
  assert.equal(owned(s), `${kMomentToRecuperate}:1`, 'the reload keeps what was read of it');
  assert.equal(s.loadout[0], kMomentToRecuperate, 'and the change');
  console.log(`ok  yes opens what the plug-in reads of it, left as it is until a change; the folder holds ${(await gameFiles(page)).join(', ')}`);

  // The list: every copy with when and what it holds; Download, Restore, Delete.
  await page.clickElement('#kept-aside');
  const rows = await keptAsideRows(page);
  const copies = await page.evaluate(() => window.abilityCards.keptAside());
  assert.deepEqual(rows.map((row) => row.name), copies.map((copy) => copy.name), 'the list shows every copy, oldest first');
  assert.deepEqual(rows.map((row) => row.name).sort(), (await keptAsideNames(page)).sort(), 'the list is the folder\'s copies');
  for (const row of rows) assert.match(row.text, /kept .*\d.* \u00b7 (no card|\d+ cards?: )/, `a row says when and what: "${row.text}"`);
  const damagedCopy = copies.find((copy) => !copy.clean);
  assert.ok(damagedCopy, 'the damaged file is listed as damaged');
  assert.match(rows.find((row) => row.name === damagedCopy.name).text, /1 card: A Moment To Recuperate I \(damaged: read in part\)/);
  await page.clickElement(`#kept-aside-rows li[data-name="${keptAs}"] button.download`);
  assert.equal((await downloaded(downloads, keptAs)).toString('latin1'), text, `Download saves ${keptAs} as it was kept`);
  console.log(`ok  "Kept aside" lists ${rows.map((row) => row.text).join(' | ')}; Download saves ${keptAs} byte for byte`);

  await page.clickElement(`#kept-aside-rows li[data-name="${keptAs}"] button.restore`);
  asked = await question(page, `Restore ${keptAs}`);
  assert.match(asked.text, /reads all of it/, `Restore says what it reads: "${asked.text}"`);
  const restoredKeptAs = (asked.text.match(/kept aside (?:already, )?as (Cards\.dat\.bad\d?)/) || [])[1];
  assert.ok(restoredKeptAs, `Restore keeps the cards held now aside first: "${asked.text}"`);
  await answer(page, true, `Restore ${keptAs}`);
  s = await waitForState(page, `${keptAs} restored`, (s) => s.frame >= 5 && s.tiers.concat(s.loadout).join(' ') === valuesOf(text).join(' '));
  const restoredCopy = (await page.evaluate(() => window.abilityCards.keptAside())).find((copy) => copy.name === restoredKeptAs);
  assert.deepEqual(restoredCopy.cards.map((card) => `${card.id}:${card.tier}`), [`${kMomentToRecuperate}:1`],
                   `the cards held before the restore are in ${restoredKeptAs}`);
  console.log(`ok  Restore plays ${keptAs} (owned ${owned(s)}), the cards held before kept aside as ${restoredKeptAs}`);

  await page.clickElement('#kept-aside');
  await keptAsideRows(page);
  await page.clickElement(`#kept-aside-rows li[data-name="${damagedCopy.name}"] button.delete`);
  asked = await question(page, `Delete ${damagedCopy.name}`);
  assert.match(asked.title, new RegExp(`^Delete ${damagedCopy.name.replace(/\./g, '\\.')}\\?$`));
  await answer(page, true, `Delete ${damagedCopy.name}`);
  assert.ok(!(await gameFiles(page)).includes(damagedCopy.name), `${damagedCopy.name} is gone from the folder`);
  assert.ok(!(await keptAsideRows(page)).some((row) => row.name === damagedCopy.name), 'and from the list');
  await page.clickElement('#kept-aside-close');
  console.log(`ok  Delete, once asked, removes ${damagedCopy.name}`);

  // Ten opens in a row, each another collection: every one opens; once the
  // names run out, the page says which oldest copy goes first.
  let deletedFirst = 0;
  for (const [open, card] of kOpenedInARow.entries()) {
    const say = `open ${open + 1} of ${kOpenedInARow.length} in a row`;
    const {asked: q, result} = await openAnswering(page, collectionText({[card]: 1}, []), true, say);
    assert.equal(result.ok, true, `${say}: opened (${JSON.stringify(result)}; asked "${q.text}")`);
    if (/is deleted first/.test(q.text)) ++deletedFirst;
    await waitForState(page, `${say}: it plays`, (s) => s.frame >= 2 && s.tiers[card] === 1);
    assert.ok((await keptAsideNames(page)).length <= 9, `${say}: no more copies than names`);
  }
  assert.ok(deletedFirst > 0, 'the names ran out, and the page said which copy goes first');
  console.log(`ok  ${kOpenedInARow.length} opens in a row all opened (${deletedFirst} of them deleted the oldest copy first, once asked)`);
}

// The rows of the kept-aside list once it shows: [{name, text}].
async function keptAsideRows(page) {
  for (let tries = 0; !(await page.evaluate(() => document.getElementById('kept-aside-list').open)); ++tries) {
    assert.ok(tries < 50, 'the list of copies did not open');
    await sleep(50);
  }
  return page.evaluate(() => Array.from(document.querySelectorAll('#kept-aside-rows li'),
                                        (row) => ({name: row.dataset.name, text: row.querySelector('p').textContent})));
}

// [SECTION] Room to watch

// The side panel's boxes at `viewport`: the log's first (newest) lines, the
// world's rows, and what scrolls.
async function sidePanelBoxes(page) {
  return page.evaluate((linesWhole) => {
    const box = (element) => {
      const r = element.getBoundingClientRect();
      return {top: r.top, bottom: r.bottom, left: r.left, right: r.right};
    };
    const inside = (inner, outer) => inner.top >= outer.top - 0.5 && inner.bottom <= outer.bottom + 0.5 &&
                                     inner.left >= outer.left - 0.5 && inner.right <= outer.right + 0.5;
    const window_ = {top: 0, left: 0, bottom: window.innerHeight, right: window.innerWidth};
    const log = document.getElementById('log').parentElement;
    // The log's box inside its border, where its lines are seen.
    const logBox = box(log), logSeen = {top: logBox.top + log.clientTop, left: logBox.left + log.clientLeft,
                                        bottom: logBox.top + log.clientTop + log.clientHeight,
                                        right: logBox.left + log.clientLeft + log.clientWidth};
    const lines = Array.from(document.querySelectorAll('#log li')).slice(0, linesWhole);
    const world = document.getElementById('world');
    const scrolling = Array.from(document.querySelectorAll('aside, aside *')).filter((element) => {
      const overflow = getComputedStyle(element).overflowY;
      return (overflow === 'auto' || overflow === 'scroll') && element.scrollHeight > element.clientHeight + 1;
    }).map((element) => element.id || element.tagName);
    return {
      logLines: document.querySelectorAll('#log li').length,
      linesNotWhole: lines.filter((line) => !inside(box(line), logSeen) || !inside(box(line), window_)).map((line) => line.textContent),
      rowsNotShown: Array.from(world.querySelectorAll('tr')).filter((row) => !inside(box(row), box(world)) || !inside(box(row), window_))
          .map((row) => row.textContent),
      scrolling,
    };
  }, kLogLinesWhole);
}

// `profile`: a browser, or a context of one (newContext).
async function roomToWatch(profile, pageUrl, outDir) {
  const page = await openPage(profile, pageUrl, kRoomViewports[0]);
  await afterLoad(page, 'the page for the room step');
  const two = collectionText({[kFocusFire]: 1, [kFoolMeOnce]: 2}, [kFocusFire, kFoolMeOnce]);
  assert.equal((await page.evaluate((t) => window.abilityCards.importCards(t), two)).ok, true);
  await waitForState(page, 'two cards equipped', (s) => s.frame >= 5 && s.loadout[0] === kFocusFire && s.loadout[1] === kFoolMeOnce);
  for (const event of kRoomEvents) {
    await page.evaluate((e) => window.abilityCards.event(e), event);
    await sleep(150);
  }
  await sleep(300);
  // Then with the log full (its twenty lines): it scrolls, with its scrollbar.
  for (const full of [false, true]) {
    if (full) {
      for (let i = 0; i < kRoomMoreCount; ++i) {
        await page.evaluate((e) => window.abilityCards.event(e), kRoomMore[i % kRoomMore.length]);
        await sleep(100);
      }
      await sleep(300);
    }
    for (const viewport of kRoomViewports) {
      const size = `${viewport.width}x${viewport.height}`;
      await page.setViewport(viewport);
      await sleep(400);
      const boxes = await sidePanelBoxes(page);
      assert.ok(boxes.logLines >= kRoomEvents.length, `${size}: the log has its lines (${boxes.logLines})`);
      assert.deepEqual(boxes.linesNotWhole, [], `${size}: the log's last ${kLogLinesWhole} lines are whole and in the window`);
      assert.deepEqual(boxes.rowsNotShown, [], `${size}: every value of the world shows`);
      assert.ok(boxes.scrolling.every((id) => id === 'what-happened'), `${size}: only the log scrolls (${boxes.scrolling})`);
      if (full) assert.deepEqual(boxes.scrolling, ['what-happened'], `${size}: the full log scrolls`);
      const file = path.join(outDir, `page-room-${full ? 'full-log-' : ''}${size}.png`);
      await page.screenshot(file);
      console.log(`ok  ${size}: the log's last ${kLogLinesWhole} of ${boxes.logLines} lines are whole, every value of the ` +
                  `world shows, ${boxes.scrolling.length ? 'only the log scrolls' : 'nothing scrolls'} (${file})`);
    }
  }
  assert.deepEqual(page.problems, [], 'the room step raised errors');
  await page.close();
}

// [SECTION] Dead Eye again and again

// Dead Eye until the meter is empty, then again once it has refilled.
async function deadEyeTwice(page) {
  let s = await state(page);
  if (s.world.deadEyeOn) await page.evaluate(() => window.abilityCards.event('deadeye'));
  await page.evaluate(() => window.abilityCards.event('deadeye'));
  s = await waitForState(page, 'Dead Eye on', (s) => s.world.deadEyeOn);
  s = await waitForState(page, 'Dead Eye runs the meter empty', (s) => !s.world.deadEyeOn, kDeadEyeWaitMs);
  const log = await page.evaluate(() => document.getElementById('log').textContent);
  assert.ok(log.includes('Dead Eye off: the meter is empty'), `Dead Eye ended on an empty meter: ${log}`);
  s = await waitForState(page, 'the meter refills while Dead Eye is off', (s) => s.world.deadEye >= 10, kDeadEyeWaitMs);
  await page.evaluate(() => window.abilityCards.event('deadeye'));
  const again = await waitForState(page, 'Dead Eye on again', (s) => s.world.deadEyeOn);
  await waitForState(page, 'the meter drains again', (s) => s.world.deadEye < again.world.deadEye);
  await page.evaluate(() => window.abilityCards.event('deadeye'));
  await waitForState(page, 'Dead Eye off', (s) => !s.world.deadEyeOn);
  console.log(`ok  Dead Eye ran the meter empty, it refilled to ${again.world.deadEye.toFixed(1)}, and Dead Eye went on again`);
}

// [SECTION] The picture's texts at 200 % zoom

// Run before the page's own scripts: records the height (device pixels) of
// every text painted on the page's canvas.
function recordTextHeights(setSize) {
  const fill = CanvasRenderingContext2D.prototype.fillText;
  window.textHeights = [];
  CanvasRenderingContext2D.prototype.fillText = function () {
    if (this.canvas.id === 'screen' && window.textHeights.length < 20000) {
      window.textHeights.push(Math.abs(this.getTransform().d) * setSize);
    }
    return fill.apply(this, arguments);
  };
}

// The smallest text of the picture (the world's and the loadout's) at `viewport` and `zoom`.
async function smallestText(profile, pageUrl, viewport, zoom) {
  const zoomed = {width: Math.round(viewport.width / zoom), height: Math.round(viewport.height / zoom), deviceScaleFactor: zoom};
  const page = await openPage(profile, pageUrl, zoomed, recordTextHeights, 64);
  await afterLoad(page, `the page at ${zoom * 100} %`);
  for (let tries = 0; (await state(page)).page !== 'ABILITY LOADOUT'; ++tries) {
    assert.ok(tries < 20, 'G never opened the menu');
    await page.press('g');
    await sleep(200);
  }
  await sleep(300);
  const measured = await page.evaluate(() => ({ratio: window.devicePixelRatio, smallest: Math.min(...window.textHeights)}));
  await page.close();
  assert.equal(measured.ratio, zoom, `the page is at ${zoom * 100} %`);
  return measured.smallest;
}

async function pictureTextsAtZoom(browser, profile, pageUrl) {
  if (browser.limits.zoom) { skip(browser, 'the picture at 200 % zoom', 'zoom'); return; }
  for (const viewport of kZoomViewports) {
    const size = `${viewport.width}x${viewport.height}`;
    const [plain, zoomed] = [await smallestText(profile, pageUrl, viewport, 1),
                             await smallestText(profile, pageUrl, viewport, kZoom)];
    assert.ok(zoomed >= plain - 0.01, `${size}: at ${kZoom * 100} % the smallest text of the picture is ${zoomed.toFixed(1)} ` +
                                      `device pixels, smaller than ${plain.toFixed(1)} at 100 %`);
    console.log(`ok  ${size}: the picture's smallest text is ${plain.toFixed(1)} device pixels at 100 %, ${zoomed.toFixed(1)} at ${kZoom * 100} %`);
  }
}

module.exports = {deadEyeTwice, filesAPlayerCanTrust, pictureTextsAtZoom, roomToWatch};
