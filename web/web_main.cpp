// The browser page's host: the plug-in and the simulated world compiled to
// WebAssembly, one game frame per animation frame. page.js drives it through
// the functions exported below and paints each frame's scene on the canvas
// (paint_canvas.js).
//
// The player stands beside Madam Nazar, looking at her, from the frame she
// appears in. The game's folder is kept in the module's memory by the
// page's platform layer (host/platform_browser.h): the plug-in reads and
// writes "Cards.dat" there through its platform functions, as in the game.
// page.js loads the folder from IndexedDB (the database "/game", as
// Emscripten's IDBFS kept it in earlier versions of the page) before a
// session starts, and stores it again after a frame that changed
// "Cards.dat" (ac_files_changed).
//
// The world's money is kept in the same folder ("Money.txt"), written with
// every new "Cards.dat" as it stood when the autosave wrote that file, so
// that one store of the folder (one IndexedDB transaction) keeps a card and
// its price together, or neither (a file opened in place of "Cards.dat"
// keeps the money as it is). Only one tab of the page plays (page.js);
// a tab asked to stop first runs frames until the autosave has written what
// the player did (ac_stop).
//
// Every frame the page reads the scene (ac_scene: the painter's list,
// sceneToList) and the world's values (ac_values) straight from the
// module's memory, through typed arrays, with no text to decode or parse;
// the JSON functions below are for what changes rarely (the log, the page's
// facts) and for tests (ac_state_json).
//
// Every function that returns text returns it in one buffer, valid until the
// next such call. ac_frame returns nothing: it switches to the script's fiber
// and back (Asyncify), and a value it returned would not reach JavaScript.
//
// Index:
//   [SECTION] Constants
//   [SECTION] The page's legend and the world's events
//   [SECTION] Globals
//   [SECTION] The money, stored with the collection
//   [SECTION] The values read every frame
//   [SECTION] JSON
//   [SECTION] Cards.dat in and out
//   [SECTION] Exported to the page
#include <emscripten/emscripten.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "cards/cards.h"
#include "controls.h"
#include "host.h"
#include "host/platform.h"
#include "host/platform_browser.h"
#include "menu_view.h"
#include "page_controls.h"
#include "scene.h"
#include "ui/tier_marks.h"
#include "world.h"

namespace {

// [SECTION] Constants

constexpr int32_t kStartMoneyCents = 200000;   // $2,000 on a first visit and after "Start over"
// Game time per frame follows real time up to this: as in the game, the
// game's timer keeps with the clock while frames come slower than 60 fps
// (a busy machine's browser gives 20 to 30), and a long gap (a hidden tab,
// a stall) counts as one slow frame. With less, the game's timer fell
// behind the clock, and its guards (a list's Back ignores another within
// a second) lasted longer than a player meets them.
constexpr double kMaxFrameStepMs = 100.0;
constexpr const char* kGameDir = "/game";      // the game's folder's name in IndexedDB (its database, its keys' start)
constexpr const char* kMoneyFileName = "Money.txt";  // in it: the world's money in cents, as decimal text
constexpr int kStopFramesMost = 100;           // frames a stopping tab runs at most for the autosave (10 s of game time)
constexpr float kFacingVendorDegrees = 90.0f;  // heading of a player east of the vendor, looking west at her
constexpr int kMinSceneSide = 16;              // pixels; the canvas is never painted smaller
constexpr int32_t kOpenedFileBytesMost = 1 << 20;  // "Open Cards.dat...": a larger file is no save of the plug-in's
constexpr int kMaxSceneSide = 8192;

// [SECTION] The page's legend and the world's events
// The uses the legend gives the prompt bar's controls, the weapon wheel's key
// and use, and the events of the panel's buttons (page_controls.h).

using sim::ControlUse;
using sim::kControlUses;
using sim::kWheelUse;
using sim::kWorldEvents;
using sim::WorldEvent;
constexpr const sim::ControlKey& kWheelKey = sim::kWheelControl;

// [SECTION] What the log names as the cause of a change
// The categories of the cards whose blocks change each of the world's
// values; the log names the equipped cards of those categories.

struct EffectSource {
    sim::WorldValue value;
    CardCategory categories[3];  // CardCategory::None fills the rest
};

constexpr EffectSource kEffectSources[] = {
    {sim::WorldValue::Health, {CardCategory::DeadEye}},
    {sim::WorldValue::Stamina, {CardCategory::Recovery}},
    {sim::WorldValue::DeadEye, {CardCategory::Recovery}},
    {sim::WorldValue::HorseHealth, {CardCategory::Recovery}},
    {sim::WorldValue::HorseStamina, {CardCategory::Recovery}},
    {sim::WorldValue::DealtMultiplier, {CardCategory::DeadEye, CardCategory::Combat, CardCategory::Recovery}},
    {sim::WorldValue::TakenMultiplier, {CardCategory::DeadEye, CardCategory::Recovery, CardCategory::Defense}},
    {sim::WorldValue::DeadEyeDrain, {CardCategory::Defense}},
};
static_assert(std::size(kEffectSources) == static_cast<size_t>(sim::WorldValue::Count), "a source for every value");

// [SECTION] Globals

// "Cards.dat" as it stands: its stamp in the folder, new with every write
// or change of name that gives it new bytes; 0 while there is none.
uint32_t cardsDatStamp() { return browserFile(kCardsDatName).stamp; }

// The collection and the money, as one version of the folder holds them.
struct Holdings {
    CardTier tiers[kCatalogueSize] = {};
    CardId loadout[kLoadoutSlots] = {};
    int32_t money = 0;
    bool operator==(const Holdings& o) const {
        return money == o.money && std::equal(std::begin(tiers), std::end(tiers), std::begin(o.tiers)) &&
               std::equal(std::begin(loadout), std::end(loadout), std::begin(o.loadout));
    }
};

// The equipped cards and their tiers, slot by slot (0 for an empty slot).
struct Equipped {
    int cards[kLoadoutSlots] = {};
    int tiers[kLoadoutSlots] = {};
    bool operator==(const Equipped& o) const {
        return std::equal(std::begin(cards), std::end(cards), std::begin(o.cards)) &&
               std::equal(std::begin(tiers), std::end(tiers), std::begin(o.tiers));
    }
    bool operator!=(const Equipped& o) const { return !(*this == o); }
};

// The page's session, created by ac_start; a tab that plays again after
// another tab played starts a new one on the folder as stored.
struct Page {
    sim::Host host;
    sim::World world;
    int32_t vendorFaced = 0;  // the vendor ped the player was placed beside, 0 none yet
    uint32_t saved = 0;       // "Cards.dat" as the last frame left it (cardsDatStamp)
    bool folderChanged = false;  // since ac_files_changed last said so
    bool framesRun = false;
    Holdings inFolder;        // what "Cards.dat" and the money file hold
    int32_t equippedChanges = 0;  // counts the frames after which the equipped cards or their tiers differed
    Equipped causesNamed;         // the equipped cards when the log's causes were last named
    // The scene, built into the same storage every frame, and its list with
    // tables kept from frame to frame (a text or paint keeps its index, so
    // the page decodes only what was added); the numbers of the list ac_scene
    // handed over before the last one, to compare the next with.
    sim::Scene scene;
    sim::SceneList sceneList;
    std::vector<float> lastNumbers;
    // The menu as the player sees it after the last frame (menu_view.h), and
    // a count of the frames after which it differed, for the page's strip,
    // clicks and spoken line.
    sim::MenuView menuView;
    int32_t menuViewChanges = 0;
};

// Where ac_scene's list and tables lie in the module's memory, and whether
// they changed: 32-bit integers, read through HEAP32.
struct SceneHandOver {
    int32_t changed;        // 1 when the list differs from the last call's (or its tables started afresh)
    int32_t numbers;        // address of the list's first float
    int32_t numberCount;
    int32_t tablesStarted;  // counts the times the tables started afresh: then read them from the start
    int32_t texts;          // address of the texts table's first byte
    int32_t textsBytes;     // its size; what lies beyond the bytes read before was added since
    int32_t styles;         // address of the styles table's first float
    int32_t styleCount;     // its size in floats, likewise
};

// Where `data` lies in the module's memory, as page.js reads it (HEAP32,
// HEAPU8: the wasm's 32-bit addresses).
int32_t addressOf(const void* data) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(data)); }

Page* g_page = nullptr;   // nullptr until ac_start
std::string g_text;       // the text the last text-returning function returned
SceneHandOver g_sceneHandOver;  // what the last ac_scene handed over

// [SECTION] The money, stored with the collection

Holdings holdingsNow(const sim::World& world) {
    Holdings now;
    std::copy(std::begin(g_cardTier), std::end(g_cardTier), std::begin(now.tiers));
    std::copy(std::begin(g_loadout), std::end(g_loadout), std::begin(now.loadout));
    now.money = world.money;
    return now;
}

// The money file's cents; -1 when there is none or it holds no amount.
int32_t readMoneyFile() {
    const BrowserFile file = browserFile(kMoneyFileName);
    int32_t cents = -1;
    if (!file.bytes || std::from_chars(file.bytes, file.bytes + file.size, cents).ec != std::errc()) return -1;
    return cents >= 0 ? cents : -1;
}

void writeMoneyFile(int32_t cents) {
    char text[16];
    const size_t size = static_cast<size_t>(std::to_chars(text, text + sizeof text, cents).ptr - text);
    std::memcpy(putBrowserFile(kMoneyFileName, size), text, size);
}

// [SECTION] The values read every frame
// What the page reads after every frame (its panel, its log and list of
// equipped cards when they changed, its pad's wheel), in one array of
// doubles: the page's facts give their names in this order.

// Which values are the world's (state()'s "world": a number, or a flag that
// is true or false there), and which only the page's.
enum class ValueKind { WorldNumber, WorldFlag, Page };

struct PageValue {
    const char* name;
    ValueKind kind;
    double (*read)(const Page& page);
};

// One of the world's values as sim::worldValue reads it.
template <sim::WorldValue value>
double readWorldValue(const Page& page) {
    return static_cast<double>(sim::worldValue(page.world, value));
}

constexpr PageValue kPageValues[] = {
    {"frame", ValueKind::Page, [](const Page& p) { return static_cast<double>(p.host.frame()); }},
    {"money", ValueKind::WorldNumber, [](const Page& p) { return static_cast<double>(p.world.money); }},
    {"health", ValueKind::WorldNumber, readWorldValue<sim::WorldValue::Health>},
    {"stamina", ValueKind::WorldNumber, readWorldValue<sim::WorldValue::Stamina>},
    {"deadEye", ValueKind::WorldNumber, readWorldValue<sim::WorldValue::DeadEye>},
    {"horseHealth", ValueKind::WorldNumber, readWorldValue<sim::WorldValue::HorseHealth>},
    {"horseStamina", ValueKind::WorldNumber, readWorldValue<sim::WorldValue::HorseStamina>},
    {"dealtMultiplier", ValueKind::WorldNumber, readWorldValue<sim::WorldValue::DealtMultiplier>},
    {"takenMultiplier", ValueKind::WorldNumber, readWorldValue<sim::WorldValue::TakenMultiplier>},
    {"mounted", ValueKind::WorldFlag, [](const Page& p) { return p.world.mounted ? 1.0 : 0.0; }},
    {"deadEyeOn", ValueKind::WorldFlag, [](const Page& p) { return p.world.deadEyeActive ? 1.0 : 0.0; }},
    {"inCover", ValueKind::WorldFlag, [](const Page& p) { return p.world.inCover ? 1.0 : 0.0; }},
    {"sprinting", ValueKind::WorldFlag, [](const Page& p) { return p.world.sprinting ? 1.0 : 0.0; }},
    {"opponentHealth", ValueKind::WorldNumber,
     [](const Page& p) { return static_cast<double>(p.world.opponentHealth); }},
    {"fallen", ValueKind::WorldFlag, [](const Page& p) { return p.world.playerDownUntil != 0 ? 1.0 : 0.0; }},
    {"logged", ValueKind::Page, [](const Page& p) { return static_cast<double>(p.world.logged); }},
    {"equippedChanges", ValueKind::Page, [](const Page& p) { return static_cast<double>(p.equippedChanges); }},
    {"menuShown", ValueKind::Page, [](const Page& p) { return sim::pageShown(p.world).empty() ? 0.0 : 1.0; }},
    {"menuViewChanges", ValueKind::Page, [](const Page& p) { return static_cast<double>(p.menuViewChanges); }},
};

double g_values[std::size(kPageValues)];  // what the last ac_values read

Equipped equippedNow() {
    Equipped equipped;
    for (int slot = 0; slot < kLoadoutSlots; ++slot)
        if (g_loadout[slot] > 0 && g_loadout[slot] < kCardCount) {
            equipped.cards[slot] = g_loadout[slot];
            equipped.tiers[slot] = tierOf(g_loadout[slot]);
        }
    return equipped;
}

// [SECTION] JSON

void appendField(std::string& out, const char* name) {
    if (out.back() != '{') out += ',';
    sim::appendJsonString(out, name);
    out += ':';
}

void appendNumberField(std::string& out, const char* name, double value) {
    appendField(out, name);
    sim::appendJsonNumber(out, value);
}

void appendBoolField(std::string& out, const char* name, bool value) {
    appendField(out, name);
    out += value ? "true" : "false";
}

void appendStringField(std::string& out, const char* name, const std::string& value) {
    appendField(out, name);
    sim::appendJsonString(out, value);
}

// [item, ...]: appendItem(out, item) writes each of `items`.
template <typename Items, typename AppendItem>
void appendArray(std::string& out, const Items& items, AppendItem appendItem) {
    out += '[';
    bool first = true;
    for (const auto& item : items) {
        if (!first) out += ',';
        first = false;
        appendItem(out, item);
    }
    out += ']';
}

// The world's values of kPageValues (those the panel shows): {name: value}.
void appendWorldValues(std::string& out, const Page& page) {
    out += '{';
    for (const PageValue& value : kPageValues) {
        if (value.kind == ValueKind::WorldNumber) appendNumberField(out, value.name, value.read(page));
        if (value.kind == ValueKind::WorldFlag) appendBoolField(out, value.name, value.read(page) != 0.0);
    }
    out += '}';
}

// The card in each slot with its tier, the tier's numeral and its short
// text: [{slot, name, tier, numeral, text}].
void appendEquipped(std::string& out) {
    const Equipped equipped = equippedNow();
    out += '[';
    for (int slot = 0; slot < kLoadoutSlots; ++slot) {
        if (equipped.cards[slot] == 0) continue;
        const AbilityCard& card = kCardCatalogue[equipped.cards[slot]];
        std::string text = shortTextForTier(card, equipped.tiers[slot]);
        std::replace(text.begin(), text.end(), '\n', ' ');
        if (out.back() != '[') out += ',';
        out += '{';
        appendNumberField(out, "slot", slot);
        appendStringField(out, "name", card.name);
        appendNumberField(out, "tier", equipped.tiers[slot]);
        const char* numeral = tierNumeralText(equipped.tiers[slot]);
        appendStringField(out, "numeral", numeral ? numeral : "");
        appendStringField(out, "text", text);
        out += '}';
    }
    out += ']';
}

// Names the equipped cards behind each value's changes, for the world's log.
void nameEffectCauses(sim::World& w, const Equipped& equipped) {
    for (const EffectSource& source : kEffectSources) {
        std::string names;
        for (const CardId id : equipped.cards) {
            if (id == 0) continue;
            for (CardCategory category : source.categories)
                if (category != CardCategory::None && kCardCatalogue[id].category == category)
                    names += (names.empty() ? "" : " + ") + std::string(kCardCatalogue[id].name);
        }
        w.effectCauses[static_cast<int>(source.value)] = names;
    }
}

// The page's facts for page.js, read once at start: the game's folder, the
// save file's name, the largest file "Open" takes, the names copies are
// kept aside under, the smallest canvas side painted, the legend's controls
// and uses, the weapon wheel's key and the world's events.
void appendPageFacts(std::string& out) {
    out += '{';
    appendStringField(out, "folder", kGameDir);
    appendStringField(out, "saveFile", kCardsDatName);
    appendNumberField(out, "openedFileBytesMost", kOpenedFileBytesMost);
    appendField(out, "keptAsideNames");
    appendArray(out, kCardsDatKeptAsideNames, [](std::string& o, const char* name) { sim::appendJsonString(o, name); });
    appendNumberField(out, "minSceneSide", kMinSceneSide);
    appendField(out, "values");
    appendArray(out, kPageValues, [](std::string& o, const PageValue& value) { sim::appendJsonString(o, value.name); });
    appendField(out, "controls");
    out += sim::controlKeysJson();
    appendField(out, "uses");
    appendArray(out, kControlUses, [](std::string& o, const ControlUse& use) {
        o += '{';
        appendStringField(o, "control", use.control);
        appendStringField(o, "use", use.use);
        o += '}';
    });
    appendField(out, "wheel");
    out += '{';
    appendStringField(out, "glyph", kWheelKey.glyph);
    appendStringField(out, "key", kWheelKey.domKey);
    appendNumberField(out, "pad", kWheelKey.padButton);
    appendStringField(out, "padGlyph", kWheelKey.padGlyph);
    appendStringField(out, "use", kWheelUse);
    out += '}';
    appendStringField(out, "selectControl", sim::kSelectControl);
    appendField(out, "events");
    appendArray(out, kWorldEvents, [](std::string& o, const WorldEvent& event) {
        o += '{';
        appendStringField(o, "name", event.name);
        appendStringField(o, "label", event.label);
        appendStringField(o, "key", event.domKey);
        o += '}';
    });
    out += '}';
}

// Places the player beside the vendor, looking at her, once she exists (her
// model loads during the first frames).
void faceVendor(Page& page) {
    sim::World& w = page.world;
    int32_t vendorHandle = sim::findVendorPed(w);
    if (vendorHandle == 0 || vendorHandle == page.vendorFaced || !sim::placePlayerBesideVendor(w)) return;
    sim::findPed(w, w.playerPed)->heading = kFacingVendorDegrees;
    w.targetPed = vendorHandle;
    page.vendorFaced = vendorHandle;
}

// Runs one game frame of `stepMs` game time. When it wrote "Cards.dat", the
// money file gets the money that goes with it: the autosave runs before the
// menu in a frame, so the file holds the collection as it was when the
// frame began, before any purchase of the frame (in the first frame, the
// collection loaded, with the money the page started with).
void runFrame(Page& page, double stepMs) {
    const Holdings before = holdingsNow(page.world);
    const Equipped equippedBefore = equippedNow();
    page.world.frameStepMs = static_cast<int32_t>(std::lround(stepMs));
    if (!page.framesRun || equippedBefore != page.causesNamed) {
        nameEffectCauses(page.world, equippedBefore);
        page.causesNamed = equippedBefore;
    }
    page.host.runFrames(1);
    faceVendor(page);
    sim::MenuView view = sim::menuView(page.world);
    if (view != page.menuView) {
        page.menuView = std::move(view);
        ++page.menuViewChanges;
    }
    if (equippedNow() != equippedBefore) ++page.equippedChanges;
    const uint32_t now = cardsDatStamp();
    const bool written = now != page.saved;
    if (written || !page.framesRun) page.inFolder = page.framesRun ? before : holdingsNow(page.world);
    page.framesRun = true;
    if (!written) return;
    writeMoneyFile(page.inFolder.money);
    page.saved = now;
    page.folderChanged = true;
}

// [SECTION] Cards.dat in and out
// "Download Cards.dat" hands out the collection as the plug-in's save writes
// it. "Open Cards.dat..." first asks the plug-in's own start-up load what it
// makes of the file (readAsThePlugInDoes): a file it reads no card from is
// refused; a damaged one (read in part) is opened only once the player has
// seen what is read of it and said yes. Opening keeps the collection aside
// in the folder, in the save's text, under the first free name the save code
// keeps files aside under (unless it holds no card, or a copy there already
// holds exactly that text); the opened file then becomes "Cards.dat" as it
// is, and the page starts a new session, whose plug-in reads it by its own
// rules (a damaged file is read as far as it goes, left as it is until the
// player changes something, and kept aside before that save: a second name). The copies kept aside are listed with what the
// load makes of each; a copy can be restored (opened as a file is) or
// deleted, so that the names never run out.

// Why a file is not opened; none when it is.
enum class OpenProblem { None, NoSession, TooLarge, Empty, NotText, NoCards, Damaged, NoNameToKeepAside, Count };

constexpr const char* kOpenProblemTexts[] = {
    "",
    "the page is not playing",
    "the file is larger than a Cards.dat can be",
    "the file is empty",
    "it is not text (a picture, or another program's data)",
    "it holds no Cards.dat values: the plug-in reads no card from it",
    "the plug-in reads only part of it, and that was not confirmed",
    "no name is free to keep the cards held now aside under (%s to %s): delete a kept-aside copy",
};
static_assert(std::size(kOpenProblemTexts) == static_cast<size_t>(OpenProblem::Count), "a text for every problem");

std::vector<char> g_openedFile;  // the bytes of the file opened, written there by page.js

// What the plug-in's start-up load makes of a file.
struct CardsRead {
    bool clean = false;    // read whole: nothing left unread, nothing mended
    bool asSaved = false;  // byte for byte the plug-in's own text of what it read
    CardTier tiers[kCatalogueSize] = {};
    CardId loadout[kLoadoutSlots] = {};
    bool holdsCards() const {
        return std::any_of(std::begin(tiers), std::end(tiers), [](CardTier t) { return t != 0; }) ||
               std::any_of(std::begin(loadout), std::end(loadout), [](CardId id) { return id != 0; });
    }
};

// Reads `size` bytes as the plug-in reads "Cards.dat" at start-up (loadCards):
// for the time of the reading they stand at "Cards.dat"; then "Cards.dat" and
// the session's collection are put back as they were (the load touches no
// other name while there is a "Cards.dat"), so the session goes on as if
// nothing happened.
CardsRead readAsThePlugInDoes(const char* bytes, size_t size) {
    const std::vector<char> probe(bytes, bytes + size);  // `bytes` may lie in the folder
    CardTier tiers[kCatalogueSize];
    CardId loadout[kLoadoutSlots];
    std::copy(std::begin(g_cardTier), std::end(g_cardTier), std::begin(tiers));
    std::copy(std::begin(g_loadout), std::end(g_loadout), std::begin(loadout));
    const BrowserFile held = browserFile(kCardsDatName);
    const std::vector<char> heldBytes(held.bytes, held.bytes ? held.bytes + held.size : held.bytes);

    if (size > 0) std::memcpy(putBrowserFile(kCardsDatName, size), probe.data(), size);
    else putBrowserFile(kCardsDatName, 0);
    const auto autosave = std::make_unique<AutosaveState>();
    loadCards(*autosave);
    CardsRead read;
    read.clean = autosave->found == SaveFileFound::CleanOrNone;
    std::copy(std::begin(g_cardTier), std::end(g_cardTier), std::begin(read.tiers));
    std::copy(std::begin(g_loadout), std::end(g_loadout), std::begin(read.loadout));
    char text[kMaxSaveBytes];
    const size_t textSize = formatCards(text);
    read.asSaved = textSize == size && std::memcmp(text, probe.data(), size) == 0;

    if (held.folder) putBrowserFolder(kCardsDatName);
    else if (held.stamp != 0) std::memcpy(putBrowserFile(kCardsDatName, heldBytes.size()), heldBytes.data(), heldBytes.size());
    else removeFile(kCardsDatName);
    std::copy(std::begin(tiers), std::end(tiers), std::begin(g_cardTier));
    std::copy(std::begin(loadout), std::end(loadout), std::begin(g_loadout));
    // The same bytes under a new stamp: not a save of the session's.
    if (g_page && g_page->saved == held.stamp) g_page->saved = cardsDatStamp();
    return read;
}

// True when the folder's file `name` holds exactly `size` bytes of `bytes`.
bool fileHolds(const char* name, const char* bytes, size_t size) {
    const BrowserFile file = browserFile(name);
    return file.bytes && !file.folder && file.size == size && std::memcmp(file.bytes, bytes, size) == 0;
}

// The kept-aside name whose copy holds exactly these bytes; nullptr none.
const char* keptAsideHolding(const char* bytes, size_t size) {
    for (const char* name : kCardsDatKeptAsideNames)
        if (fileHolds(name, bytes, size)) return name;
    return nullptr;
}

// The first of the save code's kept-aside names that the folder does not
// hold (nullptr when it holds them all), and how many it does not.
const char* freeKeptAsideName() {
    for (const char* name : kCardsDatKeptAsideNames)
        if (browserFile(name).stamp == 0) return name;
    return nullptr;
}
int freeKeptAsideNames() {
    return static_cast<int>(std::count_if(std::begin(kCardsDatKeptAsideNames), std::end(kCardsDatKeptAsideNames),
                                          [](const char* name) { return browserFile(name).stamp == 0; }));
}

bool isKeptAsideName(const char* name) {
    return std::any_of(std::begin(kCardsDatKeptAsideNames), std::end(kCardsDatKeptAsideNames),
                       [name](const char* kept) { return std::strcmp(kept, name) == 0; });
}

// A file whose bytes have a NUL or another control character that no text
// holds (only to name why a file the plug-in reads no card from is refused).
bool looksBinary(const char* bytes, size_t size) {
    return std::any_of(bytes, bytes + size, [](char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        return (u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f' && u != '\v') || u == 0x7f;
    });
}

// What opening the file of `size` bytes in g_openedFile would do: why it is
// refused (None: it may be opened, Damaged: only once confirmed), what the
// plug-in reads of it, where the collection held now would be kept aside,
// and how many names short the folder is for it.
struct OpenPlan {
    OpenProblem problem = OpenProblem::None;
    CardsRead read;
    bool keepNow = false;                  // the collection held now holds a card, and no copy holds its text
    const char* keptAlready = nullptr;     // else the copy that holds it, if any
    bool keepOpened = false;               // a damaged file, which the plug-in keeps aside at the first change
    int namesShort = 0;                    // names to free for both
    char text[kMaxSaveBytes] = {};         // the collection held now, as the save writes it
    size_t textSize = 0;
};

OpenPlan planOpening(size_t size) {
    OpenPlan plan;
    if (!g_page) { plan.problem = OpenProblem::NoSession; return plan; }
    if (size > static_cast<size_t>(kOpenedFileBytesMost) || size > g_openedFile.size()) {
        plan.problem = OpenProblem::TooLarge;
        return plan;
    }
    const char* bytes = g_openedFile.data();
    plan.read = readAsThePlugInDoes(bytes, size);
    if (!plan.read.holdsCards() && !(plan.read.clean && plan.read.asSaved)) {
        plan.problem = size == 0 ? OpenProblem::Empty : looksBinary(bytes, size) ? OpenProblem::NotText : OpenProblem::NoCards;
        return plan;
    }
    plan.textSize = formatCards(plan.text);
    plan.keptAlready = keptAsideHolding(plan.text, plan.textSize);
    const bool holdsNow = std::any_of(std::begin(g_cardTier), std::end(g_cardTier), [](CardTier t) { return t != 0; });
    plan.keepNow = holdsNow && !plan.keptAlready;
    plan.keepOpened = !plan.read.clean && !keptAsideHolding(bytes, size);
    plan.namesShort = std::max(0, (plan.keepNow ? 1 : 0) + (plan.keepOpened ? 1 : 0) - freeKeptAsideNames());
    if (plan.namesShort > 0) plan.problem = OpenProblem::NoNameToKeepAside;
    else if (!plan.read.clean) plan.problem = OpenProblem::Damaged;
    return plan;
}

// Puts the opened file's `size` bytes in place of "Cards.dat", the
// collection kept aside first where the plan says; the money stays as it
// is. A damaged file only when `damagedConfirmed`. Where the collection was
// kept (or found kept) goes to `keptAs` (nullptr: it held no card).
OpenProblem openCardsFile(Page& page, size_t size, bool damagedConfirmed, const char*& keptAs) {
    OpenPlan plan = planOpening(size);
    keptAs = nullptr;
    if (plan.problem == OpenProblem::Damaged && damagedConfirmed) plan.problem = OpenProblem::None;
    if (plan.problem != OpenProblem::None) return plan.problem;
    keptAs = plan.keptAlready;
    if (plan.keepNow) {
        keptAs = freeKeptAsideName();
        std::memcpy(putBrowserFile(keptAs, plan.textSize), plan.text, plan.textSize);
    }
    if (size > 0) std::memcpy(putBrowserFile(kCardsDatName, size), g_openedFile.data(), size);
    else putBrowserFile(kCardsDatName, 0);
    writeMoneyFile(page.world.money);
    return OpenProblem::None;
}

std::string openProblemText(OpenProblem problem) {
    char text[200];
    std::snprintf(text, sizeof text, kOpenProblemTexts[static_cast<size_t>(problem)], kCardsDatKeptAsideNames[0],
                  kCardsDatKeptAsideNames[kCardsDatKeptAsideNameCount - 1]);
    return text;
}

// What the plug-in reads of a file: clean, asSaved, cards [{id, name, tier,
// numeral}] and equipped [{slot, name}].
void appendCardsRead(std::string& out, const CardsRead& read) {
    appendBoolField(out, "clean", read.clean);
    appendBoolField(out, "asSaved", read.asSaved);
    appendField(out, "cards");
    out += '[';
    for (CardId id = 1; id < kCardCount; ++id) {
        if (read.tiers[id] == 0) continue;
        if (out.back() != '[') out += ',';
        out += '{';
        appendNumberField(out, "id", id);
        appendStringField(out, "name", kCardCatalogue[id].name);
        appendNumberField(out, "tier", read.tiers[id]);
        const char* numeral = tierNumeralText(read.tiers[id]);
        appendStringField(out, "numeral", numeral ? numeral : "");
        out += '}';
    }
    out += ']';
    appendField(out, "equipped");
    out += '[';
    for (int slot = 0; slot < kLoadoutSlots; ++slot) {
        const CardId id = read.loadout[slot];
        if (id <= 0 || id >= kCardCount) continue;
        if (out.back() != '[') out += ',';
        out += '{';
        appendNumberField(out, "slot", slot);
        appendStringField(out, "name", kCardCatalogue[id].name);
        out += '}';
    }
    out += ']';
}

}  // namespace

// [SECTION] Exported to the page

extern "C" {

// Starts a session in the game's folder (loaded from IndexedDB by then),
// with the money stored there; without a money file, with `oldMoneyCents`
// (what earlier versions of the page kept apart), or for a negative value
// the first visit's money. A session already running (a tab that stopped
// for another) is ended first.
EMSCRIPTEN_KEEPALIVE void ac_start(int32_t oldMoneyCents) {
    delete g_page;
    g_page = new Page;
    sim::attachWorld(g_page->world, g_page->host);
    g_page->host.setRecording(false);  // nothing reads the calls here; the list would only grow
    const int32_t storedCents = readMoneyFile();
    g_page->world.money = storedCents >= 0 ? storedCents : oldMoneyCents >= 0 ? oldMoneyCents : kStartMoneyCents;
    g_page->saved = cardsDatStamp();
}

// Ends the session (the page's rehearsal): until the next ac_start, state()
// is empty and no frame runs.
EMSCRIPTEN_KEEPALIVE void ac_end() {
    delete g_page;
    g_page = nullptr;
}

// Runs one game frame after `elapsedMs` of real time.
EMSCRIPTEN_KEEPALIVE void ac_frame(double elapsedMs) {
    if (g_page) runFrame(*g_page, std::clamp(elapsedMs, 0.0, kMaxFrameStepMs));
}

// The script hook's line when the game closed on a native the game lacks
// ("FATAL: Can't find native 0x..."); "" while it runs. The page then stops.
EMSCRIPTEN_KEEPALIVE const char* ac_fatal() { return g_page ? g_page->host.fatal().c_str() : ""; }

// True once after the frames that changed "Cards.dat" (and so the money
// file): the page then stores the game's folder in IndexedDB.
EMSCRIPTEN_KEEPALIVE int ac_files_changed() {
    if (!g_page || !g_page->folderChanged) return 0;
    g_page->folderChanged = false;
    return 1;
}

// Before the tab stops playing for another: runs frames until the folder
// holds what the player holds (the autosave writes it within a second of
// game time), at most kStopFramesMost. The page then stores the folder.
EMSCRIPTEN_KEEPALIVE void ac_stop() {
    for (int frames = 0; g_page && frames < kStopFramesMost; ++frames) {
        if (g_page->framesRun && holdingsNow(g_page->world) == g_page->inFolder) return;
        runFrame(*g_page, kMaxFrameStepMs);
    }
}

// "Start over": removes every file the save code may leave in the game's
// folder, and the money file. The page then stores the folder and reloads.
EMSCRIPTEN_KEEPALIVE void ac_start_over() {
    removeFile(kCardsDatName);
    removeFile(kCardsDatTempName);
    for (const char* name : kCardsDatKeptAsideNames) removeFile(name);
    removeFile(kMoneyFileName);
}

// The game's folder, for page.js to store: the entry count, then per entry
// the address of its name and the name's length in bytes, the address of
// its bytes and their count, 1 for a folder, and its stamp (new with every
// new content), as 32-bit integers; valid until the folder changes.
EMSCRIPTEN_KEEPALIVE const int32_t* ac_folder_entries() {
    static std::vector<int32_t> list;
    list.assign(1, static_cast<int32_t>(browserFileCount()));
    for (size_t i = 0; i < browserFileCount(); ++i) {
        const BrowserFile entry = browserFileAt(i);
        const int32_t values[] = {
            addressOf(entry.name), static_cast<int32_t>(std::strlen(entry.name)),
            addressOf(entry.bytes), static_cast<int32_t>(entry.size),
            entry.folder ? 1 : 0, static_cast<int32_t>(entry.stamp)};
        list.insert(list.end(), std::begin(values), std::end(values));
    }
    return list.data();
}

// The folder as stored, put back before a session starts: emptied, then a
// file of `size` bytes at a time (page.js writes them where this returns,
// at once) or a folder's entry.
EMSCRIPTEN_KEEPALIVE void ac_folder_clear() { clearBrowserFolder(); }
EMSCRIPTEN_KEEPALIVE char* ac_folder_put_file(const char* name, int32_t size) {
    return putBrowserFile(name, static_cast<size_t>(std::max(size, 0)));
}
EMSCRIPTEN_KEEPALIVE void ac_folder_put_folder(const char* name) { putBrowserFolder(name); }

// The collection as "Cards.dat" would hold it after the next save: the
// plug-in's own text for it ("" without a session).
EMSCRIPTEN_KEEPALIVE const char* ac_cards_text() {
    char text[kMaxSaveBytes];
    g_text.assign(text, g_page ? formatCards(text) : 0);
    return g_text.c_str();
}

// "Open Cards.dat...": where page.js writes the file's `size` bytes (nullptr
// for a file larger than any it takes). Then ac_read_opened says what
// opening them would do, and ac_open_cards puts them in place: {ok,
// problem, keptAs}, a damaged file only with `damagedConfirmed`. The page
// then starts a new session on the folder and stores it.
EMSCRIPTEN_KEEPALIVE char* ac_opened_file(int32_t size) {
    if (size < 0 || size > kOpenedFileBytesMost) return nullptr;
    g_openedFile.assign(static_cast<size_t>(size), '\0');
    return g_openedFile.data();
}

// {problem ("" when it opens as it is), damaged, clean, asSaved, cards,
// equipped (appendCardsRead), keepAs (the name the collection held now
// would be kept aside under; "" when it holds no card), keptAlready (true
// when a copy there holds it already), namesShort (kept-aside names to free
// first)}.
EMSCRIPTEN_KEEPALIVE const char* ac_read_opened(int32_t size) {
    const OpenPlan plan = planOpening(static_cast<size_t>(std::max(size, 0)));
    const bool refused = plan.problem != OpenProblem::None && plan.problem != OpenProblem::Damaged &&
                         plan.problem != OpenProblem::NoNameToKeepAside;
    g_text = "{";
    appendStringField(g_text, "problem", plan.problem == OpenProblem::Damaged ? "" : openProblemText(plan.problem));
    appendBoolField(g_text, "damaged", !refused && !plan.read.clean);
    if (!refused) appendCardsRead(g_text, plan.read);
    const char* keepAs = plan.keptAlready ? plan.keptAlready : plan.keepNow ? freeKeptAsideName() : nullptr;
    appendStringField(g_text, "keepAs", keepAs ? keepAs : "");
    appendBoolField(g_text, "keptAlready", plan.keptAlready != nullptr);
    appendNumberField(g_text, "namesShort", plan.namesShort);
    g_text += '}';
    return g_text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* ac_open_cards(int32_t size, int damagedConfirmed) {
    const char* keptAs = nullptr;
    const OpenProblem problem = g_page ? openCardsFile(*g_page, static_cast<size_t>(std::max(size, 0)),
                                                       damagedConfirmed != 0, keptAs)
                                       : OpenProblem::NoSession;
    g_openedFile.clear();
    g_text = "{";
    appendBoolField(g_text, "ok", problem == OpenProblem::None);
    appendStringField(g_text, "problem", openProblemText(problem));
    appendStringField(g_text, "keptAs", problem == OpenProblem::None && keptAs ? keptAs : "");
    g_text += '}';
    return g_text.c_str();
}

// The copies kept aside in the folder, under the save code's names, with
// what the plug-in reads of each: [{name, stamp, clean, asSaved, cards,
// equipped}].
EMSCRIPTEN_KEEPALIVE const char* ac_kept_aside_json() {
    std::string out = "[";
    for (const char* name : kCardsDatKeptAsideNames) {
        const BrowserFile file = browserFile(name);
        if (!file.bytes || file.folder) continue;
        if (out.back() != '[') out += ',';
        out += '{';
        appendStringField(out, "name", name);
        appendNumberField(out, "stamp", file.stamp);
        appendCardsRead(out, readAsThePlugInDoes(file.bytes, file.size));
        out += '}';
    }
    out += ']';
    g_text = out;
    return g_text.c_str();
}

// The copy kept aside as `name` (one of the save code's kept-aside names)
// into the opened file's place, to be opened as a file is: its size, -1 when there is none.
EMSCRIPTEN_KEEPALIVE int32_t ac_open_kept_aside(const char* name) {
    const BrowserFile file = browserFile(name);
    if (!isKeptAsideName(name) || !file.bytes || file.folder) return -1;
    g_openedFile.assign(file.bytes, file.bytes + file.size);
    return static_cast<int32_t>(file.size);
}

// Deletes the copy kept aside as `name`; 1 when it did. The page then
// stores the folder.
EMSCRIPTEN_KEEPALIVE int ac_delete_kept_aside(const char* name) {
    return g_page && isKeptAsideName(name) && removeFile(name) ? 1 : 0;
}

// A control of the prompt bar pressed in the next frame (kControlKeys' names).
EMSCRIPTEN_KEEPALIVE void ac_press(const char* control) {
    if (g_page) g_page->world.nextPressed.insert(sim::nameHash(control));
}

// The menu as the player sees it after the last frame (sim::menuViewJson).
EMSCRIPTEN_KEEPALIVE const char* ac_menu_view_json() {
    g_text = g_page ? sim::menuViewJson(g_page->menuView) : std::string("{}");
    return g_text.c_str();
}

// The control a player presses next to move the selection to the target of
// `kind` (sim::kMenuTargetKindNames) at (column, row): its index in
// kControlKeys, -1 once it is selected or when the menu shows no such target.
EMSCRIPTEN_KEEPALIVE int ac_press_toward(const char* kind, int column, int row) {
    if (!g_page) return -1;
    for (size_t k = 0; k < std::size(sim::kMenuTargetKindNames); ++k) {
        if (std::strcmp(kind, sim::kMenuTargetKindNames[k]) != 0) continue;
        const char* control =
            sim::pressToward(g_page->menuView, static_cast<sim::MenuTarget::Kind>(k), column, row);
        for (size_t i = 0; control && i < std::size(sim::kControlKeys); ++i)
            if (std::strcmp(sim::kControlKeys[i].control, control) == 0) return static_cast<int>(i);
    }
    return -1;
}

// The weapon wheel held open (Tab down) or let go.
EMSCRIPTEN_KEEPALIVE void ac_wheel(int open) {
    if (g_page) g_page->world.wheelOpen = open != 0;
}

// The prompt bar shows the pad's buttons (after a pad button) or the keys.
EMSCRIPTEN_KEEPALIVE void ac_pad_glyphs(int pad) {
    if (g_page) g_page->world.padGlyphs = pad != 0;
}

// The world's log, newest first: [{text, effect}].
EMSCRIPTEN_KEEPALIVE const char* ac_log_json() {
    g_text.clear();
    const auto appendLine = [](std::string& o, const sim::WorldLogLine& line) {
        o += '{';
        appendStringField(o, "text", line.text);
        appendBoolField(o, "effect", line.effect);
        o += '}';
    };
    if (g_page) appendArray(g_text, g_page->world.log, appendLine);
    else g_text = "[]";
    return g_text.c_str();
}

// One of kWorldEvents by name; 0 for a name there is none of.
EMSCRIPTEN_KEEPALIVE int ac_event(const char* name) {
    if (!g_page) return 0;
    for (const WorldEvent& event : kWorldEvents)
        if (std::string(name) == event.name) {
            event.apply(g_page->world);
            return 1;
        }
    return 0;
}

// {frame, time (the game's timer, ms), page, money, draws, tiers, loadout,
// world, logged, padGlyphs, equipped, errors, fatal}: what the last
// frame left; draws counts the sprites and texts the plug-in drew in it;
// fatal is the script hook's line when the game closed on a native it
// lacks ("" while it runs).
EMSCRIPTEN_KEEPALIVE const char* ac_state_json() {
    g_text = "{";
    if (g_page) {
        const sim::World& w = g_page->world;
        appendNumberField(g_text, "frame", g_page->host.frame());
        appendNumberField(g_text, "time", w.gameTime);
        appendStringField(g_text, "page", sim::pageShown(w));
        appendNumberField(g_text, "money", w.money);
        appendNumberField(g_text, "draws", static_cast<double>(w.draws.size()));
        const auto appendNumber = [](std::string& o, double value) { sim::appendJsonNumber(o, value); };
        appendField(g_text, "tiers");
        appendArray(g_text, g_cardTier, appendNumber);
        appendField(g_text, "loadout");
        appendArray(g_text, g_loadout, appendNumber);
        appendField(g_text, "world");
        appendWorldValues(g_text, *g_page);
        appendNumberField(g_text, "logged", static_cast<double>(w.logged));
        appendBoolField(g_text, "padGlyphs", w.padGlyphs);
        appendField(g_text, "equipped");
        appendEquipped(g_text);
        appendField(g_text, "errors");
        appendArray(g_text, w.errors, [](std::string& o, const std::string& error) { sim::appendJsonString(o, error); });
        appendStringField(g_text, "fatal", g_page->host.fatal());
    }
    g_text += '}';
    return g_text.c_str();
}

// The scene of the last frame at width x height pixels, for paintScene: its
// list and tables (sceneToListKeepingTables), valid until the next call, and
// whether the list changed since the last call (SceneHandOver). Without a
// session, an empty list that has changed.
EMSCRIPTEN_KEEPALIVE const SceneHandOver* ac_scene(int width, int height) {
    g_sceneHandOver = SceneHandOver{};
    g_sceneHandOver.changed = 1;
    if (!g_page) return &g_sceneHandOver;
    Page& page = *g_page;
    width = std::clamp(width, kMinSceneSide, kMaxSceneSide);
    height = std::clamp(height, kMinSceneSide, kMaxSceneSide);
    sim::buildScene(page.world, width, height, page.scene);
    sim::SceneList& list = page.sceneList;
    std::swap(list.numbers, page.lastNumbers);  // the list handed over last, kept to compare with
    const int32_t tablesStarted = list.tablesStarted;
    sim::sceneToListKeepingTables(page.scene, list);
    g_sceneHandOver.changed = list.numbers == page.lastNumbers && list.tablesStarted == tablesStarted ? 0 : 1;
    g_sceneHandOver.numbers = addressOf(list.numbers.data());
    g_sceneHandOver.numberCount = static_cast<int32_t>(list.numbers.size());
    g_sceneHandOver.tablesStarted = list.tablesStarted;
    g_sceneHandOver.texts = addressOf(list.texts.data());
    g_sceneHandOver.textsBytes = static_cast<int32_t>(list.texts.size());
    g_sceneHandOver.styles = addressOf(list.styles.data());
    g_sceneHandOver.styleCount = static_cast<int32_t>(list.styles.size());
    return &g_sceneHandOver;
}

// The values of kPageValues after the last frame, in its order (0 without a
// session), valid until the next call.
EMSCRIPTEN_KEEPALIVE const double* ac_values() {
    for (size_t i = 0; i < std::size(kPageValues); ++i) g_values[i] = g_page ? kPageValues[i].read(*g_page) : 0.0;
    return g_values;
}

// The page's facts (appendPageFacts), read once at start.
EMSCRIPTEN_KEEPALIVE const char* ac_page_facts_json() {
    g_text.clear();
    appendPageFacts(g_text);
    return g_text.c_str();
}

}  // extern "C"

int main() {
    // page.js starts the session (ac_start) once IndexedDB has been read.
    return 0;
}
