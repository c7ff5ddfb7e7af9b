// The simulated game world behind the substitute host: a small, honest model
// of the game state that the plug-in's natives read and change, so that the
// plug-in can be played without the game (scenarios, the demo, the Windows
// runner).
//
//   sim::Host host;
//   sim::World world;
//   sim::attachWorld(world, host);   // answers every native the plug-in calls
//   world.money = 60000;
//   host.runFrames(5);               // the timer advances frameStepMs per frame
//   if (!world.errors.empty()) ...   // e.g. "unknown native 0x1234..."
//
// What the model keeps:
//   - the player's ped, position (moved by the scenario), horse and mounted
//     state, health, stamina, Dead Eye, group size, cover, sprint, weapons;
//   - the game timer, advancing frameStepMs at the start of every frame but
//     the first;
//   - money in cents (taking more than the player has leaves 0);
//   - texture dictionaries and models, which load a few frames after their
//     first request and never before;
//   - prompts as real objects: created, bound to a control, labelled, given a
//     completion mode, registered, enabled and shown (the plug-in resets them
//     every frame), joined to groups;
//   - controls pressed for one frame, the weapon wheel held open, targeting;
//   - peds, prop sets and blips with handles;
//   - hits that set the player's damage record until it is cleared and take
//     health as the taken multiplier says; hits the player lands on an
//     opponent, as the dealt multiplier says; hits on the horse; falling at
//     0 health and standing up again (see the Events section);
//   - the Dead Eye meter draining while Dead Eye is on, at the duration cost
//     per second the plug-in set, or kDefaultDeadEyeDrainPerSecond while none
//     is set (a cost of 0 clears it, as the game's own scripts do); Dead Eye
//     ends when the meter is empty and cannot start on an empty meter; while
//     it is off the meter refills, kDeadEyeRefillPerSecond, up to full;
//   - a log of the events and of each change the plug-in made to a value;
//   - sinks that keep what the plug-in set: the two damage multipliers, ped
//     scenarios, sounds, and the sprites and texts drawn in the frame.
//     Switches, other per-player values (the Eagle Eye drain modifier: the
//     world has no Eagle Eye), the Dead Eye mode and HUD calls are answered
//     and not kept.
//
// The game's side of every call is the game's public native record
// (native_record.h): the world knows the natives by its hashes, not by the
// plug-in's list, and reads each argument and answers each result as the
// record types it. A whole number reads its low 32 bits and a BOOL result is
// answered 0 or 1; a float is its low 32 bits as a float, where a pattern too
// small for a normal float (a whole number passed in a float's place: 12
// reads as about 1e-44) counts as 0, as it does in the game.
//
// Prompt completion. A prompt reports completion only in a frame in which it
// is enabled when polled, and only to the completion call of its own mode.
// The scenario completes a prompt in two ways:
//   - by its label ("complete Back"): the player uses the prompt bar, so the
//     prompt must also be shown;
//   - by pressing its control ("press INPUT_GAME_MENU_TAB_RIGHT"): prompts on
//     that control complete while enabled, shown or not (the passive list
//     switches tabs with prompts it enables without showing them).
// A test may also complete a prompt by its handle (two prompts may share a
// label), as by its label.
//
// A native the model does not know, or a known one called with the wrong
// number of arguments, is an error that names it (world.errors); the answer is
// then 0. Nothing here throws: answers run on the script's fiber.
//
// Index:
//   [SECTION] Constants
//   [SECTION] Types
//   [SECTION] The world
//   [SECTION] Functions
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace sim {

class Host;

// [SECTION] Constants

constexpr int32_t kWorldStartTimeMs = 1000;  // game timer in the first frame
constexpr int32_t kDefaultFrameStepMs = 33;  // game time added per frame
constexpr int kDefaultModelLoadFrames = 3;   // frames from a model's first request to loaded
constexpr int kDefaultDictLoadFrames = 2;    // frames from a dictionary's first request to loaded
constexpr float kPlayerMaxHealth = 100.0f;   // health reading of a healthy player
constexpr float kMaxStamina = 100.0f;        // stamina reading when rested
constexpr float kMaxDeadEye = 100.0f;        // a full Dead Eye meter
// Dead Eye drained per second while it is on and no duration cost is set:
// a full meter lasts 5 s. The game's own rate is not public; this one is the
// world's choice, above every tier of "The Unblinking Eye" (12, 10, 8).
constexpr float kDefaultDeadEyeDrainPerSecond = 20.0f;
// Dead Eye refilled per second while it is off (and the player stands): the
// game refills the meter from its core over time. Its own rate is not
// public either; this one is the world's: an empty meter is full in 20 s,
// so Dead Eye can be used again and again in one sitting.
constexpr float kDeadEyeRefillPerSecond = 5.0f;
constexpr float kHorseMaxHealth = 100.0f;
constexpr int32_t kDefaultHitDamage = 10;    // base damage of a hit on the player, before the taken multiplier
constexpr int32_t kDefaultLandedDamage = 20; // base damage of a hit the player lands, before the dealt multiplier
constexpr int32_t kDefaultHorseHitDamage = 20;  // health a hit on the horse takes
constexpr float kOpponentMaxHealth = 100.0f; // health of the opponent the player fights
constexpr int32_t kDownTimeMs = 3000;        // game ms a fallen player, horse or opponent stays down
constexpr size_t kWorldLogLines = 20;        // lines the log of what happened keeps
constexpr float kBesideVendor = 1.5f;        // units between the vendor and a player standing beside her

// The vendor's model, whose peds "target vendor" looks for.
constexpr const char* kVendorModelName = "CS_MP_TRAVELLINGSALESWOMAN";

// [SECTION] Types

// The values of the world that the plug-in changes, as the log names them.
enum class WorldValue : int32_t {
    Health, Stamina, DeadEye, HorseHealth, HorseStamina, DealtMultiplier, TakenMultiplier, DeadEyeDrain, Count
};

// One line of the log: what happened, in the frame it happened before or in.
struct WorldLogLine {
    int frame = 0;
    bool effect = false;  // a change the plug-in made (else an event of the world)
    std::string text;     // UTF-8
};

enum class PromptMode : int32_t { None = 0, A = 1, B = 2 };

struct WorldPrompt {
    int32_t handle = 0;
    uint32_t control = 0;  // hash of the control that operates it
    std::string label;
    PromptMode mode = PromptMode::None;
    bool registered = false;
    bool enabled = false;  // as last set (the plug-in resets it every frame)
    bool visible = false;
    int32_t group = 0;  // prompt group it was joined to, 0 none
};

struct WorldPed {
    int32_t handle = 0;
    uint32_t model = 0;
    float x = 0, y = 0, z = 0, heading = 0;
    float health = kPlayerMaxHealth;
    float stamina = kMaxStamina;
    int32_t promptGroup = 0;        // the group its prompts are shown in
    uint32_t relationshipGroup = 0;
    uint32_t scenario = 0;          // scenario it plays, 0 none
    std::map<std::string, int32_t> settings;  // other values set on it ("config flag 26" = 1, ...)
};

struct WorldPropSet {
    int32_t handle = 0;
    uint32_t hash = 0;
    float x = 0, y = 0, z = 0, heading = 0;
    bool exists = true;
};

struct WorldBlip {
    int32_t handle = 0;
    uint32_t style = 0;
    float x = 0, y = 0, z = 0;
    uint32_t sprite = 0;
    std::string name;
};

// A texture dictionary or a model: loading starts with the first request.
struct WorldAsset {
    int requestedFrame = -1;  // frame of the first request, -1 never requested
};

// One sprite or text drawn in the frame, in the order of the calls.
struct DrawItem {
    enum class Kind { Sprite, Text } kind = Kind::Sprite;
    std::string dictionary, texture;  // sprites
    std::string markup;               // texts, as the plug-in passed them (placeText reads them)
    float x = 0, y = 0;               // sprites: centre; texts: the point they were drawn at (fractions)
    float width = 0, height = 0;      // sprites
    float rotation = 0;               // sprites
    float scaleX = 0, scaleY = 0;     // texts
    int32_t red = 255, green = 255, blue = 255, alpha = 255;
};

// A held weapon, by name (hashed like every name of the game).
struct WorldWeapon {
    std::string name;  // "" unarmed
    uint32_t hash = 0;
};

// [SECTION] The world

struct World {
    // Settings (a scenario may change them before the first frame).
    int32_t frameStepMs = kDefaultFrameStepMs;
    int modelLoadFrames = kDefaultModelLoadFrames;
    int dictLoadFrames = kDefaultDictLoadFrames;  // either: negative when loaded before any request

    // Clock: the frame in progress (-1 before the first) and the game timer.
    int frame = -1;
    int32_t gameTime = kWorldStartTimeMs;

    // Player, horse and surroundings, persistent until the scenario changes them.
    int32_t playerPed = 0;
    int32_t playerHorse = 0;
    int32_t playerGroup = 0;
    bool mounted = false;
    bool deadEyeActive = false;
    float deadEye = 50.0f;           // Dead Eye meter, 0..kMaxDeadEye
    int32_t money = 0;               // cents, never below 0
    int32_t groupMembers = 0;        // members of the player's group
    bool inCover = false;
    bool sprinting = false;          // first movement test
    bool running = false;            // second movement test
    bool pedCondition = false;       // the ped condition of "Live For The Fight" (acts while false)
    bool playerCondition = false;    // the player condition of "Of Single Purpose"'s combat block
    bool pedTest = false;            // the ped test of "Of Single Purpose"'s defense block
    WorldWeapon weaponInHand;
    WorldWeapon weaponSlots[2];
    int32_t targetPed = 0;           // the ped the player targets, 0 none
    bool wheelOpen = false;          // the weapon wheel is held open
    bool padGlyphs = false;          // the player last used a gamepad: prompts show its buttons
    bool damageRecord = false;       // hit since the record was last cleared
    int32_t damageDetail = 0;        // what the damage query writes while hit
    // The opponent the player fights ("land a hit"): not a ped the plug-in
    // sees, only its health and when it is down.
    float opponentHealth = kOpponentMaxHealth;
    // Game time until which the player, the horse or the opponent lies
    // fallen (health 0), 0 while up. They come back with full health.
    int32_t playerDownUntil = 0;
    int32_t horseDownUntil = 0;
    int32_t opponentDownUntil = 0;

    // Input for the next frame, set by the scenario between frames.
    std::set<uint32_t> nextPressed;         // controls pressed in the next frame
    std::vector<std::string> nextCompletions;  // prompt labels completed in the next frame
    std::set<int32_t> nextCompletedPrompts;    // prompt handles completed in the next frame (as by label)
    bool nextShooting = false;

    // Input of the frame in progress (moved from the next-frame input).
    std::set<uint32_t> pressed;
    std::vector<std::string> completions;
    std::set<int32_t> completedPrompts;
    std::set<std::string> completionsTaken;  // labels that a poll reported completed
    bool shooting = false;

    // Filled during the frame, cleared at its start.
    std::vector<DrawItem> draws;
    std::vector<std::string> sounds;      // sound names
    std::set<uint32_t> disabledControls;
    int32_t textColor[4] = {255, 255, 255, 255};  // text settings of the next text drawn
    float textScale[2] = {1.0f, 1.0f};

    // Entities, by handle.
    std::map<int32_t, WorldPed> peds;
    std::map<int32_t, WorldPrompt> prompts;
    std::map<int32_t, WorldPropSet> propSets;
    std::map<int32_t, WorldBlip> blips;
    std::map<std::string, WorldAsset> dictionaries;
    std::map<uint32_t, WorldAsset> models;
    std::set<uint32_t> propSetsRequested;
    std::set<int32_t> sessionHandles;  // menu session handles held
    int32_t nextHandle = 1000;

    // Sinks: what the plug-in set last, kept until it sets it again.
    float takenMultiplier = 1.0f;
    float dealtMultiplier = 1.0f;
    int takenAppliedFrame = -1;  // frame of the last call, -1 never
    int dealtAppliedFrame = -1;
    float deadEyeDurationCost = 0.0f;    // Dead Eye per second while on, as set; 0 none (the default drains)

    // Faults a test may give the game, none by default.
    bool promptsCompleteWhileDisabled = false;  // a prompt reports completion while disabled too
    bool wheelScreenWithoutControl = false;     // the wheel's screen is reported while its control is not held

    // What just happened, newest first, at most kWorldLogLines: the events
    // and every change the plug-in made to a value. `effectCauses` names the
    // card behind a change of each value ("Card effect" when empty); the
    // page sets it from the loadout.
    std::vector<WorldLogLine> log;
    int64_t logged = 0;  // lines ever logged: a change of it is a new line
    std::string effectCauses[static_cast<int>(WorldValue::Count)];
    float loggedDealt = 1.0f, loggedTaken = 1.0f;  // multipliers as last logged

    // Problems found, with their frame. Errors fail a scenario; notes are shown.
    std::vector<std::string> errors;
    std::vector<std::string> notes;
};

// [SECTION] Functions

// Creates the player, the horse and the group, installs an answer for every
// native the plug-in calls, the error for any other, and the frame hook.
void attachWorld(World& world, Host& host);

// Starts frame `frame`: advances the timer (not before the first frame),
// moves the next-frame input in and clears what the frame fills. The frame
// hook calls it; tests that call natives directly may call it themselves.
void beginWorldFrame(World& world, int frame);

WorldPed* findPed(World& world, int32_t handle);
const WorldPed* findPed(const World& world, int32_t handle);
// The most recently created ped of the vendor's model, 0 when there is none.
int32_t findVendorPed(const World& world);

// [SECTION] Events: what the player's world does between two frames

// Every event is logged. A fallen player (health 0) drops off the horse and
// out of Dead Eye, takes no hits and no healing, and stands up kDownTimeMs
// later with full health; the horse likewise (the player is thrown off); a
// fallen opponent is replaced by a fresh one after the same time.

// A hit on the player: the damage record that the plug-in reads, and the
// health it takes: `damage` times the damage-taken multiplier the plug-in set.
void hitPlayer(World& world, int32_t damage);
// A hit the player lands on the opponent: the player shoots in the next
// frame, and the opponent loses `damage` times the damage-dealt multiplier.
void landHit(World& world, int32_t damage);
// A hit on the player's horse: its health drops by `damage`.
void hitHorse(World& world, int32_t damage);
// The player's states that the events switch.
void setMounted(World& world, bool mounted);
void setDeadEyeActive(World& world, bool active);
void setInCover(World& world, bool inCover);
void setSprinting(World& world, bool sprinting);
// Adds a line to the log (newest first, at most kWorldLogLines).
void logLine(World& world, const std::string& text, bool effect = false);
// The value's name in the log ("health", "Dead Eye", ...).
const char* worldValueName(WorldValue value);
// The value as the world holds it now (a ped's, 0 while there is no such ped).
float worldValue(const World& world, WorldValue value);
// Dead Eye drained per second while it is on: the duration cost the plug-in
// set, or kDefaultDeadEyeDrainPerSecond while none is set.
float deadEyeDrainPerSecond(const World& world);
// Places the player kBesideVendor east of the vendor; false while she does
// not exist yet (her model loads during the first frames).
bool placePlayerBesideVendor(World& world);

// The title of the menu page drawn last in this frame ("ABILITY LOADOUT",
// "CARD TIERS", "RECOVERY ABILITIES", ...), "" when no page was drawn.
std::string pageShown(const World& world);
// The titles of the two menu pages that are no list (the lists draw their tab's title).
constexpr const char* kLoadoutPageTitle = "ABILITY LOADOUT";
constexpr const char* kCardTiersPageTitle = "CARD TIERS";

// The hash the game gives a name (the host's hash of the lower-cased name).
uint32_t nameHash(const std::string& name);

}  // namespace sim
