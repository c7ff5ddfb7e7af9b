// "Cards.dat": the player's collection on disk, read once at start-up and
// kept up to date by the autosave about once per second of game time.
//
// The file is text: 44 decimal integers, each followed by one space, with no
// header and no line break: g_cardTier[0..39], then g_loadout[0..3]. A file
// written from the defaults is 44 times "0 ". The name is relative and
// resolves against the current directory.
//
// What keeps a collection safe:
//   - The "Cards.dat" found at start-up is never replaced before this run has
//     read it cleanly or kept it aside. A file that loads with anything
//     dropped or changed is renamed, its bytes kept exactly, to the first
//     free name of "Cards.dat.bad", "Cards.dat.bad2" ... "Cards.dat.bad9"
//     before the first save. The rename never replaces anything, so a file
//     kept aside by an earlier run stays. While the rename fails (another
//     program holds the file, all nine names are taken), nothing is saved.
//   - A "Cards.dat" that exists but could not be opened or read at start-up
//     (held by another program, access refused) is not damaged: this run
//     never renames, replaces or writes it, and saves nothing.
//   - Only "no such file" means a file is gone; any other failure to look at
//     it means it is still there, still to keep.
//   - Saving never destroys the collection: the whole content goes into
//     "Cards.dat.tmp", which reaches the disk before it replaces "Cards.dat"
//     in one step (on FAT32 and exFAT, see replaceFile). Any failure leaves "Cards.dat" as it was and removes the
//     temporary file. The temporary file is never read.
//
// A due autosave writes only when "Cards.dat" does not already hold exactly
// the collection's text, so an idle game does not touch the disk. While the
// collection is not being saved, the autosave says why (SaveProblem, shown by
// the menu pages) and backs off: after a failed attempt the next waits 2 s of
// game time, then 4, 8, 16 and at most 32 s, unless the collection changes,
// which lets the next due autosave try at once. A success ends the wait.
//
// Loading skips a leading UTF-8 byte-order mark, reads the values in order
// and stops at the first one that cannot be read (end of file, a character
// that cannot begin an integer, a number beyond the 32-bit range); values
// before it stand, the rest stay as they were (0 at start-up). It then mends
// what no page could have written: a tier outside 0..3, a tier of the empty
// card or of entries 34..39, a slot holding a card of the wrong kind, a
// passive card in two passive slots. Only the first kMaxSaveFileBytes of a
// file are read, so any file loads in bounded time and memory.
#include <charconv>
#include <cstddef>
#include <cstring>
#include <system_error>

#include "cards/cards.h"
#include "cards/save_file_names.h"
#include "host/natives.h"
#include "host/platform.h"

// [SECTION] Constants

// The file names: cards/save_file_names.h.
constexpr int32_t kAutosavePeriodMs = 1000;   // game time from one due autosave to the next
constexpr int32_t kFirstRetryWaitMs = 2000;   // game time from a first failed attempt to the next attempt
constexpr int32_t kLongestRetryWaitMs = 32000;  // the wait doubles after each failed attempt, up to this
constexpr size_t kMaxValueChars = 11;  // "-2147483648"
constexpr size_t kMaxSaveBytes = kSaveValueCount * (kMaxValueChars + 1);  // with the spaces
constexpr size_t kMaxSaveFileBytes = 4096;  // bytes of "Cards.dat" that loading reads
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";  // UTF-8, as some editors put it first
constexpr size_t kByteOrderMarkSize = sizeof kByteOrderMark - 1;
static_assert(kSaveValueCount == 44, "Cards.dat holds 40 tiers and 4 slots");
static_assert(kMaxSaveBytes < kMaxSaveFileBytes, "a save always loads whole");

// [SECTION] Values in file order

// The value at `position` (0..43) of the file: a tier, then the slots.
static int32_t& valueAt(int position) {
    return position < kCatalogueSize ? g_cardTier[position] : g_loadout[position - kCatalogueSize];
}

static bool isDeadEyeCard(CardId id) { return id >= kFirstDeadEyeCard && id <= kLastDeadEyeCard; }
static bool isPassiveCard(CardId id) { return id >= kFirstPassiveCard && id <= kLastPassiveCard; }

// [SECTION] Saving

// The file's text for the collection as it is; returns its length.
static size_t formatCards(char (&text)[kMaxSaveBytes]) {
    char* out = text;
    char* const end = text + kMaxSaveBytes;
    for (int position = 0; position < kSaveValueCount; ++position) {
        out = std::to_chars(out, end, valueAt(position)).ptr;  // always fits
        *out++ = ' ';
    }
    return static_cast<size_t>(out - text);
}

// True when "Cards.dat" holds exactly `text`: one byte more than the text is
// read, so a longer file never compares equal.
static bool saveFileHolds(const char* text, size_t size) {
    char found[kMaxSaveBytes + 1];
    size_t foundSize = 0;
    return readFileStart(kSaveFileName, found, sizeof found, foundSize) == FileRead::Read && foundSize == size &&
           std::memcmp(found, text, size) == 0;
}

SaveProblem saveCards() {
    char text[kMaxSaveBytes];
    const size_t size = formatCards(text);
    if (saveFileHolds(text, size)) return SaveProblem::None;  // nothing to write

    // A temporary file that could not be written leaves nothing behind.
    if (!writeFileDurably(kSaveTempFileName, text, size)) return SaveProblem::FolderNotWritable;
    if (replaceFile(kSaveTempFileName, kSaveFileName)) return SaveProblem::None;
    removeFile(kSaveTempFileName);
    return SaveProblem::FileInUseOrReadOnly;
}

// Renames the "Cards.dat" found at start-up to the first free name of
// kDamagedSaveFileNames. None once nothing of it is left to protect: renamed,
// or gone (not found).
static SaveProblem keepDamagedSaveAside() {
    bool allNamesTaken = true;
    for (const char* name : kDamagedSaveFileNames) {
        const FileRename renamed = renameWithoutReplacing(kSaveFileName, name);
        if (renamed == FileRename::Done) return SaveProblem::None;
        if (renamed == FileRename::Failed) {
            allNamesTaken = false;
            break;
        }
    }
    if (fileIsMissing(kSaveFileName)) return SaveProblem::None;
    return allNamesTaken ? SaveProblem::NoNameToKeepAside : SaveProblem::FileInUseOrReadOnly;
}

// [SECTION] Loading

static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
static bool isDigit(char c) { return c >= '0' && c <= '9'; }

static void skipSpace(const char*& at, const char* end) {
    while (at < end && isSpace(*at)) ++at;
}

// Reads the next value of `text` at `at`: white space, then an optionally
// signed decimal integer. False when none can be read there: the end of the
// text, a character that cannot begin an integer, a number beyond the 32-bit
// range, or digits running into the end of a text that was cut short.
static bool readValue(const char*& at, const char* end, bool cutShort, int32_t& value) {
    skipSpace(at, end);
    const char* digits = at;
    if (digits < end && *digits == '+' && digits + 1 < end && isDigit(digits[1])) ++digits;
    int32_t read = 0;
    const std::from_chars_result result = std::from_chars(digits, end, read);
    if (result.ec != std::errc() || (cutShort && result.ptr == end)) return false;
    at = result.ptr;
    value = read;
    return true;
}

// Sets to 0 every tier and slot that no page could have written. Returns
// whether it changed anything.
static bool mendCollection() {
    bool mended = false;
    auto reset = [&mended](int32_t& value) {
        mended = mended || value != 0;
        value = 0;
    };
    for (CardId id = 0; id < kCatalogueSize; ++id) {
        const bool isCard = id >= kFirstDeadEyeCard && id <= kLastPassiveCard;
        if (!isCard || g_cardTier[id] < 0 || g_cardTier[id] > kMaxTier) reset(g_cardTier[id]);
    }
    if (!isDeadEyeCard(g_loadout[0])) reset(g_loadout[0]);
    for (int slot = 1; slot < kLoadoutSlots; ++slot) {
        bool heldBefore = false;  // by an earlier passive slot
        for (int earlier = 1; earlier < slot; ++earlier) heldBefore = heldBefore || g_loadout[earlier] == g_loadout[slot];
        if (!isPassiveCard(g_loadout[slot]) || heldBefore) reset(g_loadout[slot]);
    }
    return mended;
}

// Reads the values of `text` into the collection. True when the text loaded
// cleanly: every value read as it stands, no unreadable value, and nothing
// beyond the values read. A text that simply ends early is clean.
static bool readCards(const char* text, size_t size, bool cutShort) {
    const char* at = text;
    const char* const end = text + size;
    if (size >= kByteOrderMarkSize && std::memcmp(text, kByteOrderMark, kByteOrderMarkSize) == 0)
        at += kByteOrderMarkSize;
    for (int position = 0; position < kSaveValueCount; ++position) {
        int32_t value = 0;
        if (!readValue(at, end, cutShort, value)) break;
        valueAt(position) = value;
    }
    // Whatever is left past white space was not read: an unreadable value,
    // more than 44 values, or the part of the file past the read limit.
    skipSpace(at, end);
    return at == end && !cutShort;
}

SaveFileFound loadCards() {
    // One byte more than is read, to know whether the file was cut short.
    char text[kMaxSaveFileBytes + 1];
    size_t size = 0;
    const FileRead read = readFileStart(kSaveFileName, text, sizeof text, size);
    if (read == FileRead::Unreadable) return SaveFileFound::Unreadable;
    bool clean = true;
    if (read == FileRead::Read) {
        const bool cutShort = size > kMaxSaveFileBytes;
        clean = readCards(text, cutShort ? kMaxSaveFileBytes : size, cutShort);
    }
    // Mended in any case, so that no damaged value reaches the pages.
    clean = !mendCollection() && clean;
    return clean ? SaveFileFound::CleanOrNone : SaveFileFound::Damaged;
}

// [SECTION] Autosave

// `time` plus `ms`, without signed overflow: at the top of the timer's range
// a due time wraps round with the timer.
static int32_t addMs(int32_t time, int32_t ms) {
    return static_cast<int32_t>(static_cast<uint32_t>(time) + static_cast<uint32_t>(ms));
}

// A due time more than `periodMs` ahead of the timer was set before the timer
// went back: it is re-armed from the timer.
static void rearmIfTimerWentBack(int32_t& dueTime, int32_t now, int32_t periodMs) {
    if (int64_t{dueTime} - int64_t{now} > periodMs) dueTime = addMs(now, periodMs);
}

static bool collectionDiffersFrom(const int32_t (&values)[kSaveValueCount]) {
    for (int position = 0; position < kSaveValueCount; ++position)
        if (valueAt(position) != values[position]) return true;
    return false;
}

// Keeps a damaged file aside first, then saves; None when both went well.
static SaveProblem attemptSave(AutosaveState& autosave) {
    if (autosave.found == SaveFileFound::Damaged) {
        const SaveProblem keptAside = keepDamagedSaveAside();
        if (keptAside != SaveProblem::None) return keptAside;
        autosave.found = SaveFileFound::CleanOrNone;
    }
    return saveCards();
}

// After a failure, the next attempt waits for its back-off unless the
// collection changed since the attempt that failed.
static bool attemptIsDue(const AutosaveState& autosave, int32_t now) {
    return autosave.retryWaitMs == 0 || autosave.retryTime < now || collectionDiffersFrom(autosave.attemptedValues);
}

// Records how an attempt went; `now` is the timer read after it.
static void recordAttempt(AutosaveState& autosave, SaveProblem problem, int32_t now) {
    autosave.problem = problem;
    if (problem == SaveProblem::None) {
        autosave.retryWaitMs = 0;
        return;
    }
    autosave.retryWaitMs = autosave.retryWaitMs == 0 ? kFirstRetryWaitMs
                           : autosave.retryWaitMs >= kLongestRetryWaitMs / 2 ? kLongestRetryWaitMs
                                                                            : autosave.retryWaitMs * 2;
    autosave.retryTime = addMs(now, autosave.retryWaitMs);
    for (int position = 0; position < kSaveValueCount; ++position) autosave.attemptedValues[position] = valueAt(position);
}

void autosaveCards(AutosaveState& autosave) {
    const int32_t now = getGameTimer();
    rearmIfTimerWentBack(autosave.nextSaveTime, now, kAutosavePeriodMs);
    if (autosave.retryWaitMs != 0) rearmIfTimerWentBack(autosave.retryTime, now, autosave.retryWaitMs);
    if (!(autosave.nextSaveTime < now)) return;

    // The file found unreadable is never written over in this run.
    if (autosave.found == SaveFileFound::Unreadable) autosave.problem = SaveProblem::FileNotRead;
    const bool attempt = autosave.found != SaveFileFound::Unreadable && attemptIsDue(autosave, now);
    const SaveProblem problem = attempt ? attemptSave(autosave) : SaveProblem::None;
    // Re-armed from a fresh read of the timer.
    const int32_t after = getGameTimer();
    if (attempt) recordAttempt(autosave, problem, after);
    autosave.nextSaveTime = addMs(after, kAutosavePeriodMs);
}
