// "Cards.dat": the player's collection on disk, read once at start-up and
// kept up to date by the autosave about once per second of game time.
//
// The file is text: 44 decimal integers, each followed by one space, with no
// header and no line break: g_cardTier[0..39], then g_loadout[0..3]. A file
// written from the defaults is 44 times "0 ". The name is relative and
// resolves against the current directory.
//
// The one rule that keeps a collection safe: the "Cards.dat" found at
// start-up is never replaced before this run has read it cleanly or kept it
// aside as "Cards.dat.bad". A file that loads with anything dropped or
// changed, or that exists but cannot be read, is renamed to "Cards.dat.bad"
// (its bytes kept exactly) before the first save; while the rename fails
// (another program holds the file), nothing is saved and each due autosave
// tries it again.
//
// Saving never destroys the collection: the whole content goes into
// "Cards.dat.tmp", which reaches the disk before it replaces "Cards.dat" in
// one step. Any failure leaves "Cards.dat" as it was, removes the temporary
// file, reports nothing and is retried by the next due autosave. The
// temporary file is never read. A due autosave writes only when "Cards.dat"
// does not already hold exactly the collection's text, so an idle game does
// not touch the disk.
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
#include "host/natives.h"
#include "host/platform.h"

// [SECTION] Constants

constexpr const char* kSaveFileName = "Cards.dat";
constexpr const char* kSaveTempFileName = "Cards.dat.tmp";
constexpr const char* kDamagedSaveFileName = "Cards.dat.bad";  // a damaged "Cards.dat", kept as it was found
constexpr int32_t kAutosavePeriodMs = 1000;  // game time from one save to the next
constexpr int kSaveValueCount = kCatalogueSize + kLoadoutSlots;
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

void saveCards() {
    char text[kMaxSaveBytes];
    const size_t size = formatCards(text);
    if (saveFileHolds(text, size)) return;  // nothing to write

    // A temporary file that could not be written leaves nothing behind.
    if (!writeFileDurably(kSaveTempFileName, text, size)) return;
    if (!replaceFile(kSaveTempFileName, kSaveFileName)) removeFile(kSaveTempFileName);
}

// Renames the "Cards.dat" found at start-up to "Cards.dat.bad", replacing an
// older one. True once nothing of it is left to protect: renamed, or gone.
static bool keepDamagedSaveAside() {
    return replaceFile(kSaveFileName, kDamagedSaveFileName) || !fileExists(kSaveFileName);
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
    bool clean = read != FileRead::Unreadable;
    if (read == FileRead::Read) {
        const bool cutShort = size > kMaxSaveFileBytes;
        clean = readCards(text, cutShort ? kMaxSaveFileBytes : size, cutShort);
    }
    // Mended in any case, so that no damaged value reaches the pages.
    clean = !mendCollection() && clean;
    return clean ? SaveFileFound::CleanOrNone : SaveFileFound::Damaged;
}

// [SECTION] Autosave

void autosaveCards(AutosaveState& autosave) {
    if (!(autosave.nextSaveTime < getGameTimer())) return;
    // The file found at start-up is never replaced before it is kept aside.
    if (autosave.keepFoundFileAside) autosave.keepFoundFileAside = !keepDamagedSaveAside();
    if (!autosave.keepFoundFileAside) saveCards();
    // Re-armed from a fresh read of the timer. Added without signed overflow:
    // at the top of the timer's range the due time wraps round with it.
    autosave.nextSaveTime = static_cast<int32_t>(static_cast<uint32_t>(getGameTimer()) + kAutosavePeriodMs);
}
