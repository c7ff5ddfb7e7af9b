// The page around the canvas: loads the game's folder from IndexedDB, runs
// one game frame per animation frame (web_main.cpp) and paints its scene
// (paintScene, paint_canvas.js), turns keys and buttons into the game's
// controls and the world's events, shows the world's values, and offers
// window.abilityCards to tests and tools:
//
//   await abilityCards.ready;          // the first frame has run, or the page shows that another tab plays
//   abilityCards.state();              // {active, storage, frame, time, page, money, draws, tiers, loadout, world, errors, fatal}
//   abilityCards.event('hit');         // as the "Take a hit" button
//   abilityCards.menu();               // the menu's targets, prompts and spoken line
//   abilityCards.files();              // the names in the game's folder
//   abilityCards.exportCards();        // the collection as "Cards.dat" holds it (what "Download Cards.dat" saves)
//   abilityCards.importCards(text);    // as "Open Cards.dat...", without asking: {ok, problem, keptAs}
//   await abilityCards.openFile(text, name);  // as "Open Cards.dat..." with that file, once the question is answered
//   abilityCards.asking();             // the question the page shows ({title, text, yes}), or null
//   abilityCards.keptAside();          // the copies kept aside, oldest first, with what the plug-in reads of each
//   await abilityCards.takeOver();     // as "Play here": this tab plays (its first frame has run): {forced, ms, lockMs}
//
// Only one tab of the page plays at a time, so that two never store their
// own collections over each other's: the one that holds a Web Lock. Another
// tab runs no frames, ignores the keys and shows that the page is open
// elsewhere, with "Play here": that tab asks for the lock, and the playing
// tab, which watches the lock's queue (and hears a BroadcastChannel message
// where the browser carries it: a hidden tab runs no animation frames),
// stores what it has and lets go; the tab that takes over reads the folder
// again. When the browser refuses to store the folder, the page says so and
// offers the collection as a file to download.
//
// What the page needs to know of the game's side (the folder, the controls,
// their keys and uses, the world's events, the values read every frame)
// comes from web_main.cpp (ac_page_facts_json), read once at start.
//
// A frame allocates nothing the page can avoid: the scene and the world's
// values are read from the module's memory through its typed arrays
// (ac_scene, ac_values), the panel's texts are made only for values that
// changed, and the log and the equipped cards are read (as JSON) only after
// a frame that changed them.
//
// Emscripten puts this file before its own code in the page's one script.
//
// Index:
//   [SECTION] Constants
//   [SECTION] The game's folder in IndexedDB
//   [SECTION] Storage told
//   [SECTION] Cards.dat in and out
//   [SECTION] Asking in the page
//   [SECTION] One tab plays
//   [SECTION] Keys and buttons
//   [SECTION] Mouse, touch and gamepad
//   [SECTION] The stage: focus, clicks on the menu, the strip, the spoken line
//   [SECTION] The panel
//   [SECTION] Frames
//   [SECTION] The rehearsal
//   [SECTION] Start

// [SECTION] Constants

var kOldMoneyStorageKey = 'abilityCards.money';  // localStorage of earlier versions: the money, kept apart
var kPressesKept = 64;                          // presses kept for abilityCards.pressed()
var kFrameCostsKept = 4096;                     // per-frame costs kept for abilityCards.frameCosts()
var kPlayLock = 'abilityCards.play';            // Web Lock held by the tab that plays
var kTabChannel = 'abilityCards.tabs';          // BroadcastChannel between the page's tabs
var kStopMessage = 'stop';                      // on it: "Play here" in another tab
var kTakeAfterMs = 5000;  // "Play here" takes the lock anyway when the playing tab has not let go by then
var kWaitingPollMs = 150; // the playing tab looks this often for a tab waiting for the lock
var kStoreRetryMs = 2000; // while the browser refuses to store, the folder is offered to it again this often
// Why the folder is not being stored, by the kind of refusal, for the
// storage line ("Cards.dat: cards are not being saved (...)").
var kStorageProblems = {
  refused: 'the browser refuses to store them',
  full: 'the browser\'s storage for this page is full',
  blocked: 'the browser blocks storage for this page'
};
var kStorageAdvice = '. Download %s to keep them.';  // the save file
// The game's folder in IndexedDB, as Emscripten's IDBFS kept it for earlier
// versions of the page: a database named as the folder (facts.folder), its
// one store, each entry keyed by its path, {timestamp, mode, contents}.
var kFolderDbVersion = 21;
var kFolderStore = 'FILE_DATA';
var kFolderIndex = 'timestamp';                 // an index IDBFS made; made likewise for its sake
var kModeType = 0xf000, kModeFile = 0x8000, kModeFolder = 0x4000;  // st_mode's type bits
var kFileMode = kModeFile | 0x1a4;              // a file, rw-r--r--
var kFolderMode = kModeFolder | 0x1ff;          // a folder, rwxrwxrwx
var kEntryValues = 6;                           // ac_folder_entries: name, its length, bytes, size, folder, stamp

// The panel's rows: the world's values that the cards act on (ac_values' names).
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
  {field: 'sprinting', label: 'Sprinting', format: formatYesNo},
  {field: 'opponentHealth', label: 'Opponent health', format: formatAmount},
  {field: 'fallen', label: 'Fallen', format: formatYesNo}
];

// Made once: toLocaleString with options makes a new formatter at every call.
var kDollarFormat = new Intl.NumberFormat('en-US', {minimumFractionDigits: 2, maximumFractionDigits: 2});
function formatDollars(cents) { return '$' + kDollarFormat.format(cents / 100); }
function formatAmount(value) { return value.toFixed(1); }
function formatMultiplier(value) { return value.toFixed(2); }
function formatYesNo(value) { return value ? 'yes' : 'no'; }

var acPage = {
  facts: null,            // ac_page_facts_json: {folder, saveFile, openedFileBytesMost, minSceneSide, values, controls,
                          //                      uses, wheel, events}
  valueAt: {},            // a value's name -> its index in ac_values' array
  started: false,         // a session runs: frames run and keys count
  holding: false,         // this tab holds the play lock
  active: false,          // and plays: its session's first frame has run (its plug-in read the folder)
  session: 0,             // counts the sessions this tab played; an older one's frames stop
  releaseLock: null,      // lets the play lock go
  waitingForLock: false,  // "Play here" asked for it
  takeStartedAt: 0,       // performance.now() when "Play here" asked
  takeForced: false,      // and the lock was then taken by force
  lockGrantedAt: 0,       // performance.now() when this tab was last given the lock
  channel: null,          // the BroadcastChannel, null where the browser has none
  afterFirstFrame: [],    // what to call once the session's first frame has run
  lastFrameTime: 0,       // performance.now() of the last animation frame, 0 before the first
  readyResolve: null,
  firstFrameMs: 0,        // performance.now() when the first frame had been painted
  frameCosts: [],         // ms of each animation frame's work: the game frame, painting, the panel
  storeChannel: null,     // carries a frame's request to store the folder to the task after it
  folderDb: null,         // the folder's IndexedDB database, once open (null: none, or the browser refused it)
  storedStamps: new Map(),  // per name, the stamp of the entry as the database has it
  folderLoaded: false,    // the folder was read from the database: only then is it ever stored there
  storage: 'ok',          // 'failed' while the browser refuses to store the folder
  storageProblem: '',     // then why: a key of kStorageProblems
  storeRetry: 0,          // the timer that offers the folder again, 0 none
  storing: false,         // an IndexedDB store is under way
  storeAgain: false,      // and the folder changed since it began
  afterStore: [],         // what to call once the folder is stored
  shownValues: [],        // per panel row, the value it shows (NaN none yet)
  panelCells: [],         // per panel row, the cell that shows it
  sceneTables: null,      // the painter's tables (paintSceneTables), as the scene's last handed them over
  tablesStarted: -1,      // how many times the scene's tables had started afresh then
  textBytesRead: 0,       // how much of those tables the painter's hold: bytes of texts,
  styleFloatsRead: 0,     // floats of styles
  textDecoder: null,      // decodes the texts table
  promptBoxes: [],        // the prompt bar's boxes in the last scene painted: {control (index), x, y, width, height}
  menuShown: false,       // a menu page was shown in the last frame
  padButtons: [],         // the gamepad's buttons as last read: pressed or not
  padWheel: false,        // the wheel is held on the pad
  pressed: [],            // controls pressed since abilityCards.pressed() was last called
  padGlyphs: false,       // the prompt bar shows the pad's buttons
  logged: -1,             // the world's lines logged, as last shown
  equippedChanges: -1,    // the count of changes of the equipped cards, as last shown
  logList: null,          // the log's list element
  equippedList: null,     // the equipped cards' list element
  canvas: null,
  context: null,
  canvasCssWidth: 0,      // the canvas's size on the screen, CSS pixels (watchCanvasSize)
  canvasCssHeight: 0,
  canvasSizeObserved: false,
  controlByKey: {},       // the table of controls by key (facts.controls)
  eventByKey: {},         // the world's events by key (facts.events)
  keyByCode: {},          // the page's keys (controls', the wheel's, events') by KeyboardEvent.code
  menuView: null,         // ac_menu_view_json after the last frame that changed it
  menuViewChanges: -1,    // the count of its changes, as last read
  goingTo: null,          // a target clicked, the selection on its way there: {kind, column, row, presses}
  stripButtons: [],       // the strip's buttons, kept from view to view (a focused one stays)
  rehearsed: false,       // the rehearsal has run (rehearse)
  fileTimes: new Map(),   // per name in the folder: {stamp, time}, when that content came (ms since 1970)
  answerAsked: null       // while the page asks (askInPage): answers it
};

window.abilityCards = {
  ready: new Promise(function (resolve) { acPage.readyResolve = resolve; }),
  state: function () {
    var state = JSON.parse(UTF8ToString(_ac_state_json()));
    state.active = acPage.active;
    state.storage = acPage.storage;
    return state;
  },
  exportCards: function () { return acPage.active ? UTF8ToString(_ac_cards_text()) : ''; },
  importCards: function (text) { return openCardsFile(new TextEncoder().encode(String(text))); },
  // As "Open Cards.dat..." with a file of `text` called `name`: a promise of
  // {ok, problem, keptAs} once the page has asked and been answered (ok
  // false, problem '' for a no); asking() is the question shown, or null.
  openFile: function (text, name) {
    var bytes = new TextEncoder().encode(String(text));
    putOpenedBytes(bytes, bytes.length);
    return openAsking(bytes.length, name || acPage.facts.saveFile).then(function (result) {
      showOpened(result);
      return result;
    });
  },
  asking: function () { return questionShown(); },
  keptAside: function () { return keptAsideList(); },
  takeOver: function () { return takeOver(); },
  // The prompt bar's prompts, their centres in CSS pixels of the window;
  // and the controls pressed (by keys, clicks, taps or a pad) since the last call.
  prompts: function () {
    var box = acPage.canvas.getBoundingClientRect();
    var sx = box.width / acPage.canvas.width, sy = box.height / acPage.canvas.height;
    return acPage.promptBoxes.map(function (p) {
      return {control: acPage.facts.controls[p.control].control, x: box.left + (p.x + p.width / 2) * sx, y: box.top + (p.y + p.height / 2) * sy};
    });
  },
  pressed: function () { var list = acPage.pressed; acPage.pressed = []; return list; },
  // The menu as the page sees it after the last frame: {page, targets, prompts,
  // hint, said}, each target's centre (x, y) in CSS pixels of the window.
  menu: function () {
    var view = acPage.menuView || {targets: []}, box = acPage.canvas.getBoundingClientRect();
    return Object.assign({}, view, {targets: (view.targets || []).map(function (t) {
      return Object.assign({}, t, {x: box.left + (t.x + t.width / 2) * box.width,
                                   y: box.top + (t.y + t.height / 2) * box.height});
    })});
  },
  event: function (name) { return ccall('ac_event', 'number', ['string'], [name]) === 1; },
  // For the figures: ms from the page's start to its first painted frame,
  // and the cost of every frame since the last call.
  firstFrameMs: function () { return acPage.firstFrameMs; },
  frameCosts: function () { var costs = acPage.frameCosts; acPage.frameCosts = []; return costs; },
  // The names in the game's folder as the plug-in has it now, sorted.
  files: function () { return folderEntries().map(function (entry) { return entry.name; }).sort(); }
};

// [SECTION] The game's folder in IndexedDB
// The plug-in's files live in the module's memory (ac_folder_entries); the
// page loads them from the database before a session and stores them after
// a frame that changed them, in one transaction: a card and its price are
// stored together, or neither. Only entries at the folder's top are the
// game's; only names the folder has held are ever deleted from the store.
// A folder that could not be read from the database is never stored there
// (it would replace a collection the page never read).
//
// When the browser refuses (no IndexedDB, a database it will not open, a
// store it aborts), the page says so and plays on; a refused store is
// offered again every kStoreRetryMs, and the line goes once one is taken.

// Opens the folder's database (kept open), then calls then(db), with null
// when the browser has no IndexedDB or refuses it (which the page tells).
function openFolderDb(then) {
  if (acPage.folderDb) { then(acPage.folderDb); return; }
  var request;
  try {
    request = window.indexedDB.open(acPage.facts.folder, kFolderDbVersion);
  } catch (e) {
    storageFailed(e);
    then(null);
    return;
  }
  request.onupgradeneeded = function () {
    var db = request.result;
    var store = db.objectStoreNames.contains(kFolderStore) ? request.transaction.objectStore(kFolderStore)
                                                            : db.createObjectStore(kFolderStore);
    if (!store.indexNames.contains(kFolderIndex)) store.createIndex(kFolderIndex, kFolderIndex, {unique: false});
  };
  request.onsuccess = function () {
    var db = request.result;
    db.onclose = function () { if (acPage.folderDb === db) acPage.folderDb = null; };
    acPage.folderDb = db;
    then(db);
  };
  request.onerror = function (e) {
    e.preventDefault();
    storageFailed(request.error);
    then(null);
  };
}

// The folder's entries in the module's memory: [{name, bytesAt, size,
// folder, stamp}], where their bytes lie until the module runs again
// (folderBytes copies them).
function folderEntries() {
  var list = _ac_folder_entries() >> 2, count = HEAP32[list], entries = [];
  for (var i = 0; i < count; ++i) {
    var at = list + 1 + i * kEntryValues;
    entries.push({name: UTF8ToString(HEAP32[at], HEAP32[at + 1]), bytesAt: HEAP32[at + 2], size: HEAP32[at + 3],
                  folder: HEAP32[at + 4] !== 0, stamp: HEAP32[at + 5]});
  }
  return entries;
}

function folderBytes(entry) { return HEAPU8.slice(entry.bytesAt, entry.bytesAt + entry.size); }

// The key of `name` in the store, and the name of a key at the folder's top
// (null for any other).
function folderKey(name) { return acPage.facts.folder + '/' + name; }
function nameOfKey(key) {
  var prefix = acPage.facts.folder + '/';
  if (typeof key !== 'string' || key.indexOf(prefix) !== 0) return null;
  var name = key.substring(prefix.length);
  return name && name.indexOf('/') < 0 ? name : null;
}

// Puts the folder as stored into the module's memory, then calls then().
// Without a database (or when reading it fails) the folder is empty, and
// is not stored in this session.
function loadGameFolder(then) {
  _ac_folder_clear();
  acPage.storedStamps.clear();
  acPage.folderLoaded = false;
  openFolderDb(function (db) {
    if (!db) { then(); return; }
    var keys = null, records = null, transaction;
    try {
      transaction = db.transaction([kFolderStore], 'readonly');
      var store = transaction.objectStore(kFolderStore);
      store.getAllKeys().onsuccess = function (e) { keys = e.target.result; };
      store.getAll().onsuccess = function (e) { records = e.target.result; };
    } catch (e) {
      storageFailed(e);
      then();
      return;
    }
    transaction.oncomplete = function () {
      for (var i = 0; i < keys.length; ++i) putStoredEntry(nameOfKey(keys[i]), records[i]);
      folderEntries().forEach(function (entry) { acPage.storedStamps.set(entry.name, entry.stamp); });
      rememberFileTimes(keys, records);
      acPage.folderLoaded = true;
      then();
    };
    transaction.onabort = function () {
      storageFailed(transaction.error);
      _ac_folder_clear();
      then();
    };
  });
}

// One stored entry into the module's memory: a file or a folder at the
// folder's top; anything else stays in the store only, untouched.
function putStoredEntry(name, record) {
  if (name === null || !record || typeof record.mode !== 'number') return;
  var type = record.mode & kModeType;
  if (type === kModeFolder) {
    ccall('ac_folder_put_folder', null, ['string'], [name]);
  } else if (type === kModeFile && record.contents instanceof Uint8Array) {
    var size = record.contents.length;
    var at = ccall('ac_folder_put_file', 'number', ['string', 'number'], [name, size]);
    HEAPU8.set(record.contents, at);
  }
}

// Stores the game's folder in IndexedDB, then calls `then` (if any). One
// store at a time: a change during a store is stored right after it. Only
// the entries whose stamp changed are written; names the folder no longer
// has are deleted. A database the browser closed is opened again.
function storeGameFolder(then) {
  if (then) acPage.afterStore.push(then);
  if (acPage.storing) { acPage.storeAgain = true; return; }
  if (!acPage.folderLoaded) { storeDone(); return; }
  acPage.storing = true;
  openFolderDb(function (db) {
    if (db) writeGameFolder(db);
    else storeFinished();
  });
}

function writeGameFolder(db) {
  var entries = folderEntries(), stamps = new Map(), now = new Date(), transaction;
  try {
    transaction = db.transaction([kFolderStore], 'readwrite');
    var store = transaction.objectStore(kFolderStore);
    entries.forEach(function (entry) {
      stamps.set(entry.name, entry.stamp);
      if (acPage.storedStamps.get(entry.name) === entry.stamp) return;
      store.put(entry.folder ? {timestamp: now, mode: kFolderMode}
                             : {timestamp: now, mode: kFileMode, contents: folderBytes(entry)}, folderKey(entry.name));
    });
    acPage.storedStamps.forEach(function (stamp, name) { if (!stamps.has(name)) store.delete(folderKey(name)); });
  } catch (e) {
    // The connection is closing (the browser cleared the page's storage, or
    // shuts down): a later store opens it again.
    if (acPage.folderDb === db) acPage.folderDb = null;
    storageFailed(e);
    storeFinished();
    return;
  }
  transaction.oncomplete = function () {
    acPage.storedStamps = stamps;
    storageWorks();
    storeFinished();
  };
  transaction.onabort = function () {  // a failed request undoes the whole store
    storageFailed(transaction.error);
    storeFinished();
  };
}

// [SECTION] Storage told

// The kind of refusal an error of the browser's storage names.
function storageProblemOf(error) {
  var name = error && error.name;
  if (name === 'QuotaExceededError') return 'full';
  if (name === 'SecurityError') return 'blocked';
  return 'refused';
}

function storageFailed(error) {
  var problem = storageProblemOf(error);
  if (acPage.storage !== 'failed' || acPage.storageProblem !== problem) {
    console.warn('Ability Cards: the collection is not being stored (' + kStorageProblems[problem] + ')', error);
  }
  acPage.storage = 'failed';
  acPage.storageProblem = problem;
  showStorage();
  if (acPage.folderLoaded && !acPage.storeRetry) {
    acPage.storeRetry = window.setTimeout(function () {
      acPage.storeRetry = 0;
      if (acPage.started && acPage.storage === 'failed') storeGameFolder(null);
    }, kStoreRetryMs);
  }
}

function storageWorks() {
  if (acPage.storage === 'ok') return;
  acPage.storage = 'ok';
  acPage.storageProblem = '';
  showStorage();
}

// The storage line: while the folder is not being stored, what is lost and
// what to do.
function showStorage() {
  var line = document.getElementById('storage');
  line.hidden = acPage.storage === 'ok';
  if (line.hidden) return;
  line.textContent =
      acPage.facts.saveFile + ': cards are not being saved (' + kStorageProblems[acPage.storageProblem] + ')' +
      kStorageAdvice.replace('%s', acPage.facts.saveFile);
}

// A frame that changed the folder has it stored in a task of its own that
// runs right after the frame is shown (a MessageChannel's message, which a
// hidden tab runs too, unlike a frame): starting a store costs 1 to 3 ms,
// which would otherwise lengthen that frame. Only while this tab plays: a
// tab that stopped has stored what it had, or must store nothing more.
function storeAfterFrame() {
  if (acPage.storeChannel) acPage.storeChannel.port2.postMessage(null);
  else storeGameFolder(null);
}

function listenForStoreAfterFrame() {
  if (typeof MessageChannel === 'undefined') return;
  acPage.storeChannel = new MessageChannel();
  acPage.storeChannel.port1.onmessage = function () { if (acPage.started) storeGameFolder(null); };
}

function storeFinished() {
  acPage.storing = false;
  if (acPage.storeAgain) { acPage.storeAgain = false; storeGameFolder(null); return; }
  storeDone();
}

function storeDone() {
  var calls = acPage.afterStore;
  acPage.afterStore = [];
  calls.forEach(function (call) { call(); });
}

// The money as earlier versions of the page kept it, apart from the folder;
// -1 for none. Read only when the folder has no money file.
function oldStoredMoney() {
  var text = null;
  try { text = window.localStorage.getItem(kOldMoneyStorageKey); } catch (e) { /* storage refused */ }
  var cents = text === null ? NaN : parseInt(text, 10);
  return isFinite(cents) && cents >= 0 ? cents : -1;
}

// "Start over": no collection, the first visit's money, a fresh plug-in.
// Only the tab that plays offers it. Once the emptied folder is stored the
// page loads again; where the browser does not store, a reload would bring
// the stored collection back, so the fresh session starts in this page
// instead (and the storage line stays).
function startOver() {
  if (!acPage.started) return;
  acPage.started = false;  // no frame may save again before the reload
  _ac_start_over();
  try { window.localStorage.removeItem(kOldMoneyStorageKey); } catch (e) { /* storage refused */ }
  storeGameFolder(function () {
    if (acPage.storage === 'ok') window.location.reload();
    else startSession();
  });
}

// [SECTION] Cards.dat in and out
// "Download Cards.dat" saves the collection as the game's own file, the
// plug-in's text for it. "Open Cards.dat..." asks the plug-in what it makes
// of the chosen file (web_main.cpp: its own start-up load reads it): a file
// it reads no card from is refused, with why, and nothing changes; for any
// other the page asks in the page itself, saying what is read of it (all,
// or for a damaged file only part), where the cards held now are kept
// aside, and which oldest copy is deleted first when every name to keep
// copies under is taken. Once the player says yes, the file takes the place
// of "Cards.dat" and a new session plays it. "Kept aside" lists the copies
// (name, when, what the plug-in reads of each), each with Restore (opened
// as a file is: the collection held now kept aside first), Download and
// Delete.

var kDownloadUrlKeptMs = 60000;  // the download's object URL is let go after this
var kNotPlayingProblem = 'the page plays in another tab';
var kUnreadFileProblem = 'the browser could not read the file';
var kWhenFormat = new Intl.DateTimeFormat(undefined, {dateStyle: 'medium', timeStyle: 'short'});

// Saves `data` (a text or a Uint8Array) as the file `name`.
function downloadFile(data, name) {
  var link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([data], {type: 'application/octet-stream'}));
  link.download = name;
  link.hidden = true;
  document.body.appendChild(link);
  link.click();
  link.remove();
  window.setTimeout(function () { URL.revokeObjectURL(link.href); }, kDownloadUrlKeptMs);
}

function downloadCards() {
  var text = window.abilityCards.exportCards();
  if (text) downloadFile(text, acPage.facts.saveFile);
}

// `bytes` (a Uint8Array; null for a file too large to read, of `size`
// bytes) handed to the module as the file to open.
function putOpenedBytes(bytes, size) {
  var at = _ac_opened_file(size);
  if (at && bytes) HEAPU8.set(bytes, at);
}

// What opening the file handed over would do (ac_read_opened).
function planOpening(size) { return JSON.parse(UTF8ToString(_ac_read_opened(size))); }

// Puts the file handed over in place of "Cards.dat" (a damaged one only
// with `damagedConfirmed`) and plays it: {ok, problem, keptAs}.
function openHandedOver(size, damagedConfirmed) {
  if (!acPage.started) return {ok: false, problem: kNotPlayingProblem, keptAs: ''};
  var result = JSON.parse(UTF8ToString(_ac_open_cards(size, damagedConfirmed ? 1 : 0)));
  if (result.ok) {
    startSession();
    storeGameFolder(null);
  }
  showKeptAsideCount();
  return result;
}

// abilityCards.importCards: opens without asking (a damaged file too).
function openCardsFile(bytes) {
  if (!acPage.started) return {ok: false, problem: kNotPlayingProblem, keptAs: ''};
  putOpenedBytes(bytes, bytes.length);
  return openHandedOver(bytes.length, true);
}

// Opens the file handed over (`size` bytes, called `name`) once the player
// has said yes to what the page asks; a promise of {ok, problem, keptAs}
// (ok false and problem '' when the player said no).
function openAsking(size, name) {
  if (!acPage.started) return Promise.resolve({ok: false, problem: kNotPlayingProblem, keptAs: ''});
  var plan = planOpening(size);
  if (plan.problem && !plan.namesShort) return Promise.resolve({ok: false, problem: plan.problem, keptAs: ''});
  // The oldest copies first, but never the one that holds the cards held
  // now, nor the one being restored.
  var deleted = keptAsideList().filter(function (copy) {
    return copy.name !== name && !(plan.keptAlready && copy.name === plan.keepAs);
  }).slice(0, plan.namesShort);
  return askInPage(openQuestion(plan, name, deleted)).then(function (yes) {
    if (!yes) return {ok: false, problem: '', keptAs: ''};
    deleted.forEach(function (copy) { ccall('ac_delete_kept_aside', 'number', ['string'], [copy.name]); });
    return openHandedOver(size, plan.damaged);
  });
}

// Cards as a player reads them: "Focus Fire II, Iron Lung I".
function cardNames(cards) {
  return cards.map(function (card) { return card.name + (card.numeral ? ' ' + card.numeral : ''); }).join(', ');
}

// What the plug-in reads of a file, in a sentence.
function readingText(reading) {
  var count = reading.cards.length;
  var text = count ? count + (count === 1 ? ' card: ' : ' cards: ') + cardNames(reading.cards) : 'no card';
  if (reading.equipped.length) text += '; equipped: ' + cardNames(reading.equipped);
  return text;
}

function openQuestion(plan, name, deleted) {
  var lines = [];
  if (plan.damaged) {
    lines.push('This file is damaged: the plug-in can read only part of it. What it reads: ' + readingText(plan) +
               '. The rest is left out (the file itself is kept aside as it is).');
  } else {
    lines.push('The plug-in reads all of it: ' + readingText(plan) + '.');
  }
  if (plan.keptAlready) lines.push('The cards you hold now are kept aside already, as ' + plan.keepAs + '.');
  else if (plan.keepAs) lines.push('The cards you hold now are kept aside as ' + plan.keepAs + '.');
  else if (!deleted.length) lines.push('You hold no cards now: nothing needs keeping aside.');
  deleted.forEach(function (copy) {
    lines.push('Every name to keep copies under is taken: the oldest copy, ' + copy.name + ' (' + readingText(copy) +
               ', kept ' + kWhenFormat.format(copy.when) + '), is deleted first. Download it from ' +
               '\u201cKept aside\u201d first to keep it.');
  });
  lines.push('The money stays as it is.');
  return {title: 'Open ' + name + ' as your collection?', lines: lines,
          yes: plan.damaged ? 'Open what can be read' : 'Open it', no: 'Cancel'};
}

function openChosenFile(file) {
  if (file.size > acPage.facts.openedFileBytesMost) {
    putOpenedBytes(null, file.size);
    showOpened(openHandedOver(file.size, false));
    return;
  }
  file.arrayBuffer().then(function (buffer) {
    putOpenedBytes(new Uint8Array(buffer), buffer.byteLength);
    return openAsking(buffer.byteLength, file.name);
  }, function () {
    return {ok: false, problem: kUnreadFileProblem, keptAs: ''};
  }).then(showOpened);
}

// The note under the file buttons; its room is kept whether it shows or not.
function showFileNote(text, failed) {
  var note = document.getElementById('file-note');
  note.className = failed ? 'note failed' : 'note';
  note.textContent = text;
}

function showOpened(result) {
  if (!result.ok && !result.problem) return;  // the player said no
  showFileNote(result.ok ? 'Opened. ' + (result.keptAs ? 'The cards held before are kept aside as ' + result.keptAs + '.'
                                                       : 'No card was held before.')
                         : 'Not opened: ' + result.problem + '.', !result.ok);
}

// The copies kept aside, oldest first: [{name, when (ms since 1970), clean,
// cards, equipped}]. When each got its content is what the stored folder
// says, or when this page first saw it.
function keptAsideList() {
  var copies = JSON.parse(UTF8ToString(_ac_kept_aside_json()));
  copies.forEach(function (copy) { copy.when = fileTime(copy.name, copy.stamp); });
  return copies.sort(function (a, b) { return a.when - b.when || (a.name < b.name ? -1 : 1); });
}

function fileTime(name, stamp) {
  var known = acPage.fileTimes.get(name);
  if (!known || known.stamp !== stamp) {
    known = {stamp: stamp, time: Date.now()};
    acPage.fileTimes.set(name, known);
  }
  return known.time;
}

// The stored folder's times, as it is loaded: `records` are the entries of `keys`.
function rememberFileTimes(keys, records) {
  var stamps = new Map();
  folderEntries().forEach(function (entry) { stamps.set(entry.name, entry.stamp); });
  acPage.fileTimes.clear();
  keys.forEach(function (key, i) {
    var name = nameOfKey(key), time = records[i] && records[i].timestamp;
    if (name !== null && stamps.has(name) && time instanceof Date) {
      acPage.fileTimes.set(name, {stamp: stamps.get(name), time: time.getTime()});
    }
  });
}

// "Kept aside (n)": the count of copies, as the folder has them now.
function showKeptAsideCount() {
  var names = acPage.facts.keptAsideNames, count = 0;
  folderEntries().forEach(function (entry) { if (!entry.folder && names.indexOf(entry.name) >= 0) ++count; });
  document.getElementById('kept-aside-count').textContent = count ? ' (' + count + ')' : '';
}

// The list of copies in its dialog: one row each, with its buttons.
function showKeptAside() {
  var dialog = document.getElementById('kept-aside-list'), rows = document.getElementById('kept-aside-rows');
  rows.textContent = '';
  var copies = keptAsideList();
  document.getElementById('kept-aside-none').hidden = copies.length > 0;
  copies.forEach(function (copy) {
    var row = document.createElement('li'), what = document.createElement('p');
    var name = document.createElement('b');
    name.textContent = copy.name;
    what.appendChild(name);
    what.appendChild(document.createTextNode(' \u00b7 kept ' + kWhenFormat.format(copy.when) + ' \u00b7 ' +
                                             readingText(copy) + (copy.clean ? '' : ' (damaged: read in part)')));
    row.appendChild(what);
    row.dataset.name = copy.name;
    var buttons = document.createElement('div');
    [['restore', 'Restore', restoreKeptAside], ['download', 'Download', downloadKeptAside],
     ['delete', 'Delete', deleteKeptAside]].forEach(function (b) {
      var button = document.createElement('button');
      button.type = 'button';
      button.className = b[0];
      button.textContent = b[1];
      button.setAttribute('aria-label', b[1] + ' ' + copy.name);
      button.addEventListener('click', function () { b[2](copy); });
      buttons.appendChild(button);
    });
    row.appendChild(buttons);
    rows.appendChild(row);
  });
  if (!dialog.open) openDialog(dialog);
}

function restoreKeptAside(copy) {
  closeDialog(document.getElementById('kept-aside-list'));
  var size = ccall('ac_open_kept_aside', 'number', ['string'], [copy.name]);
  if (size < 0) return;
  openAsking(size, copy.name).then(showOpened);
}

function downloadKeptAside(copy) {
  var entry = folderEntries().find(function (e) { return e.name === copy.name && !e.folder; });
  if (entry) downloadFile(folderBytes(entry), copy.name);
}

function deleteKeptAside(copy) {
  askInPage({title: 'Delete ' + copy.name + '?',
             lines: ['It holds ' + readingText(copy) + ' (kept ' + kWhenFormat.format(copy.when) + ').',
                     'It is deleted for good: download it first to keep it.'],
             yes: 'Delete it', no: 'Keep it', noFirst: true}).then(function (yes) {
    if (!yes) return;
    if (ccall('ac_delete_kept_aside', 'number', ['string'], [copy.name])) storeGameFolder(null);
    showKeptAsideCount();
    showKeptAside();
  });
}

// [SECTION] Asking in the page
// A question in a modal dialog of the page's own (the browser's confirm()
// box cannot say this much, and tools cannot always reach it): its title,
// its lines, a yes and a no; Esc is no. A promise of the answer. The game's
// keys stay out of it.

function askInPage(question) {
  var dialog = document.getElementById('ask');
  if (acPage.answerAsked) acPage.answerAsked(false);  // one question at a time
  return new Promise(function (resolve) {
    document.getElementById('ask-title').textContent = question.title;
    var text = document.getElementById('ask-text');
    text.textContent = '';
    question.lines.forEach(function (line) {
      var p = document.createElement('p');
      p.textContent = line;
      text.appendChild(p);
    });
    var yes = document.getElementById('ask-yes'), no = document.getElementById('ask-no');
    yes.textContent = question.yes;
    no.textContent = question.no;
    acPage.answerAsked = function (answer) {
      acPage.answerAsked = null;
      closeDialog(dialog);
      resolve(answer);
    };
    openDialog(dialog);
    (question.noFirst ? no : yes).focus();
  });
}

function openDialog(dialog) {
  if (dialog.showModal) dialog.showModal();
  else dialog.setAttribute('open', '');
}

function closeDialog(dialog) {
  if (dialog.close) { if (dialog.open) dialog.close(); }
  else dialog.removeAttribute('open');
}

// abilityCards.asking(): the question shown, or null.
function questionShown() {
  if (!document.getElementById('ask').open) return null;
  return {title: document.getElementById('ask-title').textContent,
          text: document.getElementById('ask-text').textContent,
          yes: document.getElementById('ask-yes').textContent};
}

function setUpFiles() {
  var chooser = document.getElementById('open-file');
  document.querySelectorAll('[data-save-file]').forEach(function (span) { span.textContent = acPage.facts.saveFile; });
  document.getElementById('download').addEventListener('click', downloadCards);
  document.getElementById('open').addEventListener('click', function () { chooser.click(); });
  chooser.addEventListener('change', function () {
    var file = chooser.files && chooser.files[0];
    if (file) openChosenFile(file);
    chooser.value = '';  // the same file can be chosen again
  });
  document.getElementById('kept-aside').addEventListener('click', showKeptAside);
  document.getElementById('kept-aside-close').addEventListener('click', function () {
    closeDialog(document.getElementById('kept-aside-list'));
  });
  var ask = document.getElementById('ask');
  document.getElementById('ask-yes').addEventListener('click', function () { if (acPage.answerAsked) acPage.answerAsked(true); });
  document.getElementById('ask-no').addEventListener('click', function () { if (acPage.answerAsked) acPage.answerAsked(false); });
  ask.addEventListener('cancel', function (e) {  // Esc
    e.preventDefault();
    if (acPage.answerAsked) acPage.answerAsked(false);
  });
  // Keys in a dialog are the dialog's: they never reach the game.
  document.querySelectorAll('dialog').forEach(function (dialog) {
    ['keydown', 'keyup'].forEach(function (type) {
      dialog.addEventListener(type, function (e) { e.stopPropagation(); });
    });
  });
  // Where the browser keeps the collection: for this page's address only.
  document.getElementById('storage-where').textContent = 'Kept in this browser for ' + storageOrigin() +
      ' only; Download moves it elsewhere.';
}

// The origin the browser keeps the page's storage for, as a person reads it.
function storageOrigin() {
  var origin = window.location.origin;
  return window.location.protocol === 'file:' || !origin || origin === 'null' ? 'pages opened from the disk' : origin;
}

// [SECTION] One tab plays

// Asks for the play lock (`options` as navigator.locks.request takes them;
// without `wait`, only if no tab holds it). Once held, the folder is read
// again and a session starts; the lock is held until stopPlaying lets it go.
// `granted(held)` hears whether it was. A browser without Web Locks plays
// in every tab, as earlier versions of the page did.
function requestPlayLock(wait, options, granted) {
  if (!navigator.locks) { granted(true); playHere(null); return; }
  var held = false;
  navigator.locks.request(kPlayLock, Object.assign(wait ? {} : {ifAvailable: true}, options), function (lock) {
    held = !!lock;
    granted(held);
    return held ? new Promise(playHere) : null;
  }).catch(function () {
    // The lock taken by force (another tab's "Play here" that waited too
    // long): this tab stops without storing over the folder.
    if (held && acPage.holding) stopPlaying(false);
  });
}

// The lock is held: the folder is read again, and a session starts on it.
// The tab plays (state()'s `active`) once the session's first frame has
// run, in which its plug-in reads "Cards.dat".
function playHere(release) {
  acPage.lockGrantedAt = performance.now();
  acPage.releaseLock = release;
  acPage.holding = true;
  rehearse();
  loadGameFolder(function () {
    if (!acPage.holding) return;
    showPlaying();
    startSession();
  });
}

// Ends this tab's play: with `store`, the autosave first writes what the
// player did and the folder is stored before the lock goes.
function stopPlaying(store) {
  var wasStarted = acPage.started;
  acPage.started = false;
  acPage.active = false;
  acPage.holding = false;
  _ac_wheel(0);
  var release = acPage.releaseLock;
  acPage.releaseLock = null;
  if (store && wasStarted) {
    _ac_stop();
    storeGameFolder(function () { if (release) release(); });
  } else if (release) {
    release();
  }
  showElsewhere();
}

// Another tab asked for the lock: the playing tab stores and lets go. A tab
// still reading the folder lets go once its session runs.
function otherTabWaits() {
  if (acPage.started) stopPlaying(true);
}

// While this tab plays, it looks at the lock's queue every kWaitingPollMs
// for a tab that waits for it. The queue is seen in every engine, from a
// server or from the disk (where WebKit carries no BroadcastChannel message
// between two windows), and a hidden tab's timers still run.
function watchForWaitingTabs(session) {
  if (!navigator.locks || !navigator.locks.query) return;
  var playing = function () { return acPage.started && session === acPage.session; };
  (function look() {
    if (!playing()) return;
    navigator.locks.query().then(function (locks) {
      if (!playing()) return;
      if (locks.pending.some(function (lock) { return lock.name === kPlayLock; })) otherTabWaits();
      else window.setTimeout(look, kWaitingPollMs);
    }, function () { window.setTimeout(look, kWaitingPollMs); });
  })();
}

// "Play here": asks for the lock (which the playing tab sees, and a
// BroadcastChannel message tells it at once where it arrives), and plays
// once the other tab has stored and let go (or, when it has not within
// kTakeAfterMs, takes the lock anyway). The promise resolves once this
// tab's first frame has run: {forced: whether the lock was taken by force,
// ms: from the ask to that frame, lockMs: from the ask to the lock}.
function takeOver() {
  return new Promise(function (resolve) {
    if (acPage.active) { resolve({forced: false, ms: 0}); return; }
    acPage.afterFirstFrame.push(function () {
      resolve({forced: acPage.takeForced, ms: performance.now() - acPage.takeStartedAt,
               lockMs: acPage.lockGrantedAt - acPage.takeStartedAt});
    });
    if (acPage.waitingForLock || acPage.holding) return;  // asked already, or reading the folder to play
    acPage.waitingForLock = true;
    acPage.takeStartedAt = performance.now();
    rehearse();
    acPage.takeForced = false;
    var waiting = new AbortController();
    var force = window.setTimeout(function () {
      waiting.abort();
      acPage.takeForced = true;
      requestPlayLock(true, {steal: true}, function () { acPage.waitingForLock = false; });
    }, kTakeAfterMs);
    requestPlayLock(true, {signal: waiting.signal}, function () {
      window.clearTimeout(force);
      acPage.waitingForLock = false;
    });
    if (acPage.channel) acPage.channel.postMessage(kStopMessage);
  });
}

function listenToOtherTabs() {
  if (typeof BroadcastChannel !== 'undefined') {
    acPage.channel = new BroadcastChannel(kTabChannel);
    acPage.channel.onmessage = function (e) { if (e.data === kStopMessage) otherTabWaits(); };
  }
  // A tab that shows the notice and comes to the front plays when no tab
  // holds the lock any more (the other was closed).
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'visible' && !acPage.holding && !acPage.waitingForLock)
      requestPlayLock(false, {}, function () {});
  });
}

function showPlaying() {
  document.body.classList.remove('elsewhere');
  document.getElementById('elsewhere').hidden = true;
  setButtonsEnabled(true);
}

function showElsewhere() {
  document.body.classList.add('elsewhere');
  document.getElementById('elsewhere').hidden = false;
  setButtonsEnabled(false);
  document.getElementById('status').textContent = 'The page is open in another tab: one tab plays at a time.';
  settleReady();
}

// The world's buttons, "Start over" and the files work only in the tab that plays.
function setButtonsEnabled(enabled) {
  var buttons = document.querySelectorAll('#events button, #files button');
  for (var i = 0; i < buttons.length; i++) buttons[i].disabled = !enabled;
}

// [SECTION] Keys and buttons

// The physical key a key of the table stands for (KeyboardEvent.code), so
// that any layout plays: a letter is the key of that letter on a US
// keyboard, the space bar 'Space', a named key its name.
function codeOfKey(key) {
  if (key === ' ') return 'Space';
  if (/^[a-z]$/.test(key)) return 'Key' + key.toUpperCase();
  return key;
}

// A physical key that stands for another: the number pad's Enter is an
// Enter (and WebDriver's Enter key arrives as it, in Firefox).
var kSameKeys = {NumpadEnter: 'Enter'};

function keyOf(e) { return acPage.keyByCode[kSameKeys[e.code] || e.code]; }

// A key of the table as aria-keyshortcuts names it ("G", "Enter", "Space").
function shortcutOfKey(key) { return key === ' ' ? 'Space' : key.length === 1 ? key.toUpperCase() : key; }

// A key of the page's (a control's, the wheel's or an event's) pressed:
// what it does in the next frame.
function pressKey(key) {
  var control = acPage.controlByKey[key], event = acPage.eventByKey[key];
  if (key === acPage.facts.wheel.key) _ac_wheel(1);
  else if (control) pressControl(control.control);
  else if (event) window.abilityCards.event(event.name);
}

function setUpInput(facts) {
  var controls = facts.controls, events = facts.events, wheel = facts.wheel;
  controls.forEach(function (c) { acPage.controlByKey[c.key] = c; });
  events.forEach(function (e) { acPage.eventByKey[e.key] = e; });
  controls.concat(events, [wheel]).forEach(function (c) { acPage.keyByCode[codeOfKey(c.key)] = c.key; });

  // The game's keys act while the stage has the focus; elsewhere (Tab took
  // it to a button) keys do what they do on a page: Enter and Space press
  // the button.
  window.addEventListener('keydown', function (e) {
    if (e.ctrlKey || e.metaKey || e.altKey || !acPage.started || !stageHasFocus()) return;
    var key = keyOf(e);
    if (key === undefined) return;
    // The page's keys never scroll or leave the page.
    e.preventDefault();
    if (e.repeat) return;  // one key press is one action
    setPadGlyphs(false);
    pressKey(key);
  });
  window.addEventListener('keyup', function (e) {
    if (keyOf(e) === wheel.key) { if (stageHasFocus()) e.preventDefault(); _ac_wheel(0); }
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
  facts.uses.forEach(function (u) {
    var c = controls.find(function (c) { return c.control === u.control; });
    legendLine(c.glyph, u.use);
  });
  legendLine(wheel.glyph, wheel.use);
  // The way in names its keys from the same table.
  document.querySelectorAll('[data-glyph-of]').forEach(function (span) {
    span.textContent = controls.find(function (c) { return c.control === span.dataset.glyphOf; }).glyph;
  });

  var buttons = document.getElementById('events');
  events.forEach(function (e) {
    var button = document.createElement('button');
    button.type = 'button';
    button.dataset.event = e.name;
    var kbd = document.createElement('kbd');
    kbd.textContent = e.key.toUpperCase();
    kbd.setAttribute('aria-hidden', 'true');
    button.appendChild(kbd);
    button.appendChild(document.createTextNode(' ' + e.label));
    button.setAttribute('aria-keyshortcuts', shortcutOfKey(e.key));
    actOnPress(button, function () { window.abilityCards.event(e.name); });
    buttons.appendChild(button);
  });
  document.getElementById('start-over').addEventListener('click', function () {
    if (window.confirm('Start over: forget every card bought and the money spent?')) startOver();
  });
  setUpPointer();
  setUpTouchPad(facts);
  letScrollingPanelsTakeFocus();
  var playHere = document.getElementById('play-here');
  playHere.addEventListener('click', function () {
    focusStage();  // the keys go to the game once it plays here
    takeOver();
  });
}

// [SECTION] Mouse, touch and gamepad

function pressControl(name) {
  if (acPage.pressed.length < kPressesKept) acPage.pressed.push(name);
  ccall('ac_press', null, ['string'], [name]);
}

// The prompt bar shows the pad's buttons after a pad button, the keys after a key.
function setPadGlyphs(pad) {
  if (acPage.padGlyphs === pad) return;
  acPage.padGlyphs = pad;
  _ac_pad_glyphs(pad ? 1 : 0);
  if (acPage.menuView) updateStrip(acPage.menuView.prompts || []);
}

// A click or a tap on a prompt of the prompt bar presses its control.
function setUpPointer() {
  var canvas = acPage.canvas;
  canvas.addEventListener('pointerdown', function (e) {
    if (!acPage.started) return;
    if (e.pointerType === 'touch') document.body.classList.add('touch');
    var box = canvas.getBoundingClientRect();
    var x = (e.clientX - box.left) * canvas.width / box.width, y = (e.clientY - box.top) * canvas.height / box.height;
    var hit = acPage.promptBoxes.find(function (p) {
      return x >= p.x && x <= p.x + p.width && y >= p.y && y <= p.y + p.height;
    });
    focusStage();
    if (hit) {
      e.preventDefault();
      pressControl(acPage.facts.controls[hit.control].control);
      return;
    }
    clickMenuAt(x / canvas.width, y / canvas.height);
  });
  canvas.addEventListener('pointermove', function (e) {
    var box = canvas.getBoundingClientRect();
    var x = (e.clientX - box.left) / box.width, y = (e.clientY - box.top) / box.height;
    canvas.style.cursor = menuTargetAt(x, y) ? 'pointer' : '';
  });
  window.addEventListener('touchstart', function () { document.body.classList.add('touch'); }, {passive: true});
  if (hasTouchScreen()) document.body.classList.add('touch');
}

// A touch screen, before any touch: the browser counts touch points, or a
// pointer of the screen's is coarse (a finger).
function hasTouchScreen() {
  if (navigator.maxTouchPoints > 0) return true;
  return !!window.matchMedia && (window.matchMedia('(pointer: coarse)').matches ||
                                 window.matchMedia('(any-pointer: coarse)').matches);
}

// The on-screen pad: the arrows and the wheel (held) from the table of
// controls, for the mouse and touch alike; the events are the panel's
// buttons. "Full screen" shows the stage and the panel (the picture, the
// strip, the pad, the events) on the whole screen, and leaves it again.
var kPadNames = {ArrowUp: 'Up', ArrowDown: 'Down', ArrowLeft: 'Left', ArrowRight: 'Right'};

function setUpTouchPad(facts) {
  var pad = document.getElementById('touch-pad');
  facts.controls.forEach(function (c) {
    if (!kPadNames[c.key]) return;
    var button = document.createElement('button');
    button.type = 'button';
    button.className = 'pad-' + c.key.slice(5).toLowerCase();
    button.textContent = c.glyph;
    button.setAttribute('aria-label', kPadNames[c.key]);
    actOnPress(button, function () { pressControl(c.control); });
    pad.appendChild(button);
  });
  var wheel = document.createElement('button');
  wheel.type = 'button';
  wheel.className = 'pad-wheel';
  wheel.textContent = 'Wheel (hold)';
  wheel.addEventListener('pointerdown', function (e) {
    if (e.button !== 0) return;
    e.preventDefault();
    focusStage();
    _ac_wheel(1);
  });
  ['pointerup', 'pointercancel', 'pointerleave'].forEach(function (type) {
    wheel.addEventListener(type, function () { _ac_wheel(0); });
  });
  // From the keyboard: held while Enter or Space is.
  wheel.addEventListener('keydown', function (e) { if (e.key === 'Enter' || e.key === ' ') { e.preventDefault(); _ac_wheel(1); } });
  wheel.addEventListener('keyup', function (e) { if (e.key === 'Enter' || e.key === ' ') _ac_wheel(0); });
  pad.appendChild(wheel);
  var full = document.getElementById('full-screen'), whole = document.querySelector('main');
  full.addEventListener('click', function () {
    if (document.fullscreenElement) { document.exitFullscreen().catch(function () {}); return; }
    if (whole.requestFullscreen) whole.requestFullscreen().catch(function () {});
    if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(function () {});
  });
  document.addEventListener('fullscreenchange', function () {
    full.textContent = document.fullscreenElement ? 'Leave full screen' : 'Full screen (turn the phone sideways)';
  });
}

// The first pad of the standard mapping, read every frame: a button that
// goes down presses the control whose prompt is shown on it, else the
// table's first control on it; outside the menu its wheel button holds the
// wheel open.
function pollGamepad() {
  if (!navigator.getGamepads) return;
  var pads = navigator.getGamepads(), pad = null;
  for (var i = 0; i < pads.length && !pad; ++i) if (pads[i] && pads[i].mapping === 'standard') pad = pads[i];
  if (!pad) return;
  var facts = acPage.facts, was = acPage.padButtons;
  // A pad reads as pressed or not, in an array kept from frame to frame.
  for (var b = 0; b < pad.buttons.length; ++b) {
    var down = !!pad.buttons[b].pressed;
    if (down && !was[b]) padButtonDown(facts, b);
    if (!down && was[b] && b === facts.wheel.pad && acPage.padWheel) { acPage.padWheel = false; _ac_wheel(0); }
    was[b] = down;
  }
}

function padButtonDown(facts, button) {
  setPadGlyphs(true);
  var shown = acPage.promptBoxes.find(function (p) { return facts.controls[p.control].pad === button; });
  if (shown) { pressControl(facts.controls[shown.control].control); return; }
  if (button === facts.wheel.pad && !acPage.menuShown) { acPage.padWheel = true; _ac_wheel(1); return; }
  var control = facts.controls.find(function (c) { return c.pad === button; });
  if (control) pressControl(control.control);
}

// [SECTION] The stage: focus, clicks on the menu, the strip, the spoken line
// The picture takes the keys while it has the focus (at the start, and
// after a click on it or on a button of the stage). A click on a slot, a
// card, a tier or a tab moves the selection there with the player's own
// controls, one press a frame, as the host says which (ac_press_toward); a
// click on the selected one presses Select. Where things lie, what is
// selected and the prompts come from the host (ac_menu_view_json, read when
// they changed), which reads them from the frame's draws; the page copies
// none of the menu's geometry.

var kPressesToATargetMost = 16;  // a target not reached by then is given up

// The panels that scroll take the focus too, so that a keyboard can scroll
// them; each is named by its heading. The log's panel is a live log: a
// screen reader reads the lines added.
function letScrollingPanelsTakeFocus() {
  acPage.logList.parentElement.setAttribute('role', 'log');
  document.querySelectorAll('aside > section').forEach(function (section, i) {
    var heading = section.querySelector('h2');
    if (!heading || getComputedStyle(section).overflowY !== 'auto') return;
    heading.id = heading.id || 'panel-heading-' + i;
    section.tabIndex = 0;
    if (!section.hasAttribute('role')) section.setAttribute('role', 'region');
    section.setAttribute('aria-labelledby', heading.id);
  });
}

function stageHasFocus() { return document.activeElement === acPage.canvas; }

function focusStage() {
  if (acPage.canvas && !stageHasFocus()) acPage.canvas.focus({preventScroll: true});
}

// A button that acts as the mouse button, the finger or the pen goes down
// (a tap on a touch screen need not end in a click) and gives the keys to
// the game; a click with no pointer behind it (Enter or Space on the
// focused button, assistive tools: detail 0) acts too, and leaves the
// focus where the keyboard put it.
function actOnPress(button, act) {
  button.addEventListener('pointerdown', function (p) {
    if (p.button !== 0 || !acPage.started || button.disabled) return;
    p.preventDefault();
    focusStage();
    act();
  });
  button.addEventListener('click', function (c) { if (c.detail === 0 && acPage.started) act(); });
}

// The target under (x, y), fractions of the picture; null for none.
function menuTargetAt(x, y) {
  var view = acPage.menuView;
  if (!view || !view.targets) return null;
  return view.targets.find(function (t) {
    return x >= t.x && x <= t.x + t.width && y >= t.y && y <= t.y + t.height;
  }) || null;
}

function clickMenuAt(x, y) {
  var target = menuTargetAt(x, y);
  if (!target) return;
  if (target.selected) {
    acPage.goingTo = null;
    if (target.kind !== 'tab') pressControl(acPage.facts.selectControl);
    return;
  }
  acPage.goingTo = {kind: target.kind, column: target.column, row: target.row, presses: 0};
}

// After a frame: the next press towards the target clicked, if any.
function pressTowardTarget() {
  var going = acPage.goingTo;
  if (!going) return;
  var control = ccall('ac_press_toward', 'number', ['string', 'number', 'number'], [going.kind, going.column, going.row]);
  if (control < 0 || going.presses >= kPressesToATargetMost) { acPage.goingTo = null; return; }
  going.presses += 1;
  pressControl(acPage.facts.controls[control].control);
}

// The strip, the hint and the spoken line, when the menu as seen changed.
function updateMenuView(changes) {
  if (changes === acPage.menuViewChanges) return;
  acPage.menuViewChanges = changes;
  var view = JSON.parse(UTF8ToString(_ac_menu_view_json()));
  if (acPage.menuView && view.page !== acPage.menuView.page) acPage.goingTo = null;
  acPage.menuView = view;
  updateStrip(view.prompts || []);
  var hint = document.getElementById('hint');
  if (hint.textContent !== (view.hint || '')) hint.textContent = view.hint || '';
  var said = document.getElementById('said');
  if (said.textContent !== view.said) said.textContent = view.said || '';
}

// The strip: a button for each prompt of the bar, in its order, enabled as
// it shows it (then the tabs' controls, which the bar does not show), each
// named by its label and showing its key.
function updateStrip(prompts) {
  var strip = document.getElementById('strip'), facts = acPage.facts;
  prompts.forEach(function (prompt, i) {
    var button = acPage.stripButtons[i];
    if (!button) {
      button = document.createElement('button');
      button.type = 'button';
      button.appendChild(document.createElement('kbd')).setAttribute('aria-hidden', 'true');
      button.appendChild(document.createElement('span'));
      actOnPress(button, function () { pressControl(button.dataset.control); });
      strip.appendChild(button);
      acPage.stripButtons.push(button);
    }
    var control = facts.controls.find(function (c) { return c.control === prompt.control; });
    var use = facts.uses.find(function (u) { return u.control === prompt.control; });
    var label = prompt.shown ? prompt.label : use.use;
    var glyph = acPage.padGlyphs ? control.padGlyph : control.glyph;
    button.dataset.control = prompt.control;
    if (button.firstChild.textContent !== glyph) button.firstChild.textContent = glyph;
    if (button.lastChild.textContent !== label) button.lastChild.textContent = label;
    button.setAttribute('aria-keyshortcuts', shortcutOfKey(control.key));
    button.disabled = !prompt.enabled;
  });
  while (acPage.stripButtons.length > prompts.length) {
    var gone = acPage.stripButtons.pop();
    if (document.activeElement === gone) focusStage();
    strip.removeChild(gone);
  }
}

// [SECTION] The panel

function setUpPanel() {
  var panel = document.getElementById('panel');
  acPage.facts.values.forEach(function (name, i) { acPage.valueAt[name] = i; });
  kPanelRows.forEach(function (row) {
    var tr = document.createElement('tr');
    var name = document.createElement('th'), value = document.createElement('td');
    name.textContent = row.label;
    value.dataset.field = row.field;
    tr.appendChild(name);
    tr.appendChild(value);
    panel.appendChild(tr);
    row.at = acPage.valueAt[row.field];
    acPage.panelCells.push(value);
    acPage.shownValues.push(NaN);
  });
}

// The log of what happened, newest first, when lines were added: the new
// lines go on top and the oldest leave at the bottom; the lines kept are
// not written again (a rebuild when the log is not a continuation of the
// one shown: a new session).
function updateLog(logged) {
  if (logged === acPage.logged) return;
  var added = logged - acPage.logged;
  acPage.logged = logged;
  var lines = JSON.parse(UTF8ToString(_ac_log_json()));
  var list = acPage.logList;
  if (!(added > 0) || added >= lines.length) {
    list.textContent = '';
    added = lines.length;
  }
  var first = list.firstChild;
  for (var i = 0; i < added; ++i) list.insertBefore(logItem(lines[i]), first);
  while (list.children.length > lines.length) list.removeChild(list.lastChild);
}

function logItem(line) {
  var item = document.createElement('li');
  item.textContent = line.text;
  if (line.effect) item.className = 'effect';
  return item;
}

// The equipped cards with their tiers and short texts, when they changed:
// only the lines that differ are written.
function updateEquipped(changes) {
  if (changes === acPage.equippedChanges) return;
  acPage.equippedChanges = changes;
  var equipped = window.abilityCards.state().equipped;
  var lines = equipped.length ? equipped.map(function (card) {
    return {name: card.name + ' ' + card.numeral, text: ': ' + card.text};
  }) : [{name: '', text: 'None yet: buy a card, then select it again to equip it.'}];
  var list = acPage.equippedList;
  for (var i = 0; i < lines.length; ++i) {
    var item = list.children[i];
    if (!item) {
      item = document.createElement('li');
      item.appendChild(document.createElement('b'));
      item.appendChild(document.createTextNode(''));
      list.appendChild(item);
    }
    if (item.firstChild.textContent !== lines[i].name) item.firstChild.textContent = lines[i].name;
    if (item.lastChild.nodeValue !== lines[i].text) item.lastChild.nodeValue = lines[i].text;
  }
  while (list.children.length > lines.length) list.removeChild(list.lastChild);
}

// The panel's rows whose values changed, from ac_values' array at HEAPF64[at].
function updatePanel(at) {
  for (var i = 0; i < kPanelRows.length; ++i) {
    var row = kPanelRows[i], value = HEAPF64[at + row.at];
    if (acPage.shownValues[i] === value) continue;
    acPage.shownValues[i] = value;
    acPage.panelCells[i].textContent = row.format(value);
  }
}

// [SECTION] Frames

// The canvas's backing store follows its size on the screen, so the scene is
// laid out for the pixels it lands on. True when the size changed.
// Its size on the screen comes from a ResizeObserver: reading clientWidth in
// a frame would make the browser lay the page out there and then (the
// panel's texts changed in the frame before), a millisecond or more.
function fitCanvas() {
  var canvas = acPage.canvas, ratio = window.devicePixelRatio || 1, least = acPage.facts.minSceneSide;
  if (!acPage.canvasSizeObserved) watchCanvasSize();
  var width = Math.max(least, Math.round(acPage.canvasCssWidth * ratio));
  var height = Math.max(least, Math.round(acPage.canvasCssHeight * ratio));
  if (canvas.width === width && canvas.height === height) return false;
  canvas.width = width;  // which also clears it
  canvas.height = height;
  return true;
}

// Reads the canvas's size once, then follows it (where the browser has
// ResizeObserver; elsewhere it is read every frame).
function watchCanvasSize() {
  var canvas = acPage.canvas;
  acPage.canvasCssWidth = canvas.clientWidth;
  acPage.canvasCssHeight = canvas.clientHeight;
  if (typeof ResizeObserver === 'undefined') return;
  acPage.canvasSizeObserved = true;
  new ResizeObserver(function () {
    acPage.canvasCssWidth = canvas.clientWidth;  // laid out already when the observer is called
    acPage.canvasCssHeight = canvas.clientHeight;
  }).observe(canvas);
}

// The game closed (the script hook's FATAL on a native the game lacks): the
// frames stop and the page shows the line, as the game would end.
function showGameEnded(line) {
  acPage.started = false;
  document.getElementById('game-ended-line').textContent = line;
  document.getElementById('game-ended').hidden = false;
  document.body.classList.add('game-ended');
}

// One session's frames: they stop with it, and never run beside a later one.
function frameOfSession(session) {
  return function frame(now) {
    if (acPage.started && session === acPage.session) runFrame(now, frame);
  };
}

function runFrame(now, next) {
  var first = !acPage.lastFrameTime;  // the session's first frame: painted whatever painted before
  var elapsed = first ? 0 : now - acPage.lastFrameTime;
  acPage.lastFrameTime = now;
  var costStart = performance.now();
  pollGamepad();
  _ac_frame(elapsed);
  if (first) acPage.active = true;
  if (HEAPU8[_ac_fatal()]) return showGameEnded(UTF8ToString(_ac_fatal()));
  var resized = fitCanvas();
  paintFrame(acPage.canvas, acPage.context, resized || first);

  var values = _ac_values() >> 3, valueAt = acPage.valueAt;
  acPage.menuShown = HEAPF64[values + valueAt.menuShown] !== 0;
  updatePanel(values);
  updateLog(HEAPF64[values + valueAt.logged]);
  updateEquipped(HEAPF64[values + valueAt.equippedChanges]);
  updateMenuView(HEAPF64[values + valueAt.menuViewChanges]);
  pressTowardTarget();
  // A new "Cards.dat" and the money that goes with it, in one store.
  if (_ac_files_changed()) {
    storeAfterFrame();
    showKeptAsideCount();  // the plug-in may have kept a file aside
  }
  if (!acPage.firstFrameMs) {
    acPage.firstFrameMs = performance.now();
    // The texts' fonts are loaded right after the first frame: before the
    // first menu page needs them, without holding up the opening.
    window.setTimeout(function () { paintSceneLoadFonts(acPage.context); }, 0);
  }
  settleReady();
  if (acPage.afterFirstFrame.length) {
    var calls = acPage.afterFirstFrame;
    acPage.afterFirstFrame = [];
    calls.forEach(function (call) { call(); });
  }
  // The frame's cost: all of this animation frame's work in the page.
  if (acPage.frameCosts.length < kFrameCostsKept) acPage.frameCosts.push(performance.now() - costStart);
  window.requestAnimationFrame(next);
}

// Paints the last frame's scene, read in place from the module's memory
// (ac_scene: where its list and tables lie, and whether the list changed); a
// frame that looks as the last one did is not painted again (unless
// `paintAnyway`). Only what was added to the tables since the last frame is
// decoded.
function paintFrame(canvas, context, paintAnyway) {
  var tables = acPage.sceneTables;
  var h = _ac_scene(canvas.width, canvas.height) >> 2;
  var changed = HEAP32[h], numbers = HEAP32[h + 1] >> 2, count = HEAP32[h + 2];
  if (!changed && !paintAnyway) return;
  if (HEAP32[h + 3] !== acPage.tablesStarted) {
    acPage.tablesStarted = HEAP32[h + 3];
    acPage.textBytesRead = acPage.styleFloatsRead = 0;
    paintSceneClearTables(tables);
  }
  var texts = HEAP32[h + 4], textBytes = HEAP32[h + 5];
  if (textBytes > acPage.textBytesRead) {
    paintSceneAddTexts(tables, acPage.textDecoder.decode(HEAPU8.subarray(texts + acPage.textBytesRead, texts + textBytes)));
    acPage.textBytesRead = textBytes;
  }
  var styles = HEAP32[h + 6] >> 2, styleFloats = HEAP32[h + 7];
  if (styleFloats > acPage.styleFloatsRead) {
    paintSceneAddStyles(context, tables, HEAPF32, styles + acPage.styleFloatsRead, styles + styleFloats);
    acPage.styleFloatsRead = styleFloats;
  }
  paintScene(context, HEAPF32, numbers, numbers + count, tables);
  paintScenePrompts(HEAPF32, numbers, acPage.promptBoxes);
}

// [SECTION] The rehearsal
// Before its first session (in a tab that shows another tab plays, right
// after it says so, so that "Play here" finds it done) the page plays a
// short road out of sight: the
// menu's pages, a purchase, an upgrade, the wheel and every event, painted
// on a canvas nobody sees. The browser compiles the module's functions and
// the page's, and lays out the texts, the first time each is used: done
// here, that work stays out of the player's first visits to the menu (one
// to five milliseconds in a frame). The road runs in a folder of its own,
// emptied afterwards and never stored (the session's folder is loaded after
// it, and only a session's frames store). It takes about a tenth of a
// second, before the first frame.

var kRehearsalFrameMs = 1000 / 60;    // game time per frame, as at 60 fps
var kRehearsalMenuFramesMost = 300;   // frames to wait for the vendor's menu (she appears first)
var kRehearsalOpenEvery = 10;         // frames between two presses of the menu's key meanwhile
var kRehearsalKeyFrames = 4;          // frames after each key
var kRehearsalWheelFrames = 20;       // frames with the wheel held
var kRehearsalBackWaitFrames = 70;    // the list's Back ignores a second Back within a second
// Keys pressed on the menu's pages, as a player buys, equips and upgrades;
// then back, a second later back again and out.
var kRehearsalKeys = ['Enter', 'ArrowRight', 'Enter', 'Enter', 'Escape', 'ArrowRight', 'Enter', 'e', 'Enter',
                      'Enter', ' ', 'ArrowRight', 'Enter', 'Escape', kRehearsalBackWaitFrames, 'Escape', 'Escape'];
var kRehearsalMenuKey = 'g';          // opens the menu at the vendor

function rehearse() {
  if (acPage.rehearsed) return;
  acPage.rehearsed = true;
  fitCanvas();
  var canvas = document.createElement('canvas');
  canvas.width = acPage.canvas.width;
  canvas.height = acPage.canvas.height;
  var context = canvas.getContext('2d');
  _ac_folder_clear();
  _ac_start(-1);
  function frames(count) {
    for (var i = 0; i < count; ++i) {
      _ac_frame(kRehearsalFrameMs);
      paintFrame(canvas, context, false);
      _ac_values();
    }
  }
  function menuShown() { return HEAPF64[(_ac_values() >> 3) + acPage.valueAt.menuShown] !== 0; }
  for (var waited = 0; !menuShown() && waited < kRehearsalMenuFramesMost; waited += kRehearsalOpenEvery) {
    pressKey(kRehearsalMenuKey);
    frames(kRehearsalOpenEvery);
  }
  kRehearsalKeys.forEach(function (key) {
    if (typeof key === 'number') { frames(key); return; }
    pressKey(key);
    frames(kRehearsalKeyFrames);
  });
  pressKey(acPage.facts.wheel.key);
  frames(kRehearsalWheelFrames);
  _ac_wheel(0);
  acPage.facts.events.forEach(function (event) {
    pressKey(event.key);
    frames(kRehearsalKeyFrames);
  });
  _ac_end();
  _ac_folder_clear();
  acPage.pressed = [];
}

// [SECTION] Start

// abilityCards.ready: the page has its first frame, or shows that another
// tab plays.
function settleReady() {
  if (!acPage.readyResolve) return;
  acPage.readyResolve();
  acPage.readyResolve = null;
}

function setUpPage() {
  acPage.canvas = document.getElementById('screen');
  acPage.context = acPage.canvas.getContext('2d');
  acPage.logList = document.getElementById('log');
  acPage.equippedList = document.getElementById('equipped');
  acPage.sceneTables = paintSceneTables();
  acPage.textDecoder = new TextDecoder();
  setUpPanel();
  setUpInput(acPage.facts);
  setUpFiles();
  listenToOtherTabs();
  listenForStoreAfterFrame();
}

// A session on the folder as stored (read again just before): a fresh
// plug-in, the money stored with the collection.
function startSession() {
  acPage.active = false;
  _ac_start(oldStoredMoney());
  acPage.session += 1;
  acPage.lastFrameTime = 0;
  acPage.tablesStarted = -1;  // a new session's tables
  acPage.menuViewChanges = -1;  // and its menu, read afresh
  acPage.goingTo = null;
  acPage.logged = acPage.equippedChanges = -1;  // its log and equipped cards, shown afresh
  acPage.started = true;
  showKeptAsideCount();
  document.getElementById('status').textContent = 'Playing beside Madam Nazar.';
  window.requestAnimationFrame(frameOfSession(acPage.session));
  watchForWaitingTabs(acPage.session);
  if (!document.activeElement || document.activeElement === document.body) focusStage();
}

Module.onAbort = function (what) {
  var status = document.getElementById('status');
  status.textContent = 'The game stopped: ' + what;
  status.className = 'failed';
};

// The tab plays when no other does; the folder is read from IndexedDB
// before the plug-in's first frame reads "Cards.dat" in it.
Module.onRuntimeInitialized = function () {
  acPage.facts = JSON.parse(UTF8ToString(_ac_page_facts_json()));
  setUpPage();
  requestPlayLock(false, {}, function (held) {
    if (held) return;
    showElsewhere();
    window.setTimeout(rehearse, 0);
  });
};
