// The browser page's host: the plug-in and the simulated world compiled to
// WebAssembly, one game frame per animation frame. page.js drives it through
// the functions exported below and paints each frame's scene on the canvas
// (paint_canvas.js).
//
// The player stands beside Madam Nazar, looking at her, from the frame she
// appears in. The game's folder is /game, a folder of the browser's
// IndexedDB (Emscripten's IDBFS): the plug-in reads and writes "Cards.dat"
// there through its own platform layer, as in the game. page.js loads the
// folder before the first frame and stores it again after a frame that
// changed "Cards.dat" (ac_files_changed).
//
// Every function that returns text returns it in one buffer, valid until the
// next such call. ac_frame returns nothing: it switches to the script's fiber
// and back (Asyncify), and a value it returned would not reach JavaScript.
//
// Index:
//   [SECTION] Constants
//   [SECTION] The world's events
//   [SECTION] Globals
//   [SECTION] JSON
//   [SECTION] Exported to the page
#include <emscripten/emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "cards/cards.h"
#include "controls.h"
#include "host.h"
#include "scene.h"
#include "world.h"

namespace {

// [SECTION] Constants

constexpr int32_t kStartMoneyCents = 200000;   // $2,000 on a first visit and after "Start over"
constexpr double kMaxFrameStepMs = 50.0;       // game time per frame follows real time up to this
constexpr const char* kGameDir = "/game";      // the game's folder, kept in IndexedDB
constexpr const char* kSaveFileName = "Cards.dat";
constexpr float kFacingVendorDegrees = 90.0f;  // heading of a player east of the vendor, looking west at her
constexpr int kMinSceneSide = 16;              // pixels; the canvas is never painted smaller
constexpr int kMaxSceneSide = 8192;

// [SECTION] The world's events
// What the panel's buttons (and their keys) make happen in the world between
// two frames, for the plug-in's effect pass to react to. Toggles flip a state
// the world keeps; a hit or a shot lasts as the world says (a hit stays on
// the damage record until the plug-in clears it, a shot is one frame).

struct WorldEvent {
    const char* name;   // window.abilityCards.event(name)
    const char* label;  // the button's label
    const char* domKey; // KeyboardEvent.key of its key (lower case)
    void (*apply)(sim::World& world);
};

constexpr WorldEvent kWorldEvents[] = {
    {"hit", "Take a hit", "h", [](sim::World& w) { sim::hitPlayer(w, sim::kDefaultHitDamage); }},
    {"shoot", "Land a hit", "j", [](sim::World& w) { sim::landHit(w, sim::kDefaultLandedDamage); }},
    {"horsehit", "Horse is hit", "k", [](sim::World& w) { sim::hitHorse(w, sim::kDefaultHorseHitDamage); }},
    {"mount", "Mount", "m", [](sim::World& w) { sim::setMounted(w, !w.mounted); }},
    {"deadeye", "Dead Eye", "v", [](sim::World& w) { sim::setDeadEyeActive(w, !w.deadEyeActive); }},
    {"cover", "Cover", "c", [](sim::World& w) { sim::setInCover(w, !w.inCover); }},
    {"sprint", "Sprint", "x", [](sim::World& w) { sim::setSprinting(w, !w.sprinting); }},
};

// [SECTION] Globals

// What identifies one version of a file: a save replaces "Cards.dat" by a
// new file, or rewrites it.
struct FileStamp {
    bool exists = false;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedNs = 0;
    bool operator!=(const FileStamp& o) const {
        return exists != o.exists || inode != o.inode || size != o.size || modifiedNs != o.modifiedNs;
    }
};

FileStamp stampOf(const char* path) {
    struct stat info;
    FileStamp stamp;
    if (stat(path, &info) != 0) return stamp;
    stamp.exists = true;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modifiedNs = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    return stamp;
}

// The page's one session, created by ac_start and kept until the page goes.
struct Page {
    sim::Host host;
    sim::World world;
    int32_t vendorFaced = 0;  // the vendor ped the player was placed beside, 0 none yet
    FileStamp saved;          // "Cards.dat" as last stored in IndexedDB
};

Page* g_page = nullptr;   // nullptr until ac_start
std::string g_text;       // the text the last text-returning function returned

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

// The values the panel shows: what the cards act on.
void appendWorldValues(std::string& out, const sim::World& w) {
    const sim::WorldPed* player = sim::findPed(w, w.playerPed);
    const sim::WorldPed* horse = sim::findPed(w, w.playerHorse);
    out += '{';
    appendNumberField(out, "money", w.money);
    appendNumberField(out, "health", player ? player->health : 0.0f);
    appendNumberField(out, "stamina", player ? player->stamina : 0.0f);
    appendNumberField(out, "deadEye", w.deadEye);
    appendNumberField(out, "horseHealth", horse ? horse->health : 0.0f);
    appendNumberField(out, "horseStamina", horse ? horse->stamina : 0.0f);
    appendNumberField(out, "dealtMultiplier", w.dealtMultiplier);
    appendNumberField(out, "takenMultiplier", w.takenMultiplier);
    appendBoolField(out, "mounted", w.mounted);
    appendBoolField(out, "deadEyeOn", w.deadEyeActive);
    appendBoolField(out, "inCover", w.inCover);
    appendBoolField(out, "sprinting", w.sprinting);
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

}  // namespace

// [SECTION] Exported to the page

extern "C" {

// Starts the session in the game's folder (loaded from IndexedDB by then)
// with the player's money in cents (negative: a first visit).
EMSCRIPTEN_KEEPALIVE void ac_start(int32_t moneyCents) {
    if (g_page) return;
    chdir(kGameDir);
    g_page = new Page;
    sim::attachWorld(g_page->world, g_page->host);
    g_page->host.setRecording(false);  // nothing reads the calls here; the list would only grow
    g_page->world.money = moneyCents < 0 ? kStartMoneyCents : moneyCents;
    g_page->saved = stampOf(kSaveFileName);
}

// Runs one game frame after `elapsedMs` of real time.
EMSCRIPTEN_KEEPALIVE void ac_frame(double elapsedMs) {
    if (!g_page) return;
    const double step = std::clamp(elapsedMs, 0.0, kMaxFrameStepMs);
    g_page->world.frameStepMs = static_cast<int32_t>(std::lround(step));
    g_page->host.runFrames(1);
    faceVendor(*g_page);
}

// True once after every frame that changed "Cards.dat": the page then stores
// the game's folder in IndexedDB.
EMSCRIPTEN_KEEPALIVE int ac_files_changed() {
    if (!g_page) return 0;
    FileStamp now = stampOf(kSaveFileName);
    if (!(now != g_page->saved)) return 0;
    g_page->saved = now;
    return 1;
}

// A control of the prompt bar pressed in the next frame (kControlKeys' names).
EMSCRIPTEN_KEEPALIVE void ac_press(const char* control) {
    if (g_page) g_page->world.nextPressed.insert(sim::nameHash(control));
}

// The weapon wheel held open (Tab down) or let go.
EMSCRIPTEN_KEEPALIVE void ac_wheel(int open) {
    if (g_page) g_page->world.wheelOpen = open != 0;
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

// {frame, page, money, draws, tiers, loadout, world, errors}: what the last
// frame left; draws counts the sprites and texts the plug-in drew in it.
EMSCRIPTEN_KEEPALIVE const char* ac_state_json() {
    g_text = "{";
    if (g_page) {
        const sim::World& w = g_page->world;
        appendNumberField(g_text, "frame", g_page->host.frame());
        appendField(g_text, "page");
        sim::appendJsonString(g_text, sim::pageShown(w));
        appendNumberField(g_text, "money", w.money);
        appendNumberField(g_text, "draws", static_cast<double>(w.draws.size()));
        appendField(g_text, "tiers");
        for (int id = 0; id < kCatalogueSize; ++id) {
            g_text += id == 0 ? '[' : ',';
            sim::appendJsonNumber(g_text, g_cardTier[id]);
        }
        g_text += ']';
        appendField(g_text, "loadout");
        for (int slot = 0; slot < kLoadoutSlots; ++slot) {
            g_text += slot == 0 ? '[' : ',';
            sim::appendJsonNumber(g_text, g_loadout[slot]);
        }
        g_text += ']';
        appendField(g_text, "world");
        appendWorldValues(g_text, w);
        appendField(g_text, "errors");
        g_text += '[';
        for (size_t i = 0; i < w.errors.size(); ++i) {
            if (i > 0) g_text += ',';
            sim::appendJsonString(g_text, w.errors[i]);
        }
        g_text += ']';
    }
    g_text += '}';
    return g_text.c_str();
}

// The scene of the last frame at width x height pixels, for paintScene.
EMSCRIPTEN_KEEPALIVE const char* ac_scene_json(int width, int height) {
    if (!g_page) return "{}";
    width = std::clamp(width, kMinSceneSide, kMaxSceneSide);
    height = std::clamp(height, kMinSceneSide, kMaxSceneSide);
    g_text = sim::sceneToJson(sim::buildScene(g_page->world, width, height));
    return g_text.c_str();
}

// The prompt bar's controls and their keys, for the legend and the keys.
EMSCRIPTEN_KEEPALIVE const char* ac_control_keys_json() {
    g_text = sim::controlKeysJson();
    return g_text.c_str();
}

// The world's events: [{name, label, key}], for the panel's buttons and keys.
EMSCRIPTEN_KEEPALIVE const char* ac_events_json() {
    g_text = "[";
    for (const WorldEvent& event : kWorldEvents) {
        if (g_text.size() > 1) g_text += ',';
        g_text += '{';
        appendField(g_text, "name");
        sim::appendJsonString(g_text, event.name);
        appendField(g_text, "label");
        sim::appendJsonString(g_text, event.label);
        appendField(g_text, "key");
        sim::appendJsonString(g_text, event.domKey);
        g_text += '}';
    }
    g_text += ']';
    return g_text.c_str();
}

}  // extern "C"

int main() {
    // page.js starts the session (ac_start) once IndexedDB has been read.
    return 0;
}
