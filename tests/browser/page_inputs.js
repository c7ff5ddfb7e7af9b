// The page for each input a player has, in the browser test (page_test.js):
//   1. the mouse only: clicks on the picture's slots, cards, tiers and tabs
//      and on the strip's buttons buy and equip a Dead Eye card and a
//      passive card of another tab, upgrade one to III, and hold the wheel;
//   2. the keyboard only: Tab reaches every button of the page and Enter and
//      Space press the one it is on (no game key then), a click on the
//      picture gives it the keys back, and a Russian or a Greek layout's
//      keys play (synthetic events with `code` set);
//   3. a phone (Chromium, 390x844, touch): every tap target 44 CSS px or
//      more, full screen keeps the strip and a way out, the events come
//      before any legend;
//   4. assistive tools: axe-core finds no serious or critical violation at
//      the start and with the menu open, the live region says a purchase,
//      the log is a live log.
// Each starts from a first visit's collection ("Start over").
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const {kFocusFire, kFoolMeOnce, kStartMoney, pressKeys, sleep, state, waitForState,
       waitOutBackGuard} = require('./page_driver.js');

// [SECTION] Constants

const kTapLeast = 44;               // CSS px: a finger's target, either way
const kPhone = {width: 390, height: 844, touch: true, deviceScaleFactor: 3};
const kAxeScript = require.resolve('axe-core/axe.min.js');
const kBadImpacts = ['serious', 'critical'];
// A key of another layout: what `key` it gives, on which physical key.
const kOtherLayouts = [
  {layout: 'Russian', key: '\u043f', code: 'KeyG'},  // п
  {layout: 'Greek', key: '\u03b3', code: 'KeyG'},    // γ
];

// [SECTION] Helpers

async function menu(page) { return page.evaluate(() => window.abilityCards.menu()); }

// Clicks the target of `kind` at (column, row) in the picture.
// (The page's textures load over its first frames: a target shows once they are.)
async function clickTarget(page, kind, column, row = 0) {
  const find = async () => (await menu(page)).targets.find((t) => t.kind === kind && t.column === column && t.row === row);
  await waitFor(page, `a ${kind} at ${column},${row} to click`, find);
  const target = await find();
  await page.click(target.x, target.y);
  return target;
}

// Clicks a target, waits for the selection to reach it, and clicks it again
// (once, on a target selected already).
async function clickTwice(page, kind, column, row, say, test) {
  const first = await clickTarget(page, kind, column, row);
  if (first.selected) return waitForState(page, say, test);  // the first click was the second
  await waitFor(page, `${say}: the selection moved there`, async () => {
    const target = (await menu(page)).targets.find((t) => t.kind === kind && t.column === column && t.row === row);
    return target && target.selected;
  });
  await clickTarget(page, kind, column, row);
  return waitForState(page, say, test);
}

async function waitFor(page, say, test) {
  for (const deadline = Date.now() + 5000; Date.now() < deadline; await sleep(40)) if (await test()) return;
  assert.fail(`${say}: not within 5 s (${JSON.stringify(await menu(page))})`);
}

// A click on the strip's button of `control`, once the strip has settled
// (a prompt the plug-in shows for a frame after a purchase moves the others).
async function clickStrip(page, control) {
  const selector = `#strip button[data-control="${control}"]:not([disabled])`;
  const shown = () => page.evaluate((s) => !!document.querySelector(s), selector);
  await waitFor(page, `the strip's ${control}`, shown);
  await sleep(300);
  await waitFor(page, `the strip's ${control}`, shown);
  await page.clickElement(selector);
}

async function backOnce(page, say, test) {
  await waitOutBackGuard(page, `${say}: a second before Back`);
  await clickStrip(page, 'INPUT_FRONTEND_CANCEL');
  return waitForState(page, say, test);
}

// [SECTION] 1. The mouse only

// The stage's buttons (the pad's, the strip's) too small for a finger, on any screen.
async function smallStageButtons(page) {
  return page.evaluate((least) => Array.from(document.querySelectorAll('#stage-controls button'))
      .map((b) => ({name: b.getAttribute('aria-label') || b.textContent.trim(), box: b.getBoundingClientRect()}))
      .filter((b) => b.box.width < least || b.box.height < least)
      .map((b) => `${b.name} ${Math.round(b.box.width)}x${Math.round(b.box.height)}`), kTapLeast);
}

async function playWithTheMouse(page) {
  await clickStrip(page, 'INPUT_SHOP_SELL');
  await waitForState(page, 'mouse: "Ability Cards" on the strip opens the loadout', (s) => s.page === 'ABILITY LOADOUT');
  await waitFor(page, 'the loadout\'s prompts on the strip',
                () => page.evaluate(() => document.querySelectorAll('#strip button').length >= 3));
  assert.deepEqual(await smallStageButtons(page), [], `mouse: the pad's and the strip's buttons are ${kTapLeast} px or more`);
  await clickTwice(page, 'slot', 0, 0, 'mouse: the Dead Eye slot clicked twice opens its list',
                   (s) => s.page === 'DEAD EYE ABILITIES');
  await clickTwice(page, 'card', 1, 0, 'mouse: "Focus Fire" clicked twice is bought', (s) => s.tiers[kFocusFire] === 1);
  await clickTarget(page, 'card', 1, 0);
  await waitForState(page, 'mouse: a third click equips it', (s) => s.loadout[0] === kFocusFire);
  console.log('ok  mouse: the stage\'s buttons are 44 px or more; clicks on the slot and the card buy and equip "Focus Fire"');

  await backOnce(page, 'mouse: Back on the strip', (s) => s.page === 'ABILITY LOADOUT');
  await clickTwice(page, 'slot', 1, 0, 'mouse: the first passive slot clicked twice opens its list',
                   (s) => s.page === 'RECOVERY ABILITIES');
  await clickTarget(page, 'tab', 2);
  await waitForState(page, 'mouse: a click on the third tab shows Defense', (s) => s.page === 'DEFENSE ABILITIES');
  await clickTarget(page, 'card', 0, 0);  // selected already: buys
  await waitForState(page, 'mouse: a click on "Fool Me Once" buys it', (s) => s.tiers[kFoolMeOnce] === 1);
  await clickTarget(page, 'card', 0, 0);
  await waitForState(page, 'mouse: and equips it', (s) => s.loadout[1] === kFoolMeOnce);
  console.log('ok  mouse: a click on a tab, then on the card, buy and equip "Fool Me Once" of Defense');

  await clickStrip(page, 'INPUT_JUMP');
  await waitForState(page, 'mouse: Upgrade on the strip opens CARD TIERS', (s) => s.page === 'CARD TIERS');
  const hint = (await menu(page)).hint;
  assert.match(hint, /Tier II is offered for \$350: press \u2192/, 'CARD TIERS says where the tier offered is');
  await clickTwice(page, 'tier', 1, 0, 'mouse: tier II clicked twice is bought', (s) => s.tiers[kFoolMeOnce] === 2);
  await clickTwice(page, 'tier', 2, 0, 'mouse: tier III clicked twice is bought', (s) => s.tiers[kFoolMeOnce] === 3);
  const s = await state(page);
  assert.equal(s.money, kStartMoney - 5000 - 5000 - 35000 - 50000, 'mouse: each price paid once');
  console.log(`ok  mouse: "${hint}"; clicks on the tiers upgrade "Fool Me Once" to III ($${s.money / 100} left)`);

  await backOnce(page, 'mouse: Back to the list', (s) => s.page === 'DEFENSE ABILITIES');
  await backOnce(page, 'mouse: Back to the loadout', (s) => s.page === 'ABILITY LOADOUT');
  await backOnce(page, 'mouse: Back closes the menu', (s) => s.page === '');
  const wheel = await page.evaluate(() => {
    const r = document.querySelector('#touch-pad .pad-wheel').getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];
  });
  await page.mouseDown(wheel[0], wheel[1]);
  await waitForState(page, 'mouse: the wheel overlay while "Wheel (hold)" is held', (s) => s.draws > 0);
  await page.mouseUp();
  await waitForState(page, 'mouse: no overlay once it is let go', (s) => s.draws === 0);
  console.log('ok  mouse: "Wheel (hold)" held shows the wheel overlay');
}

// [SECTION] 2. The keyboard only

// The focused element as a person would name it.
async function focused(page) {
  return page.evaluate(() => {
    const e = document.activeElement;
    if (!e || e === document.body) return 'body';
    return e.id || e.getAttribute('aria-label') || e.textContent.trim();
  });
}

async function playWithTheKeyboard(browser, page, skip) {
  // Every button of the page shown: Tab from the picture reaches those after
  // it, Shift+Tab the one before it (the install steps). (Past the last
  // one Tab would leave the document for the browser's own bar.)
  const buttons = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const shown = Array.from(document.querySelectorAll('button, summary'))
        .filter((b) => b.getClientRects().length && !b.disabled && !b.closest('[hidden]'));
    const name = (b) => b.id || b.getAttribute('aria-label') || b.textContent.trim();
    const after = (b) => !!(canvas.compareDocumentPosition(b) & Node.DOCUMENT_POSITION_FOLLOWING);
    return {after: shown.filter(after).map(name), before: shown.filter((b) => !after(b)).map(name)};
  });
  // The window has the keyboard, as a player's window has it.
  await page.bringToFront();
  assert.equal(await page.evaluate(() => document.hasFocus()), true, 'keyboard: the page has the focus');
  await page.evaluate(() => document.getElementById('screen').focus());
  const reached = [];
  for (let presses = 0; presses < buttons.after.length + 8 && buttons.after.some((b) => !reached.includes(b)); ++presses) {
    await page.press('Tab');
    reached.push(await focused(page));
  }
  const missed = buttons.after.filter((name) => !reached.includes(name));
  await page.evaluate(() => document.getElementById('screen').focus());
  await page.keyDown('Shift');
  await page.press('Tab');
  await page.keyUp('Shift');
  const back = await focused(page);
  if (missed.length && browser.limits.tabToButtons) {
    skip(browser, 'Tab to every button', 'tabToButtons');
  } else {
    assert.deepEqual(missed, [], `Tab reached ${reached.join(', ')}`);
    assert.equal(back, buttons.before[buttons.before.length - 1], 'Shift+Tab leaves the picture for the button before it');
    console.log(`ok  keyboard: Tab from the picture reaches every button after it (${reached.length}), ` +
                `Shift+Tab the one before it ("${back}")`);
  }

  // Enter and Space on a focused button press it, and no game key.
  const pressOn = async (selector, key) => {
    await page.evaluate((s) => { document.querySelector(s).focus(); window.abilityCards.pressed(); }, selector);
    await page.press(key);
    await sleep(300);
    assert.equal(await page.evaluate((s) => document.activeElement === document.querySelector(s), selector), true,
                 `${key} on ${selector} leaves the focus on it`);
    assert.deepEqual(await page.evaluate(() => window.abilityCards.pressed()), [], `${key} on ${selector} is no game key`);
  };
  let s = await state(page);
  await pressOn('#events button[data-event="mount"]', 'Enter');
  s = await waitForState(page, 'keyboard: Enter on "Mount" mounts', (t) => t.world.mounted !== s.world.mounted);
  await pressOn('#events button[data-event="mount"]', ' ');
  await waitForState(page, 'keyboard: Space on "Mount" dismounts', (t) => t.world.mounted !== s.world.mounted);
  await pressKeys(page, ['g']);
  assert.equal((await state(page)).page, '', 'keyboard: a game key does nothing while a button has the focus');
  console.log('ok  keyboard: Enter and Space on a button press it; the game keys wait');

  // A click on the picture gives it the keys again.
  const box = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return [r.left + r.width * 0.3, r.top + r.height * 0.3];
  });
  await page.click(box[0], box[1]);
  assert.equal(await focused(page), 'screen', 'keyboard: a click on the picture gives it the focus');
  await pressKeys(page, ['g']);
  await waitForState(page, 'keyboard: G after a click on the picture opens the menu', (t) => t.page === 'ABILITY LOADOUT');
  await pressKeys(page, ['Escape']);
  await waitForState(page, 'keyboard: Esc closes it', (t) => t.page === '');
  console.log('ok  keyboard: after a click on the picture its keys play');

  // Another layout's letters: the physical key counts.
  for (const other of kOtherLayouts) {
    await page.evaluate((k) => {
      const canvas = document.getElementById('screen');
      canvas.focus();
      for (const type of ['keydown', 'keyup']) {
        canvas.dispatchEvent(new KeyboardEvent(type, {key: k.key, code: k.code, bubbles: true, cancelable: true}));
      }
    }, other);
    await waitForState(page, `keyboard: a ${other.layout} layout's ${other.key} (${other.code}) opens the menu`,
                       (t) => t.page === 'ABILITY LOADOUT');
    await pressKeys(page, ['Escape']);
    await waitForState(page, 'keyboard: Esc closes it', (t) => t.page === '');
  }
  console.log(`ok  keyboard: ${kOtherLayouts.map((o) => `${o.layout} ${o.key}`).join(' and ')} on KeyG open the menu`);
}

// [SECTION] 3. A phone

async function playOnAPhoneUpright(browser, page, outDir, skip, afterLoad) {
  if (browser.engine !== 'chromium') { skip(browser, 'the phone road', browser.limits.phone ? 'phone' : 'phoneRoad'); return; }
  await page.setViewport(kPhone);
  await page.reload();
  await afterLoad(page, 'the page on a 390x844 phone');
  const small = await page.evaluate((least) => Array.from(document.querySelectorAll('button, summary, a, input'))
      .filter((e) => e.getClientRects().length && !e.closest('[hidden]'))
      .map((e) => ({name: e.id || e.getAttribute('aria-label') || e.textContent.trim(), box: e.getBoundingClientRect()}))
      .filter((e) => e.box.width < least || e.box.height < least)
      .map((e) => `${e.name} ${Math.round(e.box.width)}x${Math.round(e.box.height)}`), kTapLeast);
  assert.deepEqual(small, [], `every tap target is ${kTapLeast} CSS px or more`);
  const order = await page.evaluate(() => {
    const legend = document.getElementById('legend');
    return {legendShown: legend.getClientRects().length > 0, legendTop: legend.getBoundingClientRect().top,
            eventsTop: document.getElementById('events').getBoundingClientRect().top};
  });
  assert.ok(!order.legendShown || order.eventsTop < order.legendTop, 'the events come before any legend');
  console.log(`ok  phone: every tap target is ${kTapLeast} px or more; the events are not below a legend`);

  await page.tapElement('#full-screen');
  await waitFor(page, 'phone: full screen', () => page.evaluate(() =>
    !!document.fullscreenElement && document.getElementById('full-screen').textContent === 'Leave full screen'));
  const whole = await page.evaluate(() => {
    const inside = (s) => {
      const e = document.querySelector(s);
      return document.fullscreenElement.contains(e) && e.getClientRects().length > 0;
    };
    return {strip: inside('#strip'), pad: inside('#touch-pad'), events: inside('#events'), out: inside('#full-screen'),
            outText: document.getElementById('full-screen').textContent};
  });
  assert.deepEqual(whole, {strip: true, pad: true, events: true, out: true, outText: 'Leave full screen'},
                   'full screen shows the strip, the pad, the events and a way out');
  const file = path.join(outDir, 'page-390x844-full-screen.png');
  await page.screenshot(file);
  await page.tapElement('#full-screen');
  await waitFor(page, 'phone: out of full screen', () => page.evaluate(() => !document.fullscreenElement));
  console.log(`ok  phone: full screen keeps the strip, the pad and the events, and "Leave full screen" leaves it (${file})`);
  await page.setViewport({width: 1280, height: 720});
  await page.reload();
  await afterLoad(page, 'the page without touch again');
}

// [SECTION] 4. Assistive tools

async function axeViolations(page) {
  const found = await page.evaluate((source) => {
    if (!window.axe) (0, eval)(source);
    return window.axe.run(document, {resultTypes: ['violations']}).then((r) => r.violations.map((v) => ({
      id: v.id, impact: v.impact, nodes: v.nodes.map((n) => n.target.join(' ')).slice(0, 4)})));
  }, fs.readFileSync(kAxeScript, 'utf8'));
  return found.filter((v) => kBadImpacts.includes(v.impact));
}

async function playWithAssistiveTools(page) {
  assert.deepEqual(await axeViolations(page), [], 'axe-core at the start: no serious or critical violation');
  await pressKeys(page, ['g']);
  await waitForState(page, 'the loadout for axe-core', (s) => s.page === 'ABILITY LOADOUT');
  await sleep(200);
  assert.deepEqual(await axeViolations(page), [], 'axe-core with the menu open: no serious or critical violation');
  console.log('ok  axe-core: no serious or critical violation at the start nor with the menu open');

  await pressKeys(page, ['Enter', 'ArrowRight', 'ArrowRight', 'ArrowRight']);
  await waitForState(page, 'the Dead Eye list', (s) => s.page === 'DEAD EYE ABILITIES');
  await pressKeys(page, ['Enter']);
  const s = await waitForState(page, 'a purchase for the live region', (s) => s.money < kStartMoney);
  const card = s.tiers.findIndex((tier, id) => tier === 1 && id !== 0);
  await sleep(200);
  const live = await page.evaluate(() => {
    const said = document.getElementById('said'), log = document.getElementById('log');
    return {text: said.textContent, live: said.getAttribute('aria-live'), logRole: log.parentElement.getAttribute('role'),
            hidden: said.getBoundingClientRect().width <= 1};
  });
  assert.equal(live.live, 'polite');
  assert.equal(live.hidden, true, 'the live region is not seen');
  assert.match(live.text, /^DEAD EYE ABILITIES\. [A-Z][^,]+, tier I\. Upgrade \$350\..* Enter Select/,
               `the live region says the card bought (card ${card})`);
  assert.equal(live.logRole, 'log', 'the log is a live log');
  console.log(`ok  the live region after a purchase: "${live.text}"; the log is a live log`);
  await pressKeys(page, ['Escape']);
}

// [SECTION] The steps

async function playWithEveryInput(browser, page, outDir, {startOver, afterLoad, skip}) {
  await startOver(page);
  await playWithTheMouse(page);
  await startOver(page);
  await playWithTheKeyboard(browser, page, skip);
  await playWithAssistiveTools(page);
  await waitOutBackGuard(page, 'after the live region');
  await pressKeys(page, ['Escape', 'Escape']);
  await playOnAPhoneUpright(browser, page, outDir, skip, afterLoad);
}

module.exports = {clickStrip, clickTwice, playWithEveryInput};
