// The page around the canvas: loads the game's folder from IndexedDB, runs
// one game frame per animation frame (web_main.cpp) and paints its scene
// (paintScene, paint_canvas.js), turns keys and buttons into the game's
// controls and the world's events, shows the world's values, and offers
// window.abilityCards to tests and tools:
//
//   await abilityCards.ready;          // the first frame has run
//   abilityCards.state();              // {frame, page, money, draws, tiers, loadout, world, errors}
//   abilityCards.event('hit');         // as the "Take a hit" button
//
// Emscripten puts this file before its own code in the page's one script.
//
// Index:
//   [SECTION] Constants
//   [SECTION] The game's folder in IndexedDB
//   [SECTION] Keys and buttons
//   [SECTION] The panel
//   [SECTION] Frames
//   [SECTION] Start

// [SECTION] Constants

var kGameDir = '/game';
var kSaveFiles = ['Cards.dat', 'Cards.dat.tmp', 'Cards.dat.bad'];  // all the plug-in may leave in its folder
var kMoneyStorageKey = 'abilityCards.money';   // localStorage: the player's money in cents
var kWheelKey = 'Tab';                          // held: the weapon wheel
var kFrameCostsKept = 4096;                     // per-frame costs kept for abilityCards.frameCosts()

// What each control of the prompt bar does here, in the legend's order;
// controls with the same use share a line. The keys themselves come from the
// shared table (ac_control_keys_json).
var kControlUses = [
  {control: 'INPUT_SHOP_SELL', use: 'Ability Cards (Madam Nazar)'},
  {control: 'INPUT_FRONTEND_UP', use: 'Move the selection'},
  {control: 'INPUT_FRONTEND_DOWN', use: 'Move the selection'},
  {control: 'INPUT_FRONTEND_LEFT', use: 'Move the selection'},
  {control: 'INPUT_FRONTEND_RIGHT', use: 'Move the selection'},
  {control: 'INPUT_FRONTEND_ACCEPT', use: 'Select, buy, upgrade'},
  {control: 'INPUT_FRONTEND_CANCEL', use: 'Back'},
  {control: 'INPUT_JUMP', use: 'Card tiers'},
  {control: 'INPUT_SHOP_BUY', use: 'Remove the card'},
  {control: 'INPUT_GAME_MENU_TAB_LEFT', use: 'Previous tab'},
  {control: 'INPUT_GAME_MENU_TAB_RIGHT', use: 'Next tab'}
];

// The panel's rows: the world's values that the cards act on.
var kPanelRows = [
  {field: 'money', label: 'Money', format: formatDollars},
  {field: 'health', label: 'Health', format: formatAmount},
  {field: 'stamina', label: 'Stamina', format: formatAmount},
  {field: 'deadEye', label: 'Dead Eye', format: formatAmount},
  {field: 'horseHealth', label: 'Horse health', format: formatAmount},
  {field: 'horseStamina', label: 'Horse stamina', format: formatAmount},
  {field: 'dealtMultiplier', label: 'Damage dealt \u00d7', format: formatMultiplier},
  {field: 'takenMultiplier', label: 'Damage taken \u00d7', format: formatMultiplier},
  {field: 'mounted', label: 'Mounted', format: formatYesNo},
  {field: 'deadEyeOn', label: 'Dead Eye on', format: formatYesNo},
  {field: 'inCover', label: 'In cover', format: formatYesNo},
  {field: 'sprinting', label: 'Sprinting', format: formatYesNo}
];

function formatDollars(cents) {
  return '$' + (cents / 100).toLocaleString('en-US', {minimumFractionDigits: 2, maximumFractionDigits: 2});
}
function formatAmount(value) { return value.toFixed(1); }
function formatMultiplier(value) { return value.toFixed(2); }
function formatYesNo(value) { return value ? 'yes' : 'no'; }

var acPage = {
  started: false,
  lastFrameTime: 0,       // performance.now() of the last animation frame, 0 before the first
  readyResolve: null,
  firstFrameMs: 0,        // performance.now() when the first frame had been painted
  frameCosts: [],         // ms of game frame + painting, per frame
  storing: false,         // an IndexedDB store is under way
  storeAgain: false,      // and the folder changed since it began
  afterStore: [],         // what to call once the folder is stored
  shownValues: {},        // field -> text the panel shows
  panelCells: {},         // field -> the cell that shows it
  lastMoney: -1,
  lastScene: '',          // the scene's JSON as last painted
  canvas: null,
  context: null
};

window.abilityCards = {
  ready: new Promise(function (resolve) { acPage.readyResolve = resolve; }),
  state: function () { return JSON.parse(UTF8ToString(_ac_state_json())); },
  event: function (name) { return ccall('ac_event', 'number', ['string'], [name]) === 1; },
  // For the figures: ms from the page's start to its first painted frame,
  // and the cost of every frame since the last call.
  firstFrameMs: function () { return acPage.firstFrameMs; },
  frameCosts: function () { var costs = acPage.frameCosts; acPage.frameCosts = []; return costs; }
};

// [SECTION] The game's folder in IndexedDB

// Stores the game's folder in IndexedDB, then calls `then` (if any). One
// store at a time: a change during a store is stored right after it.
function storeGameFolder(then) {
  if (then) acPage.afterStore.push(then);
  if (acPage.storing) { acPage.storeAgain = true; return; }
  acPage.storing = true;
  FS.syncfs(false, function () {
    acPage.storing = false;
    if (acPage.storeAgain) { acPage.storeAgain = false; storeGameFolder(null); return; }
    var calls = acPage.afterStore;
    acPage.afterStore = [];
    calls.forEach(function (call) { call(); });
  });
}

function storedMoney() {
  var text = null;
  try { text = window.localStorage.getItem(kMoneyStorageKey); } catch (e) { /* storage refused */ }
  var cents = text === null ? NaN : parseInt(text, 10);
  return isFinite(cents) && cents >= 0 ? cents : -1;
}

function storeMoney(cents) {
  try { window.localStorage.setItem(kMoneyStorageKey, String(cents)); } catch (e) { /* storage refused */ }
}

// "Start over": no collection, the first visit's money, a fresh plug-in.
function startOver() {
  kSaveFiles.forEach(function (name) {
    try { FS.unlink(kGameDir + '/' + name); } catch (e) { /* not there */ }
  });
  try { window.localStorage.removeItem(kMoneyStorageKey); } catch (e) { /* storage refused */ }
  acPage.started = false;  // no frame may save again before the reload
  storeGameFolder(function () { window.location.reload(); });
}

// [SECTION] Keys and buttons

function keyOf(e) { return e.key.length === 1 ? e.key.toLowerCase() : e.key; }

function setUpInput(controls, events) {
  var controlByKey = {}, eventByKey = {};
  controls.forEach(function (c) { controlByKey[c.key] = c; });
  events.forEach(function (e) { eventByKey[e.key] = e; });

  window.addEventListener('keydown', function (e) {
    if (e.ctrlKey || e.metaKey || e.altKey || !acPage.started) return;
    var key = keyOf(e);
    var control = controlByKey[key], event = eventByKey[key];
    if (key !== kWheelKey && !control && !event) return;
    // The page's keys never scroll, move the focus or leave the page.
    e.preventDefault();
    if (e.repeat) return;  // one key press is one action
    if (key === kWheelKey) _ac_wheel(1);
    else if (control) ccall('ac_press', null, ['string'], [control.control]);
    else window.abilityCards.event(event.name);
  });
  window.addEventListener('keyup', function (e) {
    if (keyOf(e) === kWheelKey) { e.preventDefault(); _ac_wheel(0); }
  });
  window.addEventListener('blur', function () { _ac_wheel(0); });

  // The legend: one line per use, with every key that has it.
  var legend = document.getElementById('legend'), lines = [];
  function legendLine(glyph, use) {
    var line = lines.find(function (l) { return l.use === use; });
    if (!line) {
      line = {use: use, row: document.createElement('div'), keys: document.createElement('span')};
      line.row.appendChild(line.keys);
      line.row.appendChild(document.createTextNode(use));
      legend.appendChild(line.row);
      lines.push(line);
    }
    var kbd = document.createElement('kbd');
    kbd.textContent = glyph;
    line.keys.appendChild(kbd);
  }
  kControlUses.forEach(function (u) {
    var c = controls.find(function (c) { return c.control === u.control; });
    if (c) legendLine(c.glyph, u.use);
  });
  controls.forEach(function (c) {
    if (!kControlUses.some(function (u) { return u.control === c.control; })) legendLine(c.glyph, c.control);
  });
  legendLine('Tab', 'Weapon wheel, while held');

  var buttons = document.getElementById('events');
  events.forEach(function (e) {
    var button = document.createElement('button');
    button.type = 'button';
    button.dataset.event = e.name;
    var kbd = document.createElement('kbd');
    kbd.textContent = e.key.toUpperCase();
    button.appendChild(kbd);
    button.appendChild(document.createTextNode(' ' + e.label));
    button.addEventListener('click', function () {
      window.abilityCards.event(e.name);
      button.blur();  // the keys go to the game again
    });
    buttons.appendChild(button);
  });
  document.getElementById('start-over').addEventListener('click', startOver);
}

// [SECTION] The panel

function setUpPanel() {
  var panel = document.getElementById('panel');
  kPanelRows.forEach(function (row) {
    var tr = document.createElement('tr');
    var name = document.createElement('th'), value = document.createElement('td');
    name.textContent = row.label;
    value.dataset.field = row.field;
    tr.appendChild(name);
    tr.appendChild(value);
    panel.appendChild(tr);
    acPage.panelCells[row.field] = value;
  });
}

function updatePanel(world) {
  kPanelRows.forEach(function (row) {
    var text = row.format(world[row.field]);
    if (acPage.shownValues[row.field] === text) return;
    acPage.shownValues[row.field] = text;
    acPage.panelCells[row.field].textContent = text;
  });
}

// [SECTION] Frames

// The canvas's backing store follows its size on the screen, so the scene is
// laid out for the pixels it lands on. True when the size changed.
function fitCanvas() {
  var canvas = acPage.canvas, ratio = window.devicePixelRatio || 1;
  var width = Math.max(16, Math.round(canvas.clientWidth * ratio));
  var height = Math.max(16, Math.round(canvas.clientHeight * ratio));
  if (canvas.width === width && canvas.height === height) return false;
  canvas.width = width;  // which also clears it
  canvas.height = height;
  return true;
}

function frame(now) {
  if (!acPage.started) return;
  var elapsed = acPage.lastFrameTime ? now - acPage.lastFrameTime : 0;
  acPage.lastFrameTime = now;
  var costStart = performance.now();
  _ac_frame(elapsed);
  var resized = fitCanvas();
  // A frame that looks as the last one did is not painted again.
  var scene = UTF8ToString(_ac_scene_json(acPage.canvas.width, acPage.canvas.height));
  if (resized || scene !== acPage.lastScene) paintScene(acPage.context, JSON.parse(scene));
  acPage.lastScene = scene;
  var cost = performance.now() - costStart;
  if (acPage.frameCosts.length < kFrameCostsKept) acPage.frameCosts.push(cost);

  var state = window.abilityCards.state();
  updatePanel(state.world);
  if (state.money !== acPage.lastMoney) { acPage.lastMoney = state.money; storeMoney(state.money); }
  if (_ac_files_changed()) storeGameFolder(null);
  if (acPage.readyResolve) {
    acPage.firstFrameMs = performance.now();
    acPage.readyResolve();
    acPage.readyResolve = null;
    // The texts' fonts are loaded right after the first frame: before the
    // first menu page needs them, without holding up the opening.
    window.setTimeout(function () { paintSceneLoadFonts(acPage.context); }, 0);
  }
  window.requestAnimationFrame(frame);
}

// [SECTION] Start

function startPage() {
  acPage.canvas = document.getElementById('screen');
  acPage.context = acPage.canvas.getContext('2d');
  setUpPanel();
  setUpInput(JSON.parse(UTF8ToString(_ac_control_keys_json())), JSON.parse(UTF8ToString(_ac_events_json())));
  _ac_start(storedMoney());
  acPage.started = true;
  document.getElementById('status').textContent =
      'The plug-in itself, in a simulated world: you stand beside Madam Nazar. Press G.';
  window.requestAnimationFrame(frame);
}

Module.onAbort = function (what) {
  var status = document.getElementById('status');
  status.textContent = 'The game stopped: ' + what;
  status.className = 'failed';
};

Module.preRun = (Module.preRun || []).concat([function () {
  FS.mkdir(kGameDir);
  FS.mount(IDBFS, {}, kGameDir);
}]);

// The folder is read from IndexedDB before the plug-in's first frame reads
// "Cards.dat" in it.
Module.onRuntimeInitialized = function () {
  FS.syncfs(true, function () { startPage(); });
};
