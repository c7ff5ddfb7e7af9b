// Drives the web page for the browser test and the figures benchmark, in
// any of the three engines (engines.js): opens it, presses keys as a player
// does, waits for window.abilityCards.state() to show what a step must
// leave, and plays the demo road (kRoad).
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const {launchBrowser, sleep} = require('./engines.js');

// [SECTION] Constants

const kStepTimeoutMs = 5000;      // a step's state must arrive within this (it takes a few frames)

const kStartMoney = 200000;       // cents: $2,000, the money of a first visit
const kFocusFire = 2, kFoolMeOnce = 25;  // CardIds
const kKeyGapMs = 120;            // between two key presses: each lands in a frame of its own
const kBackGuardMs = 1000;        // game ms: on a list or CARD TIERS, a Back ignores another within this
const kDownloadWaitMs = 5000;     // a download is whole within this
const kSaveValues = 44;           // "Cards.dat": 40 tiers, then 4 slots, each followed by one space

// The demo road as a player keys it in. Each step: the keys pressed, then
// what state() must show (`page` the menu page, `cents` the money, `tier`
// [CardId, tier], `slot` [slot, CardId]). A step with `back` presses a Back
// that the last one guards against for a second of the game's time.
const kRoad = [
  {say: 'G at Madam Nazar opens the loadout', keys: ['g'], page: 'ABILITY LOADOUT', cents: kStartMoney},
  {say: 'Enter on the Dead Eye slot opens its list', keys: ['Enter'], page: 'DEAD EYE ABILITIES'},
  {say: 'a key right and Enter buy "Focus Fire"', keys: ['ArrowRight', 'Enter'], page: 'DEAD EYE ABILITIES',
   tier: [kFocusFire, 1], cents: kStartMoney - 5000},
  {say: 'Enter equips it in the Dead Eye slot', keys: ['Enter'], slot: [0, kFocusFire]},
  {say: 'Esc goes back to the loadout', back: true, keys: ['Escape'], page: 'ABILITY LOADOUT'},
  {say: 'the first passive slot opens the Recovery list', keys: ['ArrowRight', 'Enter'], page: 'RECOVERY ABILITIES'},
  {say: 'E switches to the Defense tab', keys: ['e'], page: 'DEFENSE ABILITIES'},
  {say: 'Enter buys "Fool Me Once"', keys: ['Enter'], tier: [kFoolMeOnce, 1], cents: kStartMoney - 10000},
  {say: 'Enter equips it in the first passive slot', keys: ['Enter'], slot: [1, kFoolMeOnce]},
  {say: 'Space opens its CARD TIERS', keys: [' '], page: 'CARD TIERS'},
  {say: 'right and Enter upgrade it to tier II', keys: ['ArrowRight', 'Enter'], page: 'CARD TIERS',
   tier: [kFoolMeOnce, 2], cents: kStartMoney - 45000},
  {say: 'Esc goes back to the list', back: true, keys: ['Escape'], page: 'DEFENSE ABILITIES'},
  {say: 'Esc (a second later) goes back to the loadout', back: true, keys: ['Escape'], page: 'ABILITY LOADOUT'},
  {say: 'Esc closes the menu', keys: ['Escape'], page: ''},
];

// [SECTION] Driving the page

// Says that the step is left out in this engine, and why (engines.js's limits).
function skip(browser, step, limit) {
  console.log(`skip  ${browser.engine}: ${step}: ${browser.limits[limit]}`);
}

async function state(page) {
  return page.evaluate(() => window.abilityCards.state());
}

// Waits until `test(state)` holds (at most `timeoutMs`); fails with the last state seen.
async function waitForState(page, say, test, timeoutMs = kStepTimeoutMs) {
  const deadline = Date.now() + timeoutMs;
  let last = null;
  while (Date.now() < deadline) {
    last = await state(page);
    assert.deepEqual(last.errors || [], [], `${say}: the world reports errors`);
    if (test(last)) return last;
    await sleep(30);
  }
  const {frame, page: title, money, loadout, world} = last;
  assert.fail(`${say}: not reached in ${timeoutMs} ms; last state ` +
              JSON.stringify({frame, page: title, money, loadout, owned: owned(last), world}));
}

function owned(s) {
  return s.tiers.map((tier, id) => (tier ? `${id}:${tier}` : '')).filter(Boolean).join(' ');
}

async function pressKeys(page, keys) {
  for (const key of keys) {
    await page.press(key);
    await sleep(kKeyGapMs);
  }
}

// Runs `play(browser)` in a fresh browser of `engine` (options as
// launchBrowser takes them), then closes it; a failure is reported and the
// process exits with 1.
function runWithBrowser(engine, options, play) {
  const run = async () => {
    const browser = await launchBrowser(engine, options);
    try {
      await play(browser);
    } finally {
      await browser.close();
    }
  };
  run().catch((error) => {
    console.error(error);
    process.exit(1);
  });
}

// Opens the page (`before`, if given, runs in it before the page's own
// scripts, with `beforeArg`) and waits for its first frame, or its note that
// another tab plays. page.problems collects the page's errors.
async function openPage(browser, pageUrl, viewport, before, beforeArg) {
  const page = await browser.newPage(viewport);
  if (before) await page.addScriptBeforePage(before, beforeArg);
  await page.goto(pageUrl);
  await page.evaluate(() => window.abilityCards.ready);
  return page;
}

// What the page fetched besides itself: nothing, whatever the engine (the
// page is one file, its scripts and the wasm inside).
async function resourcesLoaded(page) {
  return page.evaluate(() => performance.getEntriesByType('resource').map((entry) => entry.name));
}

// The page after a load: its first frames ran.
async function afterLoad(page, say) {
  await page.evaluate(() => window.abilityCards.ready);
  return waitForState(page, say, (s) => s.frame >= 10);
}

// The folder's files, as the plug-in has them in the page.
async function gameFiles(page) {
  return page.evaluate(() => window.abilityCards.files());
}

// The collection as the plug-in's save writes it: each value and a space.
function saveText(s) {
  const text = s.tiers.concat(s.loadout).map((value) => `${value} `).join('');
  assert.equal(text.split(' ').length - 1, kSaveValues);
  return text;
}

// The file `name` in `folder` once it is whole.
async function downloaded(folder, name) {
  const file = path.join(folder, name);
  for (const deadline = Date.now() + kDownloadWaitMs; Date.now() < deadline; await sleep(100)) {
    if (fs.existsSync(file) && !fs.readdirSync(folder).some((other) => /\.(part|crdownload)$/.test(other))) {
      return fs.readFileSync(file);
    }
  }
  assert.fail(`no download ${file} (${fs.readdirSync(folder)})`);
}

// Waits until the game's timer has passed `time` (ms).
async function waitForGameTime(page, say, time) {
  return waitForState(page, say, (s) => s.time > time);
}

// A guarded Back is honoured once a second of the game's time has passed
// since the last one (the game's time, not the clock's: a page whose frames
// come slowly keeps it with the clock only so far).
async function waitOutBackGuard(page, say) {
  await waitForGameTime(page, say, (await state(page)).time + kBackGuardMs);
}

// Plays kRoad, every step checked; `log` hears of each step done.
async function playRoad(page, log) {
  let lastBack = -Infinity;  // the game's time when the last guarded Back had been seen
  for (const step of kRoad) {
    if (step.back) await waitForGameTime(page, `${step.say}: a second after the last Back`, lastBack + kBackGuardMs);
    await pressKeys(page, step.keys);
    const s = await waitForState(page, step.say, (s) =>
        (step.page === undefined || s.page === step.page) &&
        (step.cents === undefined || s.money === step.cents) &&
        (step.tier === undefined || s.tiers[step.tier[0]] === step.tier[1]) &&
        (step.slot === undefined || s.loadout[step.slot[0]] === step.slot[1]));
    if (step.back) lastBack = s.time;
    log(`${step.say}: page "${s.page}", $${s.money / 100}, owned ${owned(s)}, loadout ${s.loadout}`);
  }
}

module.exports = {kRoad, waitOutBackGuard, kStartMoney, kFocusFire, kFoolMeOnce, afterLoad, downloaded, gameFiles, openPage,
                  owned, playRoad, pressKeys, resourcesLoaded, runWithBrowser, saveText, skip, sleep, state,
                  waitForState};
