// Card data: the catalogue of ability cards, the player's collection
// (owned tiers and loadout) and its save file "Cards.dat".
//
// A card is known everywhere by its CardId, its position in the catalogue:
//   0 the empty card, 1..6 Dead Eye, 7..14 Combat, 15..24 Recovery, 25..33 Defense.
#pragma once

#include <cstddef>
#include <cstdint>

// [SECTION] Types

using CardId = int32_t;    // 0..33; a loadout slot holds one, g_cardTier is indexed by one
using CardTier = int32_t;  // 0 not owned, 1..3 owned at tier I..III

enum class CardCategory : int32_t { None = 0, DeadEye = 1, Combat = 2, Recovery = 3, Defense = 4 };

// One card of the catalogue. Texts are constant strings that live as long as
// the program; a missing text is "" (never null).
struct AbilityCard {
    const char* name;
    const char* longText1;  // tier descriptions, one paragraph each
    const char* longText2;
    const char* longText3;
    const char* shortText1;  // the same, broken into short lines
    const char* shortText2;
    const char* shortText3;
    CardCategory category;
    const char* textureDictionary;
    const char* textureName;
};

// [SECTION] Constants

// Every card by name: its CardId, its position in the catalogue.
enum CardName : CardId {
    kEmptyCard = 0,
    // Dead Eye
    kMomentToRecuperate = 1,
    kFocusFire = 2,
    kPaintItBlack = 3,
    kSlowAndSteady = 4,
    kQuiteAnInspiration = 5,
    kSlipperyBastard = 6,
    // Combat
    kGunslingersChoice = 7,
    kHorseman = 8,
    kSharpshooter = 9,
    kNecessityBreeds = 10,
    kLandonsPatience = 11,
    kTheShortGame = 12,
    kHangman = 13,
    kWinningStreak = 14,
    // Recovery
    kIronLung = 15,
    kKickInTheButt = 16,
    kLiveForTheFight = 17,
    kRideLikeTheWind = 18,
    kComeBackStronger = 19,
    kPeakCondition = 20,
    kEyeForAnEye = 21,
    kGiftOfFocus = 22,
    kStrangeMedicine = 23,
    kColdBlooded = 24,
    // Defense
    kFoolMeOnce = 25,
    kFriendsForLife = 26,
    kStrengthInNumbers = 27,
    kHunkerDown = 28,
    kToFightAnotherDay = 29,
    kUnblinkingEye = 30,
    kTakeThePainAway = 31,
    kOfSinglePurpose = 32,
    kNeverWithoutOne = 33,
};

constexpr int kCardCount = kNeverWithoutOne + 1;  // the empty card and the 33 cards
constexpr int kCatalogueSize = 40;    // working catalogue: 34 cards, then 6 empty records
constexpr int kLoadoutSlots = 4;      // slot 0 Dead Eye, slots 1..3 passive
constexpr int kMaxTier = 3;

// Each category's cards stand together, in this order.
constexpr CardId kFirstDeadEyeCard = kMomentToRecuperate, kLastDeadEyeCard = kSlipperyBastard;
constexpr CardId kFirstCombatCard = kGunslingersChoice, kLastCombatCard = kWinningStreak;
constexpr CardId kFirstRecoveryCard = kIronLung, kLastRecoveryCard = kColdBlooded;
constexpr CardId kFirstDefenseCard = kFoolMeOnce, kLastDefenseCard = kNeverWithoutOne;
constexpr CardId kFirstPassiveCard = kFirstCombatCard, kLastPassiveCard = kLastDefenseCard;

// [SECTION] Catalogue

// The 34 constant records in CardId order.
extern const AbilityCard kCardCatalogue[kCardCount];

// Fills the working catalogue: entries 0..33 from kCardCatalogue, 34..39 empty.
void buildWorkingCatalogue(AbilityCard (&catalogue)[kCatalogueSize]);

// The card `id` of the working catalogue; the empty card for an id outside it.
// Every screen looks cards up through this, so a damaged value never reads
// outside the array.
const AbilityCard& cardAt(const AbilityCard* catalogue, CardId id);

// The long or short description of `card` at `tier` (1..3); "" for another tier.
const char* longTextForTier(const AbilityCard& card, CardTier tier);
const char* shortTextForTier(const AbilityCard& card, CardTier tier);

// [SECTION] Collection (persistent for the life of the script)

extern CardTier g_cardTier[kCatalogueSize];  // owned tier by CardId; all 0 at start
extern CardId g_loadout[kLoadoutSlots];      // equipped CardId per slot, 0 empty

// g_cardTier[id], or 0 for an id outside the array.
CardTier tierOf(CardId id);

// True when `slot` is one of the four loadout slots (0..3).
inline bool isLoadoutSlot(int32_t slot) { return slot >= 0 && slot < kLoadoutSlots; }

// True when card `id` is in any loadout slot.
bool isCardEquipped(CardId id);

// Whether the player equipped or removed a card in this run.
extern bool g_loadoutChangedThisRun;

// Puts card `id` in loadout `slot` (0 empties it), as the player chose on a
// menu page.
void setLoadoutSlot(int32_t slot, CardId id);

// Clears both arrays and the loadout's change (as at program start).
void resetCollection();

// [SECTION] Cards.dat

constexpr int kSaveValueCount = kCatalogueSize + kLoadoutSlots;  // values in "Cards.dat"
constexpr size_t kMaxSaveFileBytes = 4096;  // bytes of "Cards.dat" that loading reads
constexpr size_t kMaxSaveBytes = kSaveValueCount * 12;  // a save's text at most: "-2147483648" and its space, 44 times

// The save file, its temporary file and the names a copy of it is kept
// aside under (the first free one), in the folder of the game.
inline constexpr const char* kCardsDatName = "Cards.dat";
inline constexpr const char* kCardsDatTempName = "Cards.dat.tmp";
// The temporary file's names: the second where a file another program
// holds (or is deleting) is left at the first.
constexpr int kCardsDatTempNameCount = 2;
inline constexpr const char* kCardsDatTempNames[kCardsDatTempNameCount] = {kCardsDatTempName, "Cards.dat.tmp2"};
constexpr int kCardsDatKeptAsideNameCount = 9;
inline constexpr const char* kCardsDatKeptAsideNames[kCardsDatKeptAsideNameCount] = {
    "Cards.dat.bad",  "Cards.dat.bad2", "Cards.dat.bad3", "Cards.dat.bad4", "Cards.dat.bad5",
    "Cards.dat.bad6", "Cards.dat.bad7", "Cards.dat.bad8", "Cards.dat.bad9",
};

// What the run found in "Cards.dat" when it read it.
enum class SaveFileFound {
    CleanOrNone,  // no file, or one that loaded with nothing dropped or changed
    Damaged,      // a file that loaded with something dropped or changed: kept aside before any save
    Unreadable,   // a file that exists but could not be opened or read: read again later, never touched before
};

// Why the collection is not being saved; None while saving works. The menu
// pages show a line for every other value.
enum class SaveProblem : int32_t {
    None,
    FileHeld,            // another program has "Cards.dat" open (or is deleting it)
    TempFileHeld,        // other programs have "Cards.dat.tmp" and "Cards.dat.tmp2" open
    FileReadOnly,        // "Cards.dat" is marked read-only
    TempFileMarked,      // a leftover "Cards.dat.tmp" is marked read-only, hidden or system, for good
    FolderNotWritable,   // the game's folder refuses new files or changes of name
    DiskFull,            // no space left on the game's drive
    FolderAtSaveFile,    // a folder named "Cards.dat" is in the way
    FolderAtTempFile,    // a folder named "Cards.dat.tmp" is in the way
    FileNotRead,         // "Cards.dat" exists but could not be read, for another reason
    FileNotWritten,      // the system refused the save for another reason
    NoNameToKeepAside,   // a copy must be kept aside, but "Cards.dat.bad" to "Cards.dat.bad9" are all taken
    Count
};

// Why a copy of "Cards.dat" was kept aside in this run.
enum class KeptAsideReason {
    None,            // nothing was kept aside
    Damaged,         // it could not be read cleanly
    ChangedOutside,  // another program (or the player) put it there while the game ran
    FoundWithoutSave,  // none in this run: start-up found copies kept aside, and no "Cards.dat"
    HigherTierKeptAside,  // none in this run: start-up found a copy kept aside with a card at a higher tier
    Count
};

// The values of a collection in file order: g_cardTier[0..39], then g_loadout[0..3].
struct CardValues {
    int32_t at[kSaveValueCount] = {};
};

// The save file's state; a local of the script, alive as long as it runs.
struct AutosaveState {
    int32_t nextSaveTime = 0;  // game ms; the autosave is due once the game timer passes it
    SaveFileFound found = SaveFileFound::CleanOrNone;  // Unreadable until the file has been read
    SaveProblem problem = SaveProblem::None;           // why the last attempt failed; None after a success
    // After a failed attempt (or read): the wait before the next one (0 while
    // saving works), when it ends, and the collection that attempt tried to
    // save (a change of it lets the next due autosave try at once).
    int32_t retryWaitMs = 0;
    int32_t retryTime = 0;  // game ms
    CardValues attempted;
    // A save that failed with a cause that may pass (a program holding the
    // file) is tried again until this game time.
    bool patient = false;
    int32_t patienceEnd = 0;
    int32_t patienceNextTime = 0;  // game ms; within the patience, the next attempt once the timer passes it
    // A failed save of a change is told outside the menu too, until this
    // game time (lineOutsideMenu, set by every autosave step while it lasts),
    // and with the weapon-wheel overlay while the change is not saved
    // (changeNotSaved: saving fails, and the collection is not what the run
    // last read or saved).
    int32_t lineUntil = 0;
    bool lineOutsideMenu = false;
    bool changeNotSaved = false;
    // What this run last read from "Cards.dat" or wrote to it, and the
    // collection that holds; knownSize -1 while it knows no such bytes (none
    // read yet, or a damaged file). Only these bytes, or a clean file of the
    // collection, are ever replaced; anything else is kept aside first.
    // A damaged file is known too (knownDamaged): it stays as it is while
    // the collection is knownValues, as the run took it in, and is kept
    // aside before it is replaced. knownValues stays the collection as last
    // read or saved while no bytes are known.
    int32_t knownSize = -1;
    char knownBytes[kMaxSaveFileBytes + 1] = {};  // as read: one byte more tells a file cut short
    CardValues knownValues;
    bool knownDamaged = false;
    // What "Cards.dat.tmp" holds, durably, from an attempt whose replace
    // failed (scratchSize -1: nothing to reuse): a later attempt of the same
    // bytes does not write or flush them again.
    int32_t scratchSize = -1;
    char scratchBytes[kMaxSaveBytes] = {};
    const char* scratchName = kCardsDatTempName;  // one of kCardsDatTempNames
    // The copy kept aside last in this run, shown by the menu pages (or the
    // newest one start-up found without a "Cards.dat"), and the start of its
    // bytes (keptSize -1 while none was kept in this run): "Cards.dat"
    // holding them may be replaced, a copy of it exists.
    KeptAsideReason keptAsideReason = KeptAsideReason::None;
    const char* keptAs = nullptr;  // one of kCardsDatKeptAsideNames
    int32_t keptSize = -1;
    char keptBytes[kMaxSaveFileBytes + 1] = {};
};

// The start-up load: finishes a replace cut off before "Cards.dat" got its
// new name, then reads "Cards.dat" into the two arrays. Values after the
// first unreadable one stay 0; a tier or slot that no page could have
// written becomes 0. Records in `autosave` what it found (with no
// "Cards.dat", the newest copy kept aside by an earlier run, if any).
void loadCards(AutosaveState& autosave);

// The text a save writes for the two arrays as they are; returns its length.
size_t formatCards(char (&text)[kMaxSaveBytes]);

// Makes "Cards.dat" hold the two arrays, unless it already holds exactly
// their text: a file this run did not read is first joined with them (each
// card at the higher tier; its loadout unless the player changed the
// loadout); a damaged one stays while the arrays are as the run took it in;
// no file is made for an empty collection. The bytes there are replaced
// (durably, through a temporary file) only when they are what this run last
// read or wrote, a copy it kept aside, or a clean file of the collection;
// anything else is first copied aside, and checked again right before the
// replace. On any failure the previous file stays; the result says why
// (None on success).
SaveProblem saveCards(AutosaveState& autosave);

// The autosave step of the frame: once the due time has passed, saves. A
// failure that may pass is tried again every 250 ms for about a second
// before it is shown; then failed attempts back off (2, 4, 8, 16, then
// 32 s). A file that could not be read at start-up is read again on the same
// schedule and never saved over before it has been read.
void autosaveCards(AutosaveState& autosave);
