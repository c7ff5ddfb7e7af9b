// The simulated game world: one answer per native the plug-in calls, each a
// row of kNativeModels (the record's hash, what the game does), answered
// through the record's types (native_record.h), and the frame hook that
// advances the clock, drains Dead Eye and clears what a frame fills.
//
// Index:
//   [SECTION] Constants
//   [SECTION] Helpers
//   [SECTION] Native models
//   [SECTION] Attaching and frames
//   [SECTION] Queries
#include "world.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "host.h"
#include "markup.h"
#include "native_record.h"
#include "natives_known.h"

namespace sim {

namespace {

namespace h = game_native;  // the game knows its natives by its own record

// [SECTION] Constants

constexpr int kHostAnsweredNatives = 2;    // hashName and createTextValue: the host's own defaults
constexpr const char* kWheelUiState = "WheelHUDIn";  // the UI state shown while the wheel is open
// Hashed once in the isControlActive model, which reports this control as held for as long as
// world.wheelOpen is set.
constexpr const char* kWheelControl = "INPUT_OPEN_WHEEL_MENU";
constexpr float kPlayerStartX = 0.0f, kPlayerStartY = 0.0f, kPlayerStartZ = 40.0f;  // far from every camp
constexpr const char* kPlayerModel = "PLAYER_ZERO";
constexpr const char* kHorseModel = "A_C_HORSE_ARABIAN_WHITE";
constexpr const char* kHitWeapon = "WEAPON_REVOLVER_CATTLEMAN";  // what hits the player, as the damage record says

// The titles the menu pages draw; the last one drawn in a frame names the page shown.
constexpr const char* kPageTitles[] = {
    kLoadoutPageTitle, "DEAD EYE ABILITIES", kCardTiersPageTitle, "COMBAT ABILITIES", "RECOVERY ABILITIES",
    "DEFENSE ABILITIES",
};

// The model's reading of the two weapon tests: the first passes for a
// sidearm (two can be held at once), the second for a melee weapon. Matched
// by the start of the weapon's name.
struct WeaponClass {
    // Compared with the start of the weapon's name only: "WEAPON_REVOLVER_CATTLEMAN" matches the
    // row "WEAPON_REVOLVER_".
    const char* prefix;
    bool passesFirstTest;   // native705BE297
    bool passesSecondTest;  // native959383DC
};

// Read from the top by weaponClass, and the first row that matches decides. A weapon whose name
// matches no row, such as one starting with "WEAPON_RIFLE_", has no class and fails both tests.
constexpr WeaponClass kWeaponClasses[] = {
    {"WEAPON_REVOLVER_", true, false},
    {"WEAPON_PISTOL_", true, false},
    {"WEAPON_MELEE_", false, true},
    {"WEAPON_THROWN_", false, true},
};

// [SECTION] Helpers

std::string hex(uint64_t value) {
    // The text needs 19 bytes: "0x", 16 digits and the closing zero. Leading zeros are kept, so
    // every hash prints at the same width.
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(value));
    return text;
}

// Works for any hash, named or not, so the error messages can use it for natives the world has no
// model for.
std::string describe(uint64_t hash) {
    const char* name = nativeName(hash);
    return name ? std::string(name) + " (" + hex(hash) + ")" : "unknown native " + hex(hash);
}

// Compares the message with the end of each stored entry, because the entries carry a frame
// prefix. After "frame 3: X" is stored, reporting X in frame 4 adds nothing. A message that
// varies, by a handle for example, is a new entry for each variant.
void addProblem(std::vector<std::string>& list, const World& world, const std::string& message) {
    for (const std::string& seen : list)
        if (seen.size() >= message.size() && seen.compare(seen.size() - message.size(), message.size(), message) == 0)
            return;  // reported once, with the frame it first happened in
    list.push_back("frame " + std::to_string(world.frame) + ": " + message);
}

// Notes are for doubtful use that the model still answers. Calls the world cannot answer as the
// record types them go to world.errors instead.
void note(World& world, const std::string& message) { addProblem(world.notes, world, message); }

// One counter serves peds, prompts, prompt groups, prop sets, blips, menu sessions and the
// player's group, so a handle of one kind does not turn up as another. It must only grow:
// findVendorPed takes the highest handle as the newest ped.
int32_t newHandle(World& world) { return world.nextHandle++; }

// A negative requestedFrame means nobody has asked for the asset. With loadFrames 3, an asset
// requested in frame 10 is loaded from frame 13 on; with 0 it is loaded in the frame of the
// request itself.
bool assetLoaded(const World& world, const WorldAsset& asset, int loadFrames) {
    return asset.requestedFrame >= 0 && world.frame - asset.requestedFrame >= loadFrames;
}

// The asset of that name in `assets` is loaded (any asset, while loadFrames
// is negative: loaded before anything asked for it).
template <typename Key>
bool isAssetLoaded(const World& world, const std::map<Key, WorldAsset>& assets, const Key& name, int loadFrames) {
    if (loadFrames < 0) return true;
    // Uses find and not the index operator, so a mere question does not create an entry for an
    // asset that was never requested.
    auto found = assets.find(name);
    return found != assets.end() && assetLoaded(world, found->second, loadFrames);
}

WorldPrompt* findPrompt(World& world, int32_t handle) {
    auto found = world.prompts.find(handle);
    return found == world.prompts.end() ? nullptr : &found->second;
}

// Use it only in models of natives that nativeName knows: the message builds a std::string
// straight from the name, which must not be null. On an unknown handle the caller gets null and is
// expected to leave the world as it is.
WorldPrompt* promptOrNote(World& world, const Call& call) {
    WorldPrompt* prompt = findPrompt(world, call.i(0));
    if (!prompt) note(world, std::string(nativeName(call.hash)) + " on prompt " + std::to_string(call.i(0)) +
                                 ", which was never created");
    return prompt;
}

// Answers both completion polls. The input is not used up: a second poll in the same frame gives
// the same answer, and two visible prompts with one label both complete. The input ends when
// beginWorldFrame replaces it at the next frame.
bool promptCompleted(World& world, const Call& call, PromptMode pollMode) {
    WorldPrompt* prompt = promptOrNote(world, call);
    if (!prompt || !(prompt->enabled || world.promptsCompleteWhileDisabled)) return false;
    // There are two ways to name a prompt directly, by handle or by label, and both need the
    // prompt to be visible. The press of its control, checked below, does not look at visibility.
    bool byLabel = world.completedPrompts.count(prompt->handle) > 0 && prompt->visible;
    for (const std::string& label : world.completions)
        if (label == prompt->label && prompt->visible) byLabel = true;
    bool byControl = world.pressed.count(prompt->control) > 0;
    if (!byLabel && !byControl) return false;
    // Checked only once the input would complete the prompt, so polling in the wrong mode is noted
    // in the frame where it matters and not in every idle frame.
    if (prompt->mode != pollMode) {
        note(world, "prompt \"" + prompt->label + "\" polled with the completion call of the other mode");
        return false;
    }
    // Records that the plug-in really saw the completion, as opposed to it only having been asked
    // for. The set is emptied at the start of each frame.
    world.completionsTaken.insert(prompt->label);
    return true;
}

// A hash cannot be turned back into a name, so the name is looked up among the weapon in hand and
// the two slots. For a weapon that is in none of these the result is null, and both weapon tests
// then answer false.
const WeaponClass* weaponClass(const World& world, uint32_t hash) {
    for (const WorldWeapon* weapon : {&world.weaponInHand, &world.weaponSlots[0], &world.weaponSlots[1]}) {
        // An empty name marks a place that holds no weapon, whatever its hash field says.
        if (weapon->hash != hash || weapon->name.empty()) continue;
        for (const WeaponClass& entry : kWeaponClasses)
            if (weapon->name.compare(0, std::strlen(entry.prefix), entry.prefix) == 0) return &entry;
    }
    return nullptr;
}

float clampTo(float value, float low, float high) { return value < low ? low : value > high ? high : value; }

// Reads three arguments in a row starting at `first`: with first 1, the position comes from
// arguments 1, 2 and 3.
void placeAt(float& x, float& y, float& z, const Call& call, int first) {
    x = call.f(first);
    y = call.f(first + 1);
    z = call.f(first + 2);
}

// [SECTION] The log

constexpr const char* kWorldValueNames[] = {
    "health", "stamina", "Dead Eye", "horse health", "horse stamina", "damage dealt", "damage taken", "Dead Eye drain",
};
// Only the number of names is checked here. worldValueName indexes the table by the enum value, so
// the names must also stand in the order of WorldValue.
static_assert(std::size(kWorldValueNames) == static_cast<size_t>(WorldValue::Count), "a name for every value");

// Used when world.effectCauses holds no text for the value that changed.
constexpr const char* kDefaultEffectCause = "Card effect";
constexpr float kLoggedChange = 1e-3f;  // smaller changes of a multiplier are not logged

// A value as the log shows it: whole numbers without decimals ("91"), else one ("90.5").
std::string amountText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
    std::string out = text;
    // 90.96 is first rounded to "91.0" and then cut to "91", while 90.5 keeps its decimal.
    if (out.size() > 2 && out.compare(out.size() - 2, 2, ".0") == 0) out.resize(out.size() - 2);
    // A tiny negative value such as -0.04 prints as "-0.0" and is cut to "-0", which is shown as
    // plain zero.
    return out == "-0" ? "0" : out;
}

// A rate per second, with one decimal ("12.0/s").
std::string rateText(float perSecond) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f/s", static_cast<double>(perSecond));
    return text;
}

// Two decimals, trailing zeros kept: 1.5 gives "1.50".
std::string multiplierText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

const std::string& effectCause(const World& world, WorldValue value) {
    // Static because the function returns a reference, which has to stay valid after the call when
    // the fallback is what it returns.
    static const std::string fallback = kDefaultEffectCause;
    const std::string& cause = world.effectCauses[static_cast<int>(value)];
    return cause.empty() ? fallback : cause;
}

// "Kick In The Butt: Dead Eye +5 (50 → 55)", when the plug-in changed a value.
void logEffect(World& world, WorldValue value, float before, float after) {
    // The callers pass the value after clamping, so healing at full health or filling a full meter
    // shows no difference and writes no line.
    if (std::fabs(after - before) < kLoggedChange) return;
    // The sign comes from the direction and the number from the absolute difference, so the number
    // never brings a second minus sign of its own.
    std::string sign = after > before ? "+" : "\xE2\x88\x92";  // − for a loss
    // The closing `true` marks the line as an effect of the plug-in, which sets it apart from
    // lines about hits, falls and switches.
    logLine(world,
            effectCause(world, value) + ": " + worldValueName(value) + " " + sign + amountText(std::fabs(after - before)) +
                " (" + amountText(before) + " \xE2\x86\x92 " + amountText(after) + ")",
            true);
}

// A multiplier the plug-in set, logged once it differs from the one logged last.
void logMultiplier(World& world, WorldValue value, float& logged, float now) {
    // Compares with the value logged last and not with that of the frame before, so slow drift is
    // not lost: steps of 0.0004 a frame stay silent twice and are logged at the third, when they
    // add up to 0.0012.
    if (std::fabs(now - logged) < kLoggedChange) return;
    logLine(world, effectCause(world, value) + ": " + worldValueName(value) + " \xC3\x97" + multiplierText(logged) +
                       " \xE2\x86\x92 " + multiplierText(now),
            true);
    // `logged` refers to the world's own field, and is moved only when a line was written. Moving
    // it on every call would hide slow drift.
    logged = now;
}

// [SECTION] Falling and standing up

bool isDown(int32_t downUntil) { return downUntil != 0; }

// Down until kDownTimeMs from now (never 0, which means up).
int32_t downUntilFromNow(const World& world) {
    int32_t until = world.gameTime + kDownTimeMs;
    return until == 0 ? 1 : until;
}

// Call it only when the player is not down yet, as a second call would start the time again. The
// four states are cleared directly: switchState refuses every change while the player is down, and
// would write a line for each.
void playerFalls(World& world) {
    world.playerDownUntil = downUntilFromNow(world);
    world.mounted = world.deadEyeActive = world.inCover = world.sprinting = false;
    logLine(world, "You fell: you stand up again in " + std::to_string(kDownTimeMs / 1000) + " s");
}

void horseFalls(World& world) {
    world.horseDownUntil = downUntilFromNow(world);
    // Remembered before mounted is cleared, since the log line tells whether there was a rider to
    // throw. The player only loses the mount here and is not marked as down.
    bool thrown = world.mounted;
    world.mounted = false;
    logLine(world, std::string("The horse fell") + (thrown ? " and threw you off" : "") + ": it is back in " +
                       std::to_string(kDownTimeMs / 1000) + " s");
}

// Health of a ped after the plug-in or a hit changed it: the player or the
// horse falls at 0.
void pedHealthChanged(World& world, int32_t handle) {
    const WorldPed* ped = findPed(world, handle);
    // An unknown handle, or a ped with health left, needs nothing.
    if (!ped || ped->health > 0.0f) return;
    // The isDown checks here and below keep a ped that is already down from falling again, which
    // would push back the time it stands up. Peds other than the player and the horse have no
    // falling state, so nothing happens when they reach 0.
    if (handle == world.playerPed && !isDown(world.playerDownUntil)) playerFalls(world);
    if (handle == world.playerHorse && !isDown(world.horseDownUntil)) horseFalls(world);
}

// False for every ped but the player and the horse, so damage and stamina changes to other peds
// are not held back.
bool pedIsDown(const World& world, int32_t handle) {
    return (handle == world.playerPed && isDown(world.playerDownUntil)) ||
           (handle == world.playerHorse && isDown(world.horseDownUntil));
}

// Who stands up again once their time is up.
void standUpWhenDue(World& world) {
    // Time moves in whole frame steps, so the exact moment is usually passed over: due at 1010 ms
    // with steps of 16 ms from 1000, the player stands up at 1016. The comparison must therefore
    // be "at or after".
    if (isDown(world.playerDownUntil) && world.gameTime >= world.playerDownUntil) {
        world.playerDownUntil = 0;
        // Health is filled before the next frame's natives run, so the plug-in does not see a
        // standing player at health 0. Stamina and the Dead Eye meter stay as they were.
        if (WorldPed* player = findPed(world, world.playerPed)) player->health = kPlayerMaxHealth;
        logLine(world, "You stand up again: health " + amountText(kPlayerMaxHealth));
    }
    if (isDown(world.horseDownUntil) && world.gameTime >= world.horseDownUntil) {
        world.horseDownUntil = 0;
        // The horse comes back with full health but without a rider: mounted stays false until
        // setMounted is called.
        if (WorldPed* horse = findPed(world, world.playerHorse)) horse->health = kHorseMaxHealth;
        logLine(world, "The horse is back: horse health " + amountText(kHorseMaxHealth));
    }
    // The opponent is not a ped: its health and its time down are fields of the world, so no
    // lookup is needed.
    if (isDown(world.opponentDownUntil) && world.gameTime >= world.opponentDownUntil) {
        world.opponentDownUntil = 0;
        world.opponentHealth = kOpponentMaxHealth;
        logLine(world, "A new opponent steps up: health " + amountText(kOpponentMaxHealth));
    }
}

// [SECTION] Native models

using Model = Result (*)(World&, const Call&);

// What the game does for one native; attachWorld answers it through the
// types of its row of the record.
struct NativeModel {
    // The key twice over: it finds the native's row in the record and registers the answer with
    // the host.
    uint64_t hash;
    Model answer;
};

const Result kNone = Result::none();

// A native whose effect the model keeps nowhere (switches, other per-player
// values, the Dead Eye mode, HUD calls): nothing the scenarios or tests look at.
constexpr Model kIgnored = [](World&, const Call&) { return kNone; };

// The lambdas capture nothing, so they convert to plain function pointers and the table can be
// constexpr; all state lives in the World they are given. Rows may stand in any order. A native
// added to the record needs a row here too, or the count check below the table stops the build.
constexpr NativeModel kNativeModels[] = {
    // Player, time and places.
    {h::getPlayerPed, [](World& w, const Call&) { return Result::ofInt(w.playerPed); }},
    {h::getEntityPosition,
     [](World& w, const Call& c) {
         // The lookup can fail, in which case the answer is the origin.
         WorldPed* ped = findPed(w, c.i(0));
         if (!ped) return Result::ofVec3(0, 0, 0);
         // While the player rides, the horse is reported at the player's position. The horse's own
         // stored position is left alone, so code that moves the rider has no need to move the
         // horse as well.
         if (ped->handle == w.playerHorse && w.mounted) ped = findPed(w, w.playerPed);
         return Result::ofVec3(ped->x, ped->y, ped->z);
     }},
    {h::getPlayerMount, [](World& w, const Call&) { return Result::ofInt(w.playerHorse); }},
    {h::getGameTimer, [](World& w, const Call&) { return Result::ofInt(w.gameTime); }},
    {h::getDistanceBetweenPoints,
     [](World&, const Call& c) {
         // Argument 6 decides whether height counts. From (0, 0, 0) to (3, 4, 12) the distance is
         // 13 with it and 5 without.
         float dx = c.f(0) - c.f(3), dy = c.f(1) - c.f(4), dz = c.b(6) ? c.f(2) - c.f(5) : 0.0f;
         return Result::ofFloat(std::sqrt(dx * dx + dy * dy + dz * dz));
     }},

    // Text and sprites: the text family of the builds since 1355. The HUD
    // family before it is the host's: two nullsubs and two natives gone.
    {h::setTextColor,
     [](World& w, const Call& c) {
         // Held until the next displayText, which copies color and scale into its draw item and
         // then sets them back to the defaults.
         for (int n = 0; n < 4; ++n) w.textColor[n] = c.i(n);
         return kNone;
     }},
    {h::setTextScale,
     [](World& w, const Call& c) {
         w.textScale[0] = c.f(0);
         w.textScale[1] = c.f(1);
         return kNone;
     }},
    {h::displayText,
     [](World& w, const Call& c) {
         DrawItem text;
         text.kind = DrawItem::Kind::Text;
         text.markup = c.s(0);
         text.x = c.f(1);
         text.y = c.f(2);
         text.scaleX = w.textScale[0];
         text.scaleY = w.textScale[1];
         text.red = w.textColor[0];
         text.green = w.textColor[1];
         text.blue = w.textColor[2];
         text.alpha = w.textColor[3];
         // Items are kept in the order drawn. pageShown depends on that, because the last page
         // title of the frame wins.
         w.draws.push_back(std::move(text));
         // Like the game, the settings hold for one text only.
         w.textColor[0] = w.textColor[1] = w.textColor[2] = w.textColor[3] = 255;
         // Color 255 in all four parts and scale 1 are the defaults. A plug-in that sets its style
         // once and draws two texts gets it on the first one only.
         w.textScale[0] = w.textScale[1] = 1.0f;
         return kNone;
     }},
    {h::hasTextureDictLoaded,
     [](World& w, const Call& c) {
         return Result::ofBool(isAssetLoaded(w, w.dictionaries, c.s(0), w.dictLoadFrames));
     }},
    {h::requestTextureDict,
     [](World& w, const Call& c) {
         WorldAsset& dictionary = w.dictionaries[c.s(0)];
         // Only the first request sets the frame. Plug-ins may ask again every frame while they
         // wait, and restarting the count each time would mean the dictionary never loads.
         if (dictionary.requestedFrame < 0) dictionary.requestedFrame = w.frame;
         return kNone;
     }},
    {h::drawTexture,
     [](World& w, const Call& c) {
         // A draw from a dictionary that is not loaded adds no item, so the picture lacks the
         // sprite and the note says why.
         if (!isAssetLoaded(w, w.dictionaries, c.s(0), w.dictLoadFrames)) {
             note(w, "\"" + c.s(1) + "\" drawn from dictionary \"" + c.s(0) + "\", which is not loaded");
             return kNone;
         }
         // The kind is left at DrawItem's default; displayText is the model that marks an item as
         // text.
         DrawItem sprite;
         sprite.dictionary = c.s(0);
         sprite.texture = c.s(1);
         sprite.x = c.f(2);
         sprite.y = c.f(3);
         sprite.width = c.f(4);
         sprite.height = c.f(5);
         sprite.rotation = c.f(6);
         sprite.red = c.i(7);
         sprite.green = c.i(8);
         sprite.blue = c.i(9);
         sprite.alpha = c.i(10);
         w.draws.push_back(std::move(sprite));
         return kNone;
     }},

    // Prompts.
    {h::beginPrompt,
     [](World& w, const Call&) {
         WorldPrompt prompt;
         // The handle is both stored in the prompt and used as its key: promptCompleted starts
         // from the prompt and needs it to look in completedPrompts.
         prompt.handle = newHandle(w);
         w.prompts[prompt.handle] = prompt;
         return Result::ofInt(prompt.handle);
     }},
    {h::setPromptControl,
     [](World& w, const Call& c) {
         if (WorldPrompt* p = promptOrNote(w, c)) p->control = c.u(1);
         return kNone;
     }},
    {h::setPromptText,
     [](World& w, const Call& c) {
         if (WorldPrompt* p = promptOrNote(w, c)) p->label = c.s(1);
         return kNone;
     }},
    {h::setPromptCompletionModeA,
     [](World& w, const Call& c) {
         // The mode ties the prompt to one of the two completion polls. promptCompleted refuses,
         // with a note, a completion polled through the other one.
         if (WorldPrompt* p = promptOrNote(w, c)) p->mode = PromptMode::A;
         return kNone;
     }},
    {h::setPromptCompletionModeB,
     [](World& w, const Call& c) {
         if (WorldPrompt* p = promptOrNote(w, c)) p->mode = PromptMode::B;
         return kNone;
     }},
    {h::registerPrompt,
     [](World& w, const Call& c) {
         if (WorldPrompt* p = promptOrNote(w, c)) p->registered = true;
         return kNone;
     }},
    {h::setPromptEnabled,
     [](World& w, const Call& c) {
         if (WorldPrompt* p = promptOrNote(w, c)) p->enabled = c.b(1);
         return kNone;
     }},
    {h::setPromptVisible,
     [](World& w, const Call& c) {
         if (WorldPrompt* p = promptOrNote(w, c)) p->visible = c.b(1);
         return kNone;
     }},
    {h::isPromptCompletedA,
     [](World& w, const Call& c) { return Result::ofBool(promptCompleted(w, c, PromptMode::A)); }},
    {h::isPromptCompletedB,
     [](World& w, const Call& c) { return Result::ofBool(promptCompleted(w, c, PromptMode::B)); }},
    {h::getPedPromptGroup,
     [](World& w, const Call& c) {
         WorldPed* ped = findPed(w, c.i(0));
         // 0 stands for no group. Peds made by addPed or createPed each get a group handle of
         // their own.
         return Result::ofInt(ped ? ped->promptGroup : 0);
     }},
    {h::setPromptGroup,
     [](World& w, const Call& c) {
         if (WorldPrompt* p = promptOrNote(w, c)) p->group = c.i(1);
         return kNone;
     }},

    // Controls, sounds, money and screen state.
    {h::disableControl,
     [](World& w, const Call& c) {
         // Holds for the current frame only, since beginWorldFrame empties the set. A plug-in that
         // wants a control kept off must disable it again in each frame.
         w.disabledControls.insert(c.u(1));
         return kNone;
     }},
    {h::isDisabledControlJustPressed,
     [](World& w, const Call& c) { return Result::ofBool(w.pressed.count(c.u(1)) > 0); }},
    // A control disabled in this frame does not report to the ordinary query.
    {h::isControlJustPressed,
     [](World& w, const Call& c) {
         // The order within a frame counts: a query made before disableControl still reports the
         // press, one made after it does not.
         return Result::ofBool(w.pressed.count(c.u(1)) > 0 && w.disabledControls.count(c.u(1)) == 0);
     }},
    {h::isControlActive,
     [](World& w, const Call& c) {
         static const uint32_t wheelControl = nameHash(kWheelControl);
         // An open wheel keeps its control held frame after frame, while an entry in `pressed`
         // lasts for a single frame.
         bool held = w.wheelOpen && c.u(1) == wheelControl;
         return Result::ofBool(held || w.pressed.count(c.u(1)) > 0);
     }},
    {h::playSoundFrontend,
     [](World& w, const Call& c) {
         w.sounds.push_back(c.s(0));
         return kNone;
     }},
    {h::getPlayerMoney, [](World& w, const Call&) { return Result::ofInt(w.money); }},
    {h::removePlayerMoney,
     [](World& w, const Call& c) {
         if (c.i(0) < 0) note(w, "removePlayerMoney with a negative amount");
         // A price above the balance leaves 0 and no debt: 500 less 800 gives 0. A negative amount
         // is noted but still carried out, so 500 less -100 gives 600.
         w.money = c.i(0) >= w.money ? 0 : w.money - c.i(0);
         return kNone;
     }},
    {h::native4CC5F2FC, kIgnored},
    {h::native8BC7C1F9, kIgnored},
    {h::isUiStateActive,
     [](World& w, const Call& c) {
         // The second flag shows the wheel's UI state without its control being held, so the two
         // signs of an open wheel can be tested apart.
         return Result::ofBool((w.wheelOpen || w.wheelScreenWithoutControl) && c.s(0) == kWheelUiState);
     }},
    {h::acquireMenuSessionHandle,
     [](World& w, const Call&) {
         int32_t handle = newHandle(w);
         // Kept until released, so handles still in the set show sessions the plug-in has not
         // given back.
         w.sessionHandles.insert(handle);
         return Result::ofInt(handle);
     }},
    {h::releaseMenuSessionHandle,
     [](World& w, const Call& c) {
         // erase returns how many entries it removed; 0 means the handle was never given out or
         // has already been released.
         if (w.sessionHandles.erase(c.i(0)) == 0)
             note(w, "menu session handle " + std::to_string(c.i(0)) + " released but not held");
         return kNone;
     }},
    {h::startPedScenario,
     [](World& w, const Call& c) {
         if (WorldPed* ped = findPed(w, c.i(0))) ped->scenario = c.u(1);
         return kNone;
     }},
    {h::clearPedTasks,
     [](World& w, const Call& c) {
         if (WorldPed* ped = findPed(w, c.i(0))) ped->scenario = 0;
         return kNone;
     }},

    // Vendor camp.
    {h::requestPropSet,
     [](World& w, const Call& c) {
         // Requests stay for the whole run, and the answer is always 1. The set only serves
         // createPropSet, which checks that a request came first.
         w.propSetsRequested.insert(c.u(0));
         return Result::ofInt(1);
     }},
    {h::createPropSet,
     [](World& w, const Call& c) {
         // Noted but not refused: the prop set is created all the same. createPed is stricter and
         // returns 0 for a model that is not loaded.
         if (w.propSetsRequested.count(c.u(0)) == 0) note(w, "prop set created before it was requested");
         WorldPropSet set;
         set.handle = newHandle(w);
         set.hash = c.u(0);
         placeAt(set.x, set.y, set.z, c, 1);
         // The position takes arguments 1 to 3 and the heading is argument 5; argument 4 is not
         // kept.
         set.heading = c.f(5);
         w.propSets[set.handle] = set;
         return Result::ofInt(set.handle);
     }},
    {h::doesPropSetExist,
     [](World& w, const Call& c) {
         auto found = w.propSets.find(c.i(0));
         return Result::ofBool(found != w.propSets.end() && found->second.exists);
     }},
    {h::deletePropSet,
     [](World& w, const Call& c) {
         auto found = w.propSets.find(c.i(0));
         if (found == w.propSets.end() || !found->second.exists) note(w, "deleting a prop set that does not exist");
         else found->second.exists = false;
         return kNone;
     }},
    {h::requestModel,
     [](World& w, const Call& c) {
         WorldAsset& model = w.models[c.u(0)];
         // As with dictionaries, asking again does not restart the load. Models are keyed by hash,
         // dictionaries by name.
         if (model.requestedFrame < 0) model.requestedFrame = w.frame;
         return kNone;
     }},
    {h::hasModelLoaded,
     [](World& w, const Call& c) {
         return Result::ofBool(isAssetLoaded(w, w.models, c.u(0), w.modelLoadFrames));
     }},
    {h::createPed,
     [](World& w, const Call& c) {
         // Creating before the model has loaded gives handle 0 and no ped, so the plug-in has to
         // wait for hasModelLoaded. With the load delay below 0 every model counts as loaded and
         // no request is needed.
         if (!isAssetLoaded(w, w.models, c.u(0), w.modelLoadFrames)) {
             note(w, "createPed with a model that is not loaded: no ped");
             return Result::ofInt(0);
         }
         WorldPed ped;
         ped.handle = newHandle(w);
         ped.model = c.u(0);
         placeAt(ped.x, ped.y, ped.z, c, 1);
         ped.heading = c.f(4);
         // A second handle from the same counter, so each ped has a prompt group that no other ped
         // shares.
         ped.promptGroup = newHandle(w);
         w.peds[ped.handle] = ped;
         return Result::ofInt(ped.handle);
     }},
    {h::native283978A1,
     [](World& w, const Call& c) {
         // Kept under the native's own name, the last value winning, so that a check can read back
         // what was set without the world giving it a meaning.
         if (WorldPed* ped = findPed(w, c.i(0))) ped->settings["native283978A1"] = c.i(1);
         return kNone;
     }},
    {h::native0D06D522,
     [](World& w, const Call& c) {
         if (WorldPed* ped = findPed(w, c.i(0))) ped->settings["native0D06D522"] = c.i(1);
         return kNone;
     }},
    {h::setPedConfigFlag,
     [](World& w, const Call& c) {
         // The flag's number is part of the key, so each flag keeps its own value: flag 7 is
         // stored as "config flag 7".
         if (WorldPed* ped = findPed(w, c.i(0))) ped->settings["config flag " + std::to_string(c.i(1))] = c.i(2);
         return kNone;
     }},
    {h::setPedRelationshipGroup,
     [](World& w, const Call& c) {
         if (WorldPed* ped = findPed(w, c.i(0))) ped->relationshipGroup = c.u(1);
         return kNone;
     }},
    {h::createBlipAtPoint,
     [](World& w, const Call& c) {
         WorldBlip blip;
         blip.handle = newHandle(w);
         blip.style = c.u(0);
         placeAt(blip.x, blip.y, blip.z, c, 1);
         w.blips[blip.handle] = blip;
         return Result::ofInt(blip.handle);
     }},
    {h::setBlipSprite,
     [](World& w, const Call& c) {
         auto found = w.blips.find(c.i(0));
         // An unknown blip handle is passed over in silence here and in setBlipName, unlike an
         // unknown prompt, which is noted.
         if (found != w.blips.end()) found->second.sprite = c.u(1);
         return kNone;
     }},
    {h::setBlipName,
     [](World& w, const Call& c) {
         auto found = w.blips.find(c.i(0));
         if (found != w.blips.end()) found->second.name = c.s(1);
         return kNone;
     }},
    {h::isPlayerTargeting, [](World& w, const Call&) { return Result::ofBool(w.targetPed != 0); }},
    {h::getPlayerTarget,
     [](World& w, const Call& c) {
         if (w.targetPed == 0) return Result::ofBool(false);
         // The target goes out through argument 1 and the return value only says whether there is
         // one. Without a target the caller's variable is not written at all.
         c.writeInt(1, w.targetPed);
         return Result::ofBool(true);
     }},
    // The model reads it as "the entity exists".
    {h::nativeCF817691, [](World& w, const Call& c) { return Result::ofBool(findPed(w, c.i(0)) != nullptr); }},
    {h::isEntityModel,
     [](World& w, const Call& c) {
         WorldPed* ped = findPed(w, c.i(0));
         return Result::ofBool(ped && ped->model == c.u(1));
     }},

    // Card effects.
    {h::isDeadEyeActive, [](World& w, const Call&) { return Result::ofBool(w.deadEyeActive); }},
    {h::setAbilitySwitch, kIgnored},
    {h::setDeadEyeModeName, kIgnored},
    {h::setDeadEyeModeValue, kIgnored},
    // A negative amount heals.
    // A fallen ped takes no damage and no healing.
    {h::damagePed,
     [](World& w, const Call& c) {
         WorldPed* ped = findPed(w, c.i(0));
         if (!ped || pedIsDown(w, c.i(0))) return kNone;
         // Kept so that the log can show the change after clamping. Amount 20 takes health 50 to
         // 30, and amount -20 takes it to 70. The damage multipliers play no part here; they
         // belong to hitPlayer and landHit.
         float before = ped->health;
         ped->health = clampTo(ped->health - static_cast<float>(c.i(1)), 0.0f, kPlayerMaxHealth);
         if (c.i(0) == w.playerPed) logEffect(w, WorldValue::Health, before, ped->health);
         if (c.i(0) == w.playerHorse) logEffect(w, WorldValue::HorseHealth, before, ped->health);
         // Comes last, so that a fall is logged after the loss that caused it.
         pedHealthChanged(w, c.i(0));
         return kNone;
     }},
    {h::capPedMoveRate, kIgnored},
    {h::native9682AF60, kIgnored},
    {h::clearPedDamageRecord,
     [](World& w, const Call& c) {
         if (c.i(0) == w.playerPed) {
             w.damageRecord = false;
         }
         return kNone;
     }},
    {h::setDamageTakenMultiplier,
     [](World& w, const Call& c) {
         w.takenMultiplier = c.f(0);
         // The frame is stored next to the value to tell a multiplier set in this frame from one
         // left over from earlier. Nothing is logged here: beginWorldFrame logs what the frame
         // ended with, so several settings in one frame make one line at most.
         w.takenAppliedFrame = w.frame;
         return kNone;
     }},
    {h::setDamageDealtMultiplier,
     [](World& w, const Call& c) {
         // The factor is argument 1 here, but argument 0 in setDamageTakenMultiplier.
         w.dealtMultiplier = c.f(1);
         w.dealtAppliedFrame = w.frame;
         return kNone;
     }},
    // Slot form (1, slot, 1) or in-hand form (0, 0, 0).
    {h::getPedWeaponInSlot,
     [](World& w, const Call& c) {
         const WorldWeapon& weapon =
             c.i(2) == 1 ? w.weaponSlots[c.i(3) == 1 ? 1 : 0] : w.weaponInHand;
         // The hash is written even for an empty place, so the caller has to go by the return
         // value, which is true only when the place holds a named weapon. In the slot form, any
         // slot number but 1 reads the first slot.
         c.writeInt(1, static_cast<int32_t>(weapon.hash));
         return Result::ofBool(!weapon.name.empty());
     }},
    {h::native705BE297,
     [](World& w, const Call& c) {
         const WeaponClass* found = weaponClass(w, c.u(0));
         return Result::ofBool(found && found->passesFirstTest);
     }},
    {h::isPedMounted, [](World& w, const Call& c) { return Result::ofBool(c.i(0) == w.playerPed && w.mounted); }},
    {h::getPlayerHealth,
     [](World& w, const Call&) {
         WorldPed* player = findPed(w, w.playerPed);
         return Result::ofFloat(player ? player->health : 0.0f);
     }},
    {h::isPedShooting, [](World& w, const Call& c) { return Result::ofBool(c.i(0) == w.playerPed && w.shooting); }},
    {h::native04D7F336, [](World& w, const Call&) { return Result::ofBool(w.playerCondition); }},
    {h::native43F50A7C, kIgnored},
    {h::nativeFECA17CF, kIgnored},
    {h::getPlayerStamina,
     [](World& w, const Call&) {
         WorldPed* player = findPed(w, w.playerPed);
         return Result::ofFloat(player ? player->stamina : 0.0f);
     }},
    {h::getPedDamageRecord,
     [](World& w, const Call& c) {
         // The record stays set over frames until clearPedDamageRecord. A plug-in that does not
         // clear it sees the same hit again in the next frame.
         bool hit = c.i(0) == w.playerPed && w.damageRecord;
         c.writeInt(1, hit ? w.damageDetail : 0);
         return Result::ofBool(hit);
     }},
    {h::addDeadEye,
     [](World& w, const Call& c) {
         float before = w.deadEye;
         // A positive amount fills the meter, the reverse of changePedStamina and damagePed, where
         // positive takes away. This works whether or not Dead Eye is on.
         w.deadEye = clampTo(w.deadEye + c.f(1), 0.0f, kMaxDeadEye);
         logEffect(w, WorldValue::DeadEye, before, w.deadEye);
         return kNone;
     }},
    {h::native4859F1FC,
     [](World& w, const Call& c) { return Result::ofBool(c.i(0) == w.playerPed && w.pedCondition); }},
    // A negative amount restores.
    {h::changePedStamina,
     [](World& w, const Call& c) {
         WorldPed* ped = findPed(w, c.i(0));
         if (!ped || pedIsDown(w, c.i(0))) return kNone;
         float before = ped->stamina;
         // Amount 10 takes stamina 50 to 40, and -10 takes it to 60. Reaching 0 has no further
         // effect, so there is no counterpart to pedHealthChanged.
         ped->stamina = clampTo(ped->stamina - c.f(1), 0.0f, kMaxStamina);
         if (c.i(0) == w.playerPed) logEffect(w, WorldValue::Stamina, before, ped->stamina);
         if (c.i(0) == w.playerHorse) logEffect(w, WorldValue::HorseStamina, before, ped->stamina);
         return kNone;
     }},
    {h::native535ED460, kIgnored},
    {h::getPlayerGroup, [](World& w, const Call&) { return Result::ofInt(w.playerGroup); }},
    {h::getGroupSize,
     [](World& w, const Call& c) {
         bool players = c.i(0) == w.playerGroup;
         if (!players) note(w, "getGroupSize of a group that is not the player's");
         // The two counts go out through arguments 1 and 2: the leader and the other members. For
         // a foreign group both are written as 0, so the caller does not read stale values.
         c.writeInt(1, players ? 1 : 0);  // the leader
         c.writeInt(2, players ? w.groupMembers : 0);
         return kNone;
     }},
    {h::isPedInCover, [](World& w, const Call& c) { return Result::ofBool(c.i(0) == w.playerPed && w.inCover); }},
    {h::native57E457CD, [](World& w, const Call& c) { return Result::ofBool(c.i(0) == w.playerPed && w.sprinting); }},
    {h::nativeC5286FFC, [](World& w, const Call& c) { return Result::ofBool(c.i(0) == w.playerPed && w.running); }},
    // The Dead Eye duration cost per second; 0 clears it (the default drains).
    {h::nativeB783F759,
     [](World& w, const Call& c) {
         // The rates in force are compared, not the costs passed in. Setting the same cost in
         // every frame, or clearing one that was not set, changes nothing and logs nothing.
         const float before = deadEyeDrainPerSecond(w);
         const float cost = c.f(1);
         // Infinity, NaN, zero and negative costs are all stored as 0, which deadEyeDrainPerSecond
         // reads as "use the default rate". An infinite or NaN cost would otherwise spoil the
         // meter's arithmetic.
         w.deadEyeDurationCost = std::isfinite(cost) && cost > 0.0f ? cost : 0.0f;
         const float now = deadEyeDrainPerSecond(w);
         if (now != before) logLine(w, effectCause(w, WorldValue::DeadEyeDrain) + ": Dead Eye drain " + rateText(now), true);
         return kNone;
     }},
    // The Eagle Eye drain modifier: the world has no Eagle Eye.
    {h::nativeE0D6C2A1, kIgnored},
    {h::native959383DC,
     [](World& w, const Call& c) {
         const WeaponClass* found = weaponClass(w, c.u(0));
         return Result::ofBool(found && found->passesSecondTest);
     }},
    {h::nativeFB4891BD, [](World& w, const Call& c) { return Result::ofBool(c.i(0) == w.playerPed && w.pedTest); }},
};
// Compares counts at build time, with the two natives the host answers itself added to the rows
// here. Whether each hash has a row in the record is checked at run time by attachWorld.
static_assert(std::size(kNativeModels) + kHostAnsweredNatives == std::size(kNativeRecord), "a model for every native");

// [SECTION] Reading and answering as the record types

uint64_t lowHalf(uint64_t slot) { return slot & 0xFFFFFFFFull; }

// The float arguments of `call` the game reads as 0, a bit per slot: those
// whose 32 bits are too small for a normal float (a whole number passed in
// a float's place: 12 reads as about 1e-44). Every other argument the game
// reads as the Call's readers do: its low 32 bits, as a whole number, a BOOL
// or a float.
uint32_t floatsReadAsZero(const Call& call, const NativeSignature& signature) {
    // One bit per argument, so kMaxArgs must not exceed 32.
    uint32_t zero = 0;
    // Only arguments the record types as floats are looked at. A true 0.0 is not subnormal and
    // needs no change.
    for (int n = 0; n < signature.parameters && n < kMaxArgs; ++n)
        if (signature.slots[n] == NativeSlot::Float && std::fpclassify(call.f(n)) == FP_SUBNORMAL) zero |= 1u << n;
    return zero;
}

// The result as the record types it: nothing for void, 0 or 1 for a BOOL,
// the low 32 bits for a whole number or a float.
Result answerAsTyped(Result result, NativeResultType type) {
    switch (type) {
    case NativeResultType::None: return Result::none();
    // Any nonzero low half becomes 1, while bits in the upper half alone count as false.
    case NativeResultType::Bool: return Result::ofBool(lowHalf(result.slot[0]) != 0);
    case NativeResultType::Whole:
    // Clears the upper half of the slot: a whole -1 that was sign-extended comes out as
    // 0x00000000FFFFFFFF.
    case NativeResultType::Float: result.slot[0] = lowHalf(result.slot[0]); return result;
    case NativeResultType::Vector3:
    case NativeResultType::Address: return result;
    }
    // Reached only by a type that is none of the cases above; the result then passes unchanged.
    return result;
}

// For peds that are there from the start: unlike createPed it asks for no loaded model.
WorldPed& addPed(World& world, const char* model, float x, float y, float z) {
    WorldPed ped;
    ped.handle = newHandle(world);
    ped.model = nameHash(model);
    ped.x = x;
    ped.y = y;
    ped.z = z;
    ped.promptGroup = newHandle(world);
    // Returns the ped stored in the map and not the local copy, so what attachWorld then sets on
    // the horse reaches the world.
    return world.peds[ped.handle] = ped;
}

}  // namespace

// [SECTION] Attaching and frames

float deadEyeDrainPerSecond(const World& world) {
    // A stored cost of 0 means that none is set. Both the drain and its log line go through here,
    // so they agree on the rate.
    return world.deadEyeDurationCost > 0.0f ? world.deadEyeDurationCost : kDefaultDeadEyeDrainPerSecond;
}

namespace {

// Dead Eye while on loses its rate for the game time that passed; an empty
// meter ends it. While it is off, the meter refills at the world's rate.
void drainOrRefillDeadEye(World& world, int32_t elapsedMs) {
    // While the player is down the meter stands still: it neither drains nor refills.
    if (isDown(world.playerDownUntil) || elapsedMs <= 0) return;
    const float seconds = static_cast<float>(elapsedMs) / 1000.0f;
    if (!world.deadEyeActive) {
        world.deadEye = std::min(kMaxDeadEye, world.deadEye + kDeadEyeRefillPerSecond * seconds);
        return;
    }
    // At a rate of 12 a second, a frame of 50 ms takes 0.6 from the meter.
    world.deadEye = std::max(0.0f, world.deadEye - deadEyeDrainPerSecond(world) * seconds);
    if (world.deadEye > 0.0f) return;
    // Set directly and not through setDeadEyeActive, so the log gives the empty meter as the
    // reason and not a plain switch-off.
    world.deadEyeActive = false;
    logLine(world, "Dead Eye off: the meter is empty");
}

}  // namespace

// Call it once for each world, before the first frame: a second call would add another player and
// horse. The callbacks given to the host keep a reference to the world, so it must stay where it
// is and outlive their last use.
void attachWorld(World& world, Host& host) {
    world.playerPed = addPed(world, kPlayerModel, kPlayerStartX, kPlayerStartY, kPlayerStartZ).handle;
    WorldPed& horse = addPed(world, kHorseModel, kPlayerStartX + 2.0f, kPlayerStartY, kPlayerStartZ);
    horse.health = kHorseMaxHealth;
    world.playerHorse = horse.handle;
    world.playerGroup = newHandle(world);
    // The hash is stored as a signed number because getPedDamageRecord hands it out through
    // writeInt.
    world.damageDetail = static_cast<int32_t>(nameHash(kHitWeapon));

    for (const NativeModel& model : kNativeModels) {
        NativeSignature signature;
        std::string problem;
        const NativeRecord* row = findNativeRecord(model.hash);
        // A native without a readable row is reported, gets no answer from the table, and the loop
        // goes on, so one bad row does not hide the others. `problem` stays empty when there is no
        // row at all.
        if (!row || !readNativeSignature(*row, signature, problem)) {
            addProblem(world.errors, world, describe(model.hash) + ": no row of the record types it " + problem);
            continue;
        }
        // The model and its signature are captured by value, since `signature` is gone after each
        // turn of the loop. The world is captured by reference, because the answers have to change
        // it.
        host.answer(model.hash, [&world, model, signature](const Call& call) {
            // With 3 parameters, a variadic native accepts 3 arguments or more, any other exactly
            // 3.
            const bool countOk = signature.variadic ? call.argc >= signature.parameters : call.argc == signature.parameters;
            if (!countOk) {
                // A wrong count is an error and the model does not run, so the world is unchanged
                // and the models can rely on the arguments their record row lists.
                addProblem(world.errors, world,
                           describe(call.hash) + " called with " + std::to_string(call.argc) + " arguments, the game takes " +
                               std::to_string(signature.parameters));
                return Result::none();
            }
            // Copied (texts and all) only in the rare call whose reading differs.
            const uint32_t zero = floatsReadAsZero(call, signature);
            // The usual path: no float needs changing, so the model reads the host's call directly
            // and only the result is adjusted to its type.
            if (zero == 0) return answerAsTyped(model.answer(world, call), signature.result);
            Call typed = call;
            for (int n = 0; n < kMaxArgs; ++n)
                if (zero & (1u << n)) typed.args[n] = 0;
            return answerAsTyped(model.answer(world, typed), signature.result);
        });
    }
    // The caller gets an empty result and the run goes on. A native called in every frame is
    // listed once, with the frame of its first call.
    host.fallback = [&world](const Call& call) {
        addProblem(world.errors, world, describe(call.hash) + " is not a native the world knows");
        return Result::none();
    };
    // Time, input and the clearing of the frame's lists all hang on this hook, so frames have to
    // be run through the host or call beginWorldFrame themselves.
    host.onFrameStart = [&world](int frame) { beginWorldFrame(world, frame); };
}

// The order matters. First come the things that belong to the frame just ended, logged under its
// number; then the clock moves, those whose time is up stand, the frame number changes, queued
// input goes live and the lists the plug-in fills are emptied.
void beginWorldFrame(World& world, int frame) {
    // What the plug-in left set in the frame before, as the game keeps it.
    logMultiplier(world, WorldValue::DealtMultiplier, world.loggedDealt, world.dealtMultiplier);
    logMultiplier(world, WorldValue::TakenMultiplier, world.loggedTaken, world.takenMultiplier);
    // The frame number is negative until the first frame has begun, so no time passes before it
    // and the plug-in's first frame sees the starting clock.
    if (world.frame >= 0) {
        world.gameTime += world.frameStepMs;
        // Uses the Dead Eye state and cost as they stand after the frame just ended, for the time
        // that frame took.
        drainOrRefillDeadEye(world, world.frameStepMs);
    }
    // Has to follow the clock, so that someone whose time runs out in this step is already
    // standing when the plug-in runs.
    standUpWhenDue(world);
    world.frame = frame;
    // Input asked for between frames waits in the next-fields and goes live here for one frame.
    // The swap hands it over and the clear drops the old input, which would otherwise come back a
    // frame later. The same is done for completions and completed prompts.
    world.pressed.swap(world.nextPressed);
    world.nextPressed.clear();
    world.completions.swap(world.nextCompletions);
    world.nextCompletions.clear();
    world.completedPrompts.swap(world.nextCompletedPrompts);
    world.nextCompletedPrompts.clear();
    world.completionsTaken.clear();
    world.shooting = world.nextShooting;
    // One shot counts for one frame; landHit must be called again for the next.
    world.nextShooting = false;
    // Cleared at the start of a frame and not at its end, so that pageShown, pictures and checks
    // can read the last frame's draws and sounds between frames.
    world.draws.clear();
    world.sounds.clear();
    world.disabledControls.clear();
}

// [SECTION] Queries

WorldPed* findPed(World& world, int32_t handle) {
    // Returns null for a handle that is not a ped's, which callers have to check. The overload
    // below does the same for a world that is read only.
    auto found = world.peds.find(handle);
    return found == world.peds.end() ? nullptr : &found->second;
}

const WorldPed* findPed(const World& world, int32_t handle) {
    auto found = world.peds.find(handle);
    return found == world.peds.end() ? nullptr : &found->second;
}

float worldValue(const World& world, WorldValue value) {
    const bool horse = value == WorldValue::HorseHealth || value == WorldValue::HorseStamina;
    // Only the health and stamina cases use the ped. If it is missing they read 0, while the other
    // values come from the world itself.
    const WorldPed* ped = findPed(world, horse ? world.playerHorse : world.playerPed);
    switch (value) {
    case WorldValue::Health:
    case WorldValue::HorseHealth: return ped ? ped->health : 0.0f;
    case WorldValue::Stamina:
    case WorldValue::HorseStamina: return ped ? ped->stamina : 0.0f;
    case WorldValue::DeadEye: return world.deadEye;
    case WorldValue::DealtMultiplier: return world.dealtMultiplier;
    case WorldValue::TakenMultiplier: return world.takenMultiplier;
    case WorldValue::DeadEyeDrain: return deadEyeDrainPerSecond(world);
    case WorldValue::Count: break;
    }
    return 0.0f;
}

int32_t findVendorPed(const World& world) {
    uint32_t model = nameHash(kVendorModelName);
    // 0 means that the vendor has not been created yet.
    int32_t vendor = 0;
    for (const auto& entry : world.peds)
        if (entry.second.model == model) vendor = entry.first;  // handles grow: the last is the newest
    return vendor;
}

// A hit by the simulated world, not by the plug-in: it sets the damage record and applies the
// taken multiplier, neither of which damagePed does.
void hitPlayer(World& world, int32_t damage) {
    WorldPed* player = findPed(world, world.playerPed);
    if (!player) return;
    if (isDown(world.playerDownUntil)) {
        logLine(world, "No hit: you are down");
        return;
    }
    // Set even when the multiplier brings the damage to 0, so the plug-in is still told that a hit
    // took place.
    world.damageRecord = true;
    float before = player->health;
    // 20 damage at a multiplier of 0.5 takes 10, so health 50 becomes 40. The multiplier is the
    // one the plug-in set last, even if that was some frames ago.
    player->health = std::max(0.0f, player->health - static_cast<float>(damage) * world.takenMultiplier);
    logLine(world, "Hit taken: health " + amountText(before) + " \xE2\x86\x92 " + amountText(player->health) +
                       " (damage taken \xC3\x97" + multiplierText(world.takenMultiplier) + ")");
    pedHealthChanged(world, world.playerPed);
}

void landHit(World& world, int32_t damage) {
    if (isDown(world.playerDownUntil)) {
        logLine(world, "No shot: you are down");
        return;
    }
    // Queued for the next frame, where isPedShooting will report it. It is set before the opponent
    // is looked at, because a shot at one already down is still a shot.
    world.nextShooting = true;
    if (isDown(world.opponentDownUntil)) {
        logLine(world, "Shot: the opponent is already down");
        return;
    }
    float before = world.opponentHealth;
    // 30 damage at a multiplier of 1.5 takes 45. The opponent's health changes at once, while the
    // plug-in sees the shot only in the next frame.
    world.opponentHealth = std::max(0.0f, before - static_cast<float>(damage) * world.dealtMultiplier);
    logLine(world, "Hit landed: opponent " + amountText(before) + " \xE2\x86\x92 " + amountText(world.opponentHealth) +
                       " (damage dealt \xC3\x97" + multiplierText(world.dealtMultiplier) + ")");
    if (world.opponentHealth <= 0.0f) {
        world.opponentDownUntil = downUntilFromNow(world);
        logLine(world, "The opponent is down: another steps up in " + std::to_string(kDownTimeMs / 1000) + " s");
    }
}

// The horse takes the plain damage: the taken multiplier is the player's, and the damage record is
// not set.
void hitHorse(World& world, int32_t damage) {
    WorldPed* horse = findPed(world, world.playerHorse);
    if (!horse) return;
    if (isDown(world.horseDownUntil)) {
        logLine(world, "No hit: the horse is down");
        return;
    }
    float before = horse->health;
    horse->health = std::max(0.0f, before - static_cast<float>(damage));
    logLine(world, "Horse hit: horse health " + amountText(before) + " \xE2\x86\x92 " + amountText(horse->health));
    pedHealthChanged(world, world.playerHorse);
}

namespace {

// Switches a state of the player, unless the player is down (or, to mount,
// the horse is); logs what happened.
void switchState(World& world, bool& state, bool on, const char* onText, const char* offText) {
    // No change, no line. playerFalls has already cleared the four states switched through here,
    // so switching one off while the player is down ends here without a message.
    if (state == on) return;
    if (isDown(world.playerDownUntil)) {
        logLine(world, "You are down: wait until you stand up");
        return;
    }
    state = on;
    logLine(world, on ? onText : offText);
}

}  // namespace

void setMounted(World& world, bool mounted) {
    // Only mounting needs the horse on its feet. The player's own state is checked in switchState,
    // which also covers dismounting.
    if (mounted && isDown(world.horseDownUntil)) {
        logLine(world, "The horse is down: wait until it is back");
        return;
    }
    switchState(world, world.mounted, mounted, "Mounted the horse", "Dismounted");
}

void setDeadEyeActive(World& world, bool active) {
    // Asks for an empty meter only when Dead Eye is really being switched on by a standing player.
    // For one who is down the test is passed over, so that switchState gives the message about
    // being down.
    if (active && !world.deadEyeActive && world.deadEye <= 0.0f && !isDown(world.playerDownUntil)) {
        logLine(world, "No Dead Eye: the meter is empty");
        return;
    }
    switchState(world, world.deadEyeActive, active, "Dead Eye on", "Dead Eye off");
}

void setInCover(World& world, bool inCover) {
    switchState(world, world.inCover, inCover, "Took cover", "Left cover");
}

void setSprinting(World& world, bool sprinting) {
    switchState(world, world.sprinting, sprinting, "Sprinting", "Stopped sprinting");
}

void logLine(World& world, const std::string& text, bool effect) {
    WorldLogLine line;
    line.frame = world.frame;
    line.effect = effect;
    line.text = text;
    // The newest line goes to the front, so the resize below drops the oldest ones.
    world.log.insert(world.log.begin(), std::move(line));
    // Counts every line ever written and does not fall when old ones are dropped, so a reader can
    // tell how many are new even when the log is full.
    ++world.logged;
    if (world.log.size() > kWorldLogLines) world.log.resize(kWorldLogLines);
}

const char* worldValueName(WorldValue value) {
    int index = static_cast<int>(value);
    // Count itself and anything outside the enum give an empty text, never null, so the result can
    // be joined to a string.
    return index >= 0 && index < static_cast<int>(WorldValue::Count) ? kWorldValueNames[index] : "";
}

bool placePlayerBesideVendor(World& world) {
    // Without a vendor the handle is 0, and the lookup is expected to find no ped.
    const WorldPed* vendor = findPed(world, findVendorPed(world));
    WorldPed* player = findPed(world, world.playerPed);
    if (!vendor || !player) return false;
    // Beside means offset along x by kBesideVendor, at the vendor's own y and height. When the
    // function returns false the player has not moved.
    player->x = vendor->x + kBesideVendor, player->y = vendor->y, player->z = vendor->z;
    return true;
}

std::string pageShown(const World& world) {
    // Stays empty when the last frame drew none of the titles, which means that no page is open.
    const char* page = "";
    for (const DrawItem& item : world.draws) {
        if (item.kind != DrawItem::Kind::Text) continue;
        // The whole list is walked without stopping at the first match, so a title drawn later in
        // the frame replaces an earlier one.
        for (const char* title : kPageTitles)
            if (markupSays(item.markup, title)) page = title;
    }
    return page;
}

// The hash by which the game knows models, weapons and controls, so names here can be compared
// with the numbers the plug-in passes.
uint32_t nameHash(const std::string& name) { return joaat(name.c_str()); }

}  // namespace sim
