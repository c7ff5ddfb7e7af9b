// "Cards.dat": the player's collection on disk, read at start-up and kept up
// to date by the autosave about once per second of game time.
//
// The file is text: 44 decimal integers, each followed by one space, with no
// header and no line break: g_cardTier[0..39], then g_loadout[0..3]. A file
// written from the defaults is 44 times "0 ". The name is relative to the
// game's folder, fixed at start-up (fixFileFolder).
//
// What keeps a collection safe:
//   - The plug-in replaces only bytes it read or wrote itself. Before a save
//     replaces "Cards.dat", the bytes there must be what this run last read
//     or wrote, a copy it kept aside, or a clean file holding exactly the
//     run's collection (in any layout). Anything else (a damaged file the
//     player has since changed the collection over, a file that appeared
//     after "no file", one changed or put back by another program, holding
//     less than the run's collection joined with it) is first copied, whole
//     and exactly, to the
//     first free name of "Cards.dat.bad", "Cards.dat.bad2" ...
//     "Cards.dat.bad9" (or found there already, from an earlier run), and the
//     copy reaches the disk before anything at "Cards.dat" changes. So
//     "Cards.dat" holds, at every moment, either the bytes it had or the new
//     save, and a copy kept aside is never the only one. The copy never
//     replaces anything, so a file kept aside earlier stays. While the copy
//     fails (all nine names are taken, the disk is full), nothing is saved.
//     The menu pages name the copy kept aside for the rest of the run, and
//     every start names the newest copy kept aside with a card at a higher
//     tier than "Cards.dat" (with no "Cards.dat", the newest copy).
//   - A file the run did not read (it appeared, changed or was put back) is
//     read late, at the next due autosave, and joins the collection: each
//     card at the higher of its two tiers, the loadout as set in this run if
//     the player equipped or removed a card, else the file's. A damaged file
//     stays as it is until the collection changes; an empty collection is
//     never written where there is no file.
//   - Right before the replace, "Cards.dat" is checked again: a file another
//     program wrote there meanwhile (while the temporary file was written) is
//     judged, and kept aside, as any other. On Windows "Cards.dat" is held
//     against writes from that check to the replace where the system allows.
//   - A "Cards.dat" that exists but could not be opened or read (held by
//     another program, access refused) is not damaged: it is read again on
//     the back-off's schedule, and never renamed, replaced or written before
//     it has been read. What it holds then joins what the player did
//     meanwhile: each card at the higher of its two tiers, the loadout as set
//     in this run if the player equipped or removed a card, else the file's.
//   - Only "no such file" means a file is gone; any other failure to look at
//     it means it is still there, still to keep.
//   - Saving never destroys the collection: the whole content goes into
//     "Cards.dat.tmp", which reaches the disk before it replaces "Cards.dat"
//     in one step. Any failure leaves "Cards.dat" as it was; the temporary
//     file goes, but for a replace the system refused: then it stays, whole,
//     and the next attempt of the same bytes only renames it. On FAT32 and
//     exFAT a crash during that step can leave no "Cards.dat" beside a whole
//     "Cards.dat.tmp": start-up then gives the newest regular temporary file
//     its name (never replacing) before it reads it. A temporary file beside
//     a "Cards.dat" is never read. One another program holds is passed over
//     for "Cards.dat.tmp2".
//
// A due autosave writes only when "Cards.dat" does not already hold exactly
// the collection's text, so an idle game does not touch the disk, and when
// the file cannot be read to compare while the collection is as last saved,
// it does nothing at all. A save that fails because another program holds a
// file is tried again every 250 ms for about a second before anything is
// shown. While the collection is not being saved, the autosave says why
// (SaveProblem, from the error the system gave, shown by the menu pages, and
// for 10 s outside the menu after a failed save of a change) and backs off: the next attempt waits 2 s of game time, then 4, 8, 16 and at
// most 32 s, unless the collection changes, which lets the next due autosave
// try at once. A success ends the wait.
//
// Loading reads UTF-8 (past a byte-order mark) and UTF-16 (after its
// byte-order mark, either endianness) as the text it holds, reads the values in order
// and stops at the first one that cannot be read (end of file, a character
// that cannot begin an integer, a number beyond the 32-bit range); values
// before it stand, the rest are 0. It then mends what no page could have
// written: a tier outside 0..3, a tier of the empty card or of entries
// 34..39, a slot holding a card of the wrong kind, a passive card in two
// passive slots. Only the first kMaxSaveFileBytes of a file are read, so any
// file loads in bounded time and memory.
#include <charconv>
#include <cstddef>
#include <cstring>
#include <system_error>

#include "cards/cards.h"
#include "host/natives.h"
#include "host/platform.h"

// [SECTION] Constants

constexpr int32_t kAutosavePeriodMs = 1000;     // game time from one due autosave to the next
constexpr int32_t kPatienceMs = 1000;           // game time a save held up by another program is tried again
constexpr int32_t kPatienceStepMs = 250;        // within it, the game time from one attempt to the next
constexpr int32_t kFirstRetryWaitMs = 2000;     // game time from a first failed attempt to the next attempt
constexpr int32_t kLongestRetryWaitMs = 32000;  // the wait doubles after each failed attempt, up to this
constexpr int32_t kLineOutsideMenuMs = 10000;  // game time a failed save of a change is told with the menu closed
constexpr int kMostLooksBeforeReplace = 4;  // a "Cards.dat" still changing after this many looks waits for the next attempt
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";  // UTF-8, as some editors put it first
constexpr size_t kByteOrderMarkSize = sizeof kByteOrderMark - 1;
static_assert(kSaveValueCount == 44, "Cards.dat holds 40 tiers and 4 slots");
static_assert(kMaxSaveBytes < kMaxSaveFileBytes, "a save always loads whole");

// [SECTION] Values in file order

// The value at `position` (0..43) of the file: a tier, then the slots.
static int32_t& valueAt(int position) {
    return position < kCatalogueSize ? g_cardTier[position] : g_loadout[position - kCatalogueSize];
}

static CardValues collectionValues() {
    CardValues values;
    for (int position = 0; position < kSaveValueCount; ++position) values.at[position] = valueAt(position);
    return values;
}

static void setCollection(const CardValues& values) {
    for (int position = 0; position < kSaveValueCount; ++position) valueAt(position) = values.at[position];
}

static bool sameValues(const CardValues& a, const CardValues& b) {
    return std::memcmp(a.at, b.at, sizeof a.at) == 0;
}

static bool isDeadEyeCard(CardId id) { return id >= kFirstDeadEyeCard && id <= kLastDeadEyeCard; }
static bool isPassiveCard(CardId id) { return id >= kFirstPassiveCard && id <= kLastPassiveCard; }

// [SECTION] Reading a file's text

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
static bool mendValues(CardValues& values) {
    bool mended = false;
    auto reset = [&mended](int32_t& value) {
        mended = mended || value != 0;
        value = 0;
    };
    int32_t* const tiers = values.at;
    int32_t* const slots = values.at + kCatalogueSize;
    for (CardId id = 0; id < kCatalogueSize; ++id) {
        const bool isCard = id >= kFirstDeadEyeCard && id <= kLastPassiveCard;
        if (!isCard || tiers[id] < 0 || tiers[id] > kMaxTier) reset(tiers[id]);
    }
    if (!isDeadEyeCard(slots[0])) reset(slots[0]);
    for (int slot = 1; slot < kLoadoutSlots; ++slot) {
        bool heldBefore = false;  // by an earlier passive slot
        for (int earlier = 1; earlier < slot; ++earlier) heldBefore = heldBefore || slots[earlier] == slots[slot];
        if (!isPassiveCard(slots[slot]) || heldBefore) reset(slots[slot]);
    }
    return mended;
}

// A file's bytes as the text they hold: UTF-8 (or ASCII) as they are, past
// a byte-order mark; UTF-16 (little or big endian, after its byte-order
// mark, as Notepad's "Unicode" and Windows PowerShell 5 write it) one
// character per unit. A character outside ASCII becomes one that cannot
// begin a value; an odd byte at the end of UTF-16 marks the text unclean.
struct DecodedText {
    char units[kMaxSaveFileBytes];
    const char* text = nullptr;
    size_t size = 0;
    bool strayByte = false;
};

static void decodeText(const char* bytes, size_t size, DecodedText& decoded) {
    const auto byte = [bytes](size_t at) { return static_cast<unsigned char>(bytes[at]); };
    const bool littleEndian = size >= 2 && byte(0) == 0xFF && byte(1) == 0xFE;
    const bool bigEndian = size >= 2 && byte(0) == 0xFE && byte(1) == 0xFF;
    if (!littleEndian && !bigEndian) {
        const bool mark = size >= kByteOrderMarkSize && std::memcmp(bytes, kByteOrderMark, kByteOrderMarkSize) == 0;
        decoded.text = mark ? bytes + kByteOrderMarkSize : bytes;
        decoded.size = mark ? size - kByteOrderMarkSize : size;
        return;
    }
    size_t count = 0;
    for (size_t at = 2; at + 1 < size; at += 2) {
        const unsigned unit = littleEndian ? byte(at) | byte(at + 1) << 8 : byte(at) << 8 | byte(at + 1);
        decoded.units[count++] = unit < 0x80 ? static_cast<char>(unit) : '\x7F';
    }
    decoded.text = decoded.units;
    decoded.size = count;
    decoded.strayByte = size % 2 != 0;
}

// Reads the values of the first `size` bytes of a file (of which more than
// kMaxSaveFileBytes means it was cut short) into `values`, which start at 0,
// and mends them. True when the text loaded cleanly: every value read as it
// stands, no unreadable value, nothing beyond the values read, nothing
// mended. A text that simply ends early is clean.
static bool readCards(const char* bytes, size_t size, CardValues& values) {
    const bool cutShort = size > kMaxSaveFileBytes;
    DecodedText decoded;
    decodeText(bytes, cutShort ? kMaxSaveFileBytes : size, decoded);
    const char* at = decoded.text;
    const char* const end = decoded.text + decoded.size;
    values = CardValues{};
    for (int position = 0; position < kSaveValueCount; ++position)
        if (!readValue(at, end, cutShort, values.at[position])) break;
    // Whatever is left past white space was not read: an unreadable value,
    // more than 44 values, or the part of the file past the read limit.
    skipSpace(at, end);
    const bool clean = at == end && !cutShort && !decoded.strayByte;
    // Mended in any case, so that no damaged value reaches the pages.
    return !mendValues(values) && clean;
}

// The run's collection `run` joined with the collection `file` of a file
// read late: each card at the higher of its two tiers; the loadout as the
// player set it in this run if they equipped or removed a card, else the
// file's.
static CardValues joined(const CardValues& run, const CardValues& file) {
    CardValues join = run;
    for (CardId id = 0; id < kCatalogueSize; ++id)
        if (file.at[id] > join.at[id]) join.at[id] = file.at[id];
    if (!g_loadoutChangedThisRun)
        for (int slot = 0; slot < kLoadoutSlots; ++slot)
            join.at[kCatalogueSize + slot] = file.at[kCatalogueSize + slot];
    return join;
}

static bool isEmptyCollection(const CardValues& values) { return sameValues(values, CardValues{}); }

// [SECTION] What the run knows of the file

// "Cards.dat" as it was read or written: at most one byte more than loading
// reads, so a longer file is known to be cut short.
struct FileText {
    char bytes[kMaxSaveFileBytes + 1];
    size_t size = 0;
};

// Records `text` as what this run last read or wrote, holding `values`
// (for a damaged file, the collection as the run took it in).
static void rememberFile(AutosaveState& autosave, const char* text, size_t size, const CardValues& values,
                         bool damaged = false) {
    autosave.knownSize = static_cast<int32_t>(size);
    std::memcpy(autosave.knownBytes, text, size);
    autosave.knownValues = values;
    autosave.knownDamaged = damaged;
}

// Forgets the bytes; `values` is the collection the run holds without them.
static void forgetFile(AutosaveState& autosave, const CardValues& values) {
    autosave.knownSize = -1;
    autosave.knownValues = values;
    autosave.knownDamaged = false;
}

static bool holdsBytes(const FileText& file, const char* bytes, int32_t size) {
    return size >= 0 && file.size == static_cast<size_t>(size) && std::memcmp(file.bytes, bytes, file.size) == 0;
}

// Whether the bytes at "Cards.dat" may be replaced without a copy: what this
// run last read or wrote, a copy this run kept aside, or a clean file of
// exactly `values`.
static bool mayReplace(const AutosaveState& autosave, const FileText& file, const CardValues& values) {
    if ((holdsBytes(file, autosave.knownBytes, autosave.knownSize) && !autosave.knownDamaged) ||
        holdsBytes(file, autosave.keptBytes, autosave.keptSize))
        return true;
    CardValues held;
    return readCards(file.bytes, file.size, held) && sameValues(held, values);
}

// Why the collection is not saved when a file call on `name` failed so;
// `otherwise` for a failure the system names no cause for.
static SaveProblem problemOf(FileFailure failure, const char* name, SaveProblem otherwise) {
    const bool temporary = std::strcmp(name, kCardsDatName) != 0;
    switch (failure) {
    case FileFailure::None: return SaveProblem::None;
    case FileFailure::HeldByAnotherProgram:
    case FileFailure::DeletePending: return temporary ? SaveProblem::TempFileHeld : SaveProblem::FileHeld;
    case FileFailure::ReadOnly: return temporary ? SaveProblem::TempFileMarked : SaveProblem::FileReadOnly;
    case FileFailure::HiddenOrSystem: return temporary ? SaveProblem::TempFileMarked : otherwise;
    case FileFailure::FolderNotWritable: return SaveProblem::FolderNotWritable;
    case FileFailure::DiskFull: return SaveProblem::DiskFull;
    case FileFailure::FolderInTheWay: return temporary ? SaveProblem::FolderAtTempFile : SaveProblem::FolderAtSaveFile;
    case FileFailure::Missing:
    case FileFailure::NameTaken:
    case FileFailure::Changed:
    case FileFailure::Other: break;
    }
    return otherwise;
}

// Whether a temporary file could not be written for the file left at its
// name (held, being deleted, marked so that it cannot be cleared): another
// name is tried then. A folder there is the player's, and is told.
static bool leftoverInTheWay(FileFailure failure) {
    return failure == FileFailure::HeldByAnotherProgram || failure == FileFailure::DeletePending ||
           failure == FileFailure::ReadOnly || failure == FileFailure::HiddenOrSystem;
}

// [SECTION] Loading

// Reads "Cards.dat" into `file`.
static FileFailure readSaveFile(FileText& file) {
    return readFileStart(kCardsDatName, file.bytes, sizeof file.bytes, file.size);
}

// Reads "Cards.dat" into `file`. Where there is none, a replace was cut off
// after the temporary file was complete and before it took the name: it is
// the last save, and first gets the name (never replacing a file that
// appeared meanwhile, which is read instead). While it cannot be given the
// name, the save counts as unread, so that no save writes over it.
static FileFailure readSaveFileFinishingReplace(FileText& file) {
    const FileFailure read = readSaveFile(file);
    if (read != FileFailure::Missing) return read;
    // The newest regular file of the temporary names; a folder is no save.
    const char* last = nullptr;
    uint64_t lastTime = 0;
    for (const char* name : kCardsDatTempNames) {
        uint64_t time = 0;
        if (fileWriteTime(name, time) && (!last || time > lastTime)) {
            last = name;
            lastTime = time;
        }
    }
    if (!last) return read;
    const FileFailure renamed = renameWithoutReplacing(last, kCardsDatName);
    if (renamed == FileFailure::Missing) return read;  // gone meanwhile
    if (renamed != FileFailure::None && renamed != FileFailure::NameTaken) return renamed;
    return readSaveFile(file);
}

// What the run learns from reading "Cards.dat": the values it holds go to
// `values`. Records the bytes as known (a damaged file's as damaged).
static void takeFileRead(AutosaveState& autosave, FileFailure read, const FileText& file, CardValues& values) {
    values = CardValues{};
    autosave.found = SaveFileFound::CleanOrNone;
    if (read == FileFailure::Missing) return forgetFile(autosave, values);
    if (read != FileFailure::None) {
        autosave.found = SaveFileFound::Unreadable;
        autosave.problem = problemOf(read, kCardsDatName, SaveProblem::FileNotRead);
        return forgetFile(autosave, values);
    }
    const bool clean = readCards(file.bytes, file.size, values);
    if (!clean) autosave.found = SaveFileFound::Damaged;
    rememberFile(autosave, file.bytes, file.size, values, !clean);
}

// The newest copy an earlier run kept aside (by the time it was written)
// that holds a card at a higher tier than the collection `loaded`; with no
// "Cards.dat" (`anyCopy`), the newest copy, whatever it holds. Null when
// there is none.
static const char* newestKeptAside(const CardValues& loaded, bool anyCopy) {
    const char* newest = nullptr;
    uint64_t newestTime = 0;
    for (const char* name : kCardsDatKeptAsideNames) {
        uint64_t time = 0;
        if (!fileWriteTime(name, time) || (newest && time < newestTime)) continue;
        if (!anyCopy) {
            FileText copy;
            CardValues held;
            if (readFileStart(name, copy.bytes, sizeof copy.bytes, copy.size) != FileFailure::None) continue;
            readCards(copy.bytes, copy.size, held);
            bool higher = false;
            for (CardId id = kFirstDeadEyeCard; id <= kLastPassiveCard; ++id) higher = higher || held.at[id] > loaded.at[id];
            if (!higher) continue;
        }
        newest = name;
        newestTime = time;
    }
    return newest;
}

void loadCards(AutosaveState& autosave) {
    FileText file;
    const FileFailure read = readSaveFileFinishingReplace(file);
    CardValues values;
    takeFileRead(autosave, read, file, values);
    setCollection(values);
    if (read != FileFailure::None && read != FileFailure::Missing) return;
    autosave.keptAs = newestKeptAside(values, read == FileFailure::Missing);
    if (autosave.keptAs)
        autosave.keptAsideReason =
            read == FileFailure::Missing ? KeptAsideReason::FoundWithoutSave : KeptAsideReason::HigherTierKeptAside;
}

// The file that could not be read at start-up, read again. Once it reads,
// what it holds joins the collection.
static void readSaveFileAgain(AutosaveState& autosave) {
    FileText file;
    const FileFailure read = readSaveFileFinishingReplace(file);
    CardValues fileValues;
    const CardValues run = collectionValues();
    takeFileRead(autosave, read, file, fileValues);
    if (autosave.found == SaveFileFound::Unreadable) return;
    const CardValues join = joined(run, fileValues);
    setCollection(join);
    if (autosave.knownDamaged) autosave.knownValues = join;
}

// A look at the bytes `file` found at "Cards.dat" before a save. A file this
// run did not read (one that appeared, changed or was put back) is read
// late and joins the collection; a clean one is then replaced by the joined
// collection (kept aside first where it holds less). True when the save
// ends there, with nothing to write: the file is damaged and the player has
// changed nothing since the run took it in (it stays as it is until then).
static bool keepsFileAsItIs(AutosaveState& autosave, const FileText& file) {
    if (holdsBytes(file, autosave.knownBytes, autosave.knownSize))
        return autosave.knownDamaged && sameValues(collectionValues(), autosave.knownValues);
    if (holdsBytes(file, autosave.keptBytes, autosave.keptSize)) return false;
    CardValues held;
    const bool clean = readCards(file.bytes, file.size, held);
    const CardValues join = joined(collectionValues(), held);
    setCollection(join);
    autosave.found = clean ? SaveFileFound::CleanOrNone : SaveFileFound::Damaged;
    if (clean) return false;
    rememberFile(autosave, file.bytes, file.size, join, true);
    return true;
}

// [SECTION] Saving

size_t formatCards(char (&text)[kMaxSaveBytes]) {
    char* out = text;
    char* const end = text + kMaxSaveBytes;
    for (int position = 0; position < kSaveValueCount; ++position) {
        out = std::to_chars(out, end, valueAt(position)).ptr;  // always fits
        *out++ = ' ';
    }
    return static_cast<size_t>(out - text);
}

// Records `kept` as the copy of "Cards.dat" kept aside as `name`.
static void rememberKeptAside(AutosaveState& autosave, const FileText& kept, const char* name, KeptAsideReason reason) {
    autosave.keptSize = static_cast<int32_t>(kept.size);
    std::memcpy(autosave.keptBytes, kept.bytes, kept.size);
    autosave.keptAs = name;
    autosave.keptAsideReason = reason;
}

// Copies "Cards.dat", whole, to the first free name of
// kCardsDatKeptAsideNames, unless one of them (kept by an earlier run) holds
// exactly `file`, its bytes as last read; records the copy, and what it
// copied becomes `file` (another program may have written in between). None
// once a copy exists, or nothing is left to keep.
static SaveProblem keepSaveFileAside(AutosaveState& autosave, FileText& file, KeptAsideReason reason) {
    FileFailure copied = FileFailure::NameTaken;
    for (const char* name : kCardsDatKeptAsideNames) {
        FileText kept;
        const FileFailure readKept = readFileStart(name, kept.bytes, sizeof kept.bytes, kept.size);
        const bool sameAsFile = file.size <= kMaxSaveFileBytes && holdsBytes(kept, file.bytes, static_cast<int32_t>(file.size));
        if (readKept == FileFailure::None && sameAsFile) {
            rememberKeptAside(autosave, kept, name, reason);
            return SaveProblem::None;
        }
        if (readKept != FileFailure::Missing) continue;  // taken (a file, a folder, one that cannot be read)
        copied = copyFileWithoutReplacing(kCardsDatName, name, kept.bytes, sizeof kept.bytes, kept.size);
        if (copied == FileFailure::None) {
            rememberKeptAside(autosave, kept, name, reason);
            std::memcpy(file.bytes, kept.bytes, kept.size);
            file.size = kept.size;
            return SaveProblem::None;
        }
        if (copied != FileFailure::NameTaken && copied != FileFailure::FolderInTheWay) break;
    }
    if (copied == FileFailure::Missing) return SaveProblem::None;  // gone meanwhile: nothing to keep
    if (copied == FileFailure::NameTaken || copied == FileFailure::FolderInTheWay) return SaveProblem::NoNameToKeepAside;
    return problemOf(copied, kCardsDatName, SaveProblem::FileNotWritten);
}

// Why a copy of `file` must be kept before it is replaced.
static KeptAsideReason keepAsideReason(const AutosaveState& autosave) {
    return autosave.found == SaveFileFound::Damaged ? KeptAsideReason::Damaged : KeptAsideReason::ChangedOutside;
}

// Whether "Cards.dat.tmp" still holds the `size` bytes of `text`, as an
// earlier attempt of this run wrote them durably there.
static bool scratchHolds(const AutosaveState& autosave, const char* text, size_t size) {
    if (autosave.scratchSize != static_cast<int32_t>(size) || std::memcmp(autosave.scratchBytes, text, size) != 0)
        return false;
    FileText scratch;
    return readFileStart(autosave.scratchName, scratch.bytes, sizeof scratch.bytes, scratch.size) == FileFailure::None &&
           holdsBytes(scratch, text, static_cast<int32_t>(size));
}

// Writes the `size` bytes of `text` to a temporary file, durably: to
// "Cards.dat.tmp", or, where a file left there is in the way, to
// "Cards.dat.tmp2". Records which, or why neither (the first name's failure:
// its file is the one in the way). A temporary file that could not be
// written leaves nothing behind.
static SaveProblem writeScratch(AutosaveState& autosave, const char* text, size_t size) {
    autosave.scratchSize = -1;
    FileFailure first = FileFailure::None;
    for (const char* name : kCardsDatTempNames) {
        const FileFailure wrote = writeFileDurably(name, text, size);
        if (wrote == FileFailure::None) {
            autosave.scratchName = name;
            autosave.scratchSize = static_cast<int32_t>(size);
            std::memcpy(autosave.scratchBytes, text, size);
            return SaveProblem::None;
        }
        if (first == FileFailure::None) first = wrote;
        if (!leftoverInTheWay(wrote)) break;  // another name would meet the same
    }
    return problemOf(first, kCardsDatTempName, SaveProblem::FileNotWritten);
}

// A file another program wrote at "Cards.dat" during a save (`file`, no
// bytes this run knows) joins the collection `values` the save is writing;
// true when that adds to it (the collection and `values` are the join). A
// file joined before adds nothing more.
static bool joinWrittenMeanwhile(const AutosaveState& autosave, const FileText& file, CardValues& values) {
    if (holdsBytes(file, autosave.knownBytes, autosave.knownSize)) return false;
    CardValues held;
    readCards(file.bytes, file.size, held);
    const CardValues join = joined(values, held);
    if (sameValues(join, values)) return false;
    setCollection(join);
    values = join;
    return true;
}

// Puts the collection's `size` bytes of `text` in place of "Cards.dat".
// `file` is what was at "Cards.dat" when the save began (`read` Missing:
// nothing). Each look first keeps aside what may not be replaced, then (the
// first time, or again after a file written meanwhile joined the
// collection) writes the temporary file, then gives it the name only where
// "Cards.dat" is still what the look saw: a file that appeared or changed
// meanwhile is looked at again. No temporary file is left behind, but one
// whose new name the system refused. `values`, `text` and `size` end as the
// collection saved.
static SaveProblem putSaveInPlace(AutosaveState& autosave, FileText& file, FileFailure read, CardValues& values,
                                  char (&text)[kMaxSaveBytes], size_t& size) {
    bool written = false;  // the temporary file holds the text
    bool inPlace = false;
    bool refused = false;  // the system refused the new name
    SaveProblem problem = SaveProblem::FileNotWritten;  // it kept changing: the next attempt looks again
    for (int look = 0; look < kMostLooksBeforeReplace && !inPlace; ++look) {
        if (look > 0) {
            read = readSaveFile(file);
            if (read == FileFailure::None && holdsBytes(file, text, static_cast<int32_t>(size))) {
                problem = SaveProblem::None;  // another program wrote the same collection
                break;
            }
            if (read != FileFailure::None && read != FileFailure::Missing) {
                problem = problemOf(read, kCardsDatName, SaveProblem::FileNotRead);
                break;
            }
            // Written by another program since the last look: read late and
            // joined as any other; a collection it adds to is written again.
            if (read == FileFailure::None && joinWrittenMeanwhile(autosave, file, values)) {
                size = formatCards(text);
                written = false;
            }
        }
        if (read == FileFailure::None && !mayReplace(autosave, file, values)) {
            problem = keepSaveFileAside(autosave, file, keepAsideReason(autosave));
            if (problem != SaveProblem::None) break;
            // What was copied aside may have been written since the look.
            if (joinWrittenMeanwhile(autosave, file, values)) {
                size = formatCards(text);
                written = false;
            }
        }
        if (!written) {
            autosave.found = SaveFileFound::CleanOrNone;
            // Bytes an earlier attempt made durable there are not written again.
            if (!scratchHolds(autosave, text, size)) {
                const SaveProblem notWritten = writeScratch(autosave, text, size);
                if (notWritten != SaveProblem::None) return notWritten;
            }
            written = true;
        }
        // Where there is no file, one that appears meanwhile is never replaced.
        const FileFailure placed =
            read == FileFailure::Missing
                ? renameWithoutReplacing(autosave.scratchName, kCardsDatName)
                : replaceFileIfUnchanged(autosave.scratchName, kCardsDatName, file.bytes, file.size, sizeof file.bytes);
        const bool lookAgain =
            placed == FileFailure::NameTaken || placed == FileFailure::Changed || placed == FileFailure::Missing;
        problem = lookAgain ? SaveProblem::FileNotWritten : problemOf(placed, kCardsDatName, SaveProblem::FileNotWritten);
        inPlace = placed == FileFailure::None;
        refused = !inPlace && !lookAgain;
        if (!lookAgain) break;
    }
    // A temporary file whose new name the system refused stays for the next
    // attempt; one that another look must judge again goes.
    if (written && !inPlace && !refused) removeFile(autosave.scratchName);
    if (inPlace || !refused) autosave.scratchSize = -1;
    return problem;
}

SaveProblem saveCards(AutosaveState& autosave) {
    if (autosave.found == SaveFileFound::Unreadable) return autosave.problem;  // never saved over unread

    // What is there now decides whether it may be replaced.
    FileText file;
    const FileFailure read = readSaveFile(file);
    if (read != FileFailure::None && read != FileFailure::Missing) {
        // Not known to be ours: it is left alone. When the collection is
        // what was last saved, there is nothing to save anyway.
        if (autosave.knownSize >= 0 && sameValues(collectionValues(), autosave.knownValues)) return SaveProblem::None;
        return problemOf(read, kCardsDatName, SaveProblem::FileNotRead);
    }
    if (read == FileFailure::None && keepsFileAsItIs(autosave, file)) return SaveProblem::None;
    CardValues values = collectionValues();
    // Where there is no file, an empty collection is nothing to keep.
    if (read == FileFailure::Missing && isEmptyCollection(values)) return SaveProblem::None;
    char text[kMaxSaveBytes];
    size_t size = formatCards(text);
    if (read == FileFailure::None && holdsBytes(file, text, static_cast<int32_t>(size))) {
        rememberFile(autosave, text, size, values);
        autosave.found = SaveFileFound::CleanOrNone;
        return SaveProblem::None;  // nothing to write
    }
    const SaveProblem placed = putSaveInPlace(autosave, file, read, values, text, size);
    if (placed == SaveProblem::None) rememberFile(autosave, text, size, values);
    return placed;
}

// [SECTION] Autosave

// `time` plus `ms`, without signed overflow: at the top of the timer's range
// a due time wraps round with the timer.
static int32_t addMs(int32_t time, int32_t ms) {
    return static_cast<int32_t>(static_cast<uint32_t>(time) + static_cast<uint32_t>(ms));
}

// Whether the game time `now` is before `until`, by the shorter way round
// the timer's range.
static bool isBefore(int32_t now, int32_t until) {
    return static_cast<int32_t>(static_cast<uint32_t>(until) - static_cast<uint32_t>(now)) > 0;
}

// A due time more than `periodMs` ahead of the timer was set before the timer
// went back: it is re-armed from the timer.
static void rearmIfTimerWentBack(int32_t& dueTime, int32_t now, int32_t periodMs) {
    if (int64_t{dueTime} - int64_t{now} > periodMs) dueTime = addMs(now, periodMs);
}

// After a failure, the next attempt waits for its back-off unless the
// collection changed since the attempt that failed.
static bool attemptIsDue(const AutosaveState& autosave, int32_t now) {
    return autosave.retryWaitMs == 0 || autosave.retryTime < now ||
           !sameValues(collectionValues(), autosave.attempted);
}

// Causes that may pass within a second: a program that holds a file, a
// failure the system names no cause for.
static bool mayPass(SaveProblem problem) {
    return problem == SaveProblem::FileHeld || problem == SaveProblem::TempFileHeld || problem == SaveProblem::FileNotRead ||
           problem == SaveProblem::FileNotWritten;
}

// Records how an attempt went; `now` is the timer read after it. A failure
// that may pass, while saving worked, is first tried again in every frame
// for kPatienceMs; only then is it shown and backed off.
static void recordAttempt(AutosaveState& autosave, SaveProblem problem, int32_t now, bool patience) {
    if (problem == SaveProblem::None) {
        autosave.problem = SaveProblem::None;
        autosave.retryWaitMs = 0;
        autosave.patient = false;
        return;
    }
    if (patience && mayPass(problem) && autosave.retryWaitMs == 0 &&
        !(autosave.patient && autosave.patienceEnd < now)) {
        if (!autosave.patient) autosave.patienceEnd = addMs(now, kPatienceMs);
        autosave.patient = true;
        autosave.patienceNextTime = addMs(now, kPatienceStepMs);
        return;
    }
    autosave.patient = false;
    autosave.problem = problem;
    // A failure of a change the file does not hold yet is told even with
    // the menu closed, again at each later failure.
    if (!sameValues(collectionValues(), autosave.knownValues)) autosave.lineUntil = addMs(now, kLineOutsideMenuMs);
    autosave.retryWaitMs = autosave.retryWaitMs == 0 ? kFirstRetryWaitMs
                           : autosave.retryWaitMs >= kLongestRetryWaitMs / 2 ? kLongestRetryWaitMs
                                                                            : autosave.retryWaitMs * 2;
    autosave.retryTime = addMs(now, autosave.retryWaitMs);
    autosave.attempted = collectionValues();
}

// Whether the line is drawn outside the menu in this frame (game time `now`).
static void tellOutsideMenu(AutosaveState& autosave, int32_t now) {
    const bool failing = autosave.problem != SaveProblem::None;
    autosave.lineOutsideMenu = failing && isBefore(now, autosave.lineUntil);
    autosave.changeNotSaved = failing && !sameValues(collectionValues(), autosave.knownValues);
}

void autosaveCards(AutosaveState& autosave) {
    const int32_t now = getGameTimer();
    rearmIfTimerWentBack(autosave.nextSaveTime, now, kAutosavePeriodMs);
    if (autosave.retryWaitMs != 0) rearmIfTimerWentBack(autosave.retryTime, now, autosave.retryWaitMs);
    if (autosave.patient) rearmIfTimerWentBack(autosave.patienceEnd, now, kPatienceMs);
    if (autosave.patient) rearmIfTimerWentBack(autosave.patienceNextTime, now, kPatienceStepMs);
    const bool patienceDue = autosave.patient && autosave.patienceNextTime < now;
    if (!patienceDue && !(autosave.nextSaveTime < now)) return tellOutsideMenu(autosave, now);

    // A file not read yet: read again on the back-off's schedule (the read
    // at start-up counts as the first failure), then saved as any other.
    bool readNow = false;
    if (autosave.found == SaveFileFound::Unreadable && autosave.retryWaitMs != 0 && autosave.retryTime < now) {
        readSaveFileAgain(autosave);
        readNow = true;
    }
    const bool unread = autosave.found == SaveFileFound::Unreadable;
    const bool attempt = !unread && (patienceDue || readNow || attemptIsDue(autosave, now));
    const SaveProblem problem = attempt ? saveCards(autosave) : autosave.problem;
    // Re-armed from a fresh read of the timer.
    const int32_t after = getGameTimer();
    if (attempt || readNow || (unread && autosave.retryWaitMs == 0)) recordAttempt(autosave, problem, after, !unread);
    autosave.nextSaveTime = addMs(after, kAutosavePeriodMs);
    tellOutsideMenu(autosave, after);
}
