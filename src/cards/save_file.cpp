// "Cards.dat": the player's collection on disk, read once at start-up and
// written again by the autosave about once per second of game time.
//
// The file is text: 44 decimal integers, each followed by one space, with no
// header and no line break: g_cardTier[0..39], then g_loadout[0..3]. A file
// written from the defaults is 44 times "0 ". The name is relative and
// resolves against the current directory.
//
// Saving never destroys the collection: the whole content goes into
// "Cards.dat.tmp", which is flushed and closed, and only then replaces
// "Cards.dat" in one step. Any failure leaves "Cards.dat" as it was, removes
// the temporary file where it can, reports nothing and is retried by the next
// autosave. The temporary file is never read.
//
// Loading reads the values in order and stops at the first one that cannot be
// read (end of file, a character that cannot begin an integer, a number
// beyond the 32-bit range); values before it stand, the rest stay as they
// were (0 at start-up). It then mends what no page could have written: a tier
// outside 0..3, a tier of the empty card or of entries 34..39, a slot holding
// a card of the wrong kind, a passive card in two passive slots. Only the
// first kMaxSaveFileBytes of a file are read, so any file loads in bounded
// time and memory.
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <system_error>

#include "cards/cards.h"
#include "host/natives.h"
#include "host/platform.h"

// [SECTION] Constants

constexpr const char* kSaveFileName = "Cards.dat";
constexpr const char* kSaveTempFileName = "Cards.dat.tmp";
constexpr int32_t kAutosavePeriodMs = 1000;  // game time from one save to the next
constexpr int kSaveValueCount = kCatalogueSize + kLoadoutSlots;
constexpr size_t kMaxValueChars = 11;  // "-2147483648"
constexpr size_t kMaxSaveBytes = kSaveValueCount * (kMaxValueChars + 1);  // with the spaces
constexpr size_t kMaxSaveFileBytes = 4096;  // bytes of "Cards.dat" that loading reads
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

void saveCards() {
    char text[kMaxSaveBytes];
    const size_t size = formatCards(text);

    std::FILE* file = std::fopen(kSaveTempFileName, "wb");
    if (!file) return;  // nothing was created, "Cards.dat" is untouched
    // Unbuffered: the one write goes straight to the file and stdio
    // allocates no buffer for it.
    std::setvbuf(file, nullptr, _IONBF, 0);
    bool written = std::fwrite(text, 1, size, file) == size;
    written = std::fflush(file) == 0 && written;
    written = std::fclose(file) == 0 && written;

    if (written && replaceFile(kSaveTempFileName, kSaveFileName)) return;
    std::remove(kSaveTempFileName);
}

// [SECTION] Loading

static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
static bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the next value of `text` at `at`: white space, then an optionally
// signed decimal integer. False when none can be read there: the end of the
// text, a character that cannot begin an integer, a number beyond the 32-bit
// range, or digits running into the end of a text that was cut short.
static bool readValue(const char*& at, const char* end, bool cutShort, int32_t& value) {
    while (at < end && isSpace(*at)) ++at;
    const char* digits = at;
    if (digits < end && *digits == '+' && digits + 1 < end && isDigit(digits[1])) ++digits;
    int32_t read = 0;
    const std::from_chars_result result = std::from_chars(digits, end, read);
    if (result.ec != std::errc() || (cutShort && result.ptr == end)) return false;
    at = result.ptr;
    value = read;
    return true;
}

// Sets to 0 every tier and slot that no page could have written.
static void mendCollection() {
    for (CardId id = 0; id < kCatalogueSize; ++id) {
        const bool isCard = id >= kFirstDeadEyeCard && id <= kLastPassiveCard;
        if (!isCard || g_cardTier[id] < 0 || g_cardTier[id] > kMaxTier) g_cardTier[id] = 0;
    }
    if (!isDeadEyeCard(g_loadout[0])) g_loadout[0] = 0;
    for (int slot = 1; slot < kLoadoutSlots; ++slot) {
        bool heldBefore = false;  // by an earlier passive slot
        for (int earlier = 1; earlier < slot; ++earlier) heldBefore = heldBefore || g_loadout[earlier] == g_loadout[slot];
        if (!isPassiveCard(g_loadout[slot]) || heldBefore) g_loadout[slot] = 0;
    }
}

void loadCards() {
    if (std::FILE* file = std::fopen(kSaveFileName, "rb")) {
        // One byte more than is read, to know whether the file was cut short.
        char text[kMaxSaveFileBytes + 1];
        const size_t size = std::fread(text, 1, sizeof text, file);
        std::fclose(file);
        const bool cutShort = size > kMaxSaveFileBytes;
        const char* at = text;
        const char* const end = text + (cutShort ? kMaxSaveFileBytes : size);
        for (int position = 0; position < kSaveValueCount; ++position) {
            int32_t value = 0;
            if (!readValue(at, end, cutShort, value)) break;
            valueAt(position) = value;
        }
    }
    mendCollection();
}

// [SECTION] Autosave

void autosaveCards(int32_t& nextSaveTime) {
    if (!(nextSaveTime < getGameTimer())) return;
    saveCards();
    // Re-armed from a fresh read of the timer. Added without signed overflow:
    // at the top of the timer's range the due time wraps round with it.
    nextSaveTime = static_cast<int32_t>(static_cast<uint32_t>(getGameTimer()) + kAutosavePeriodMs);
}
