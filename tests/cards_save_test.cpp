// The collection and "Cards.dat" through the frame loop: what a file loads
// to (bad files included), what the first autosave writes, when the autosave
// runs, and that a save that cannot be completed leaves the old file whole.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <string>
#include <utility>
#include <vector>

#include "cards/cards.h"
#include "plugin_fixture.h"

namespace {

constexpr int kValues = kCatalogueSize + kLoadoutSlots;  // positions in the file

// A collection in file order: positions 0..39 the tiers, 40..43 the slots.
using Values = std::vector<std::pair<int, int>>;  // (position, value); the rest 0

std::string textOf(const Values& values) {
    CardTier tiers[kCatalogueSize] = {};
    CardId slots[kLoadoutSlots] = {};
    for (auto [position, value] : values)
        (position < kCatalogueSize ? tiers[position] : slots[position - kCatalogueSize]) = value;
    return saveText(tiers, slots);
}

void setCollection(const Values& values) {
    resetCollection();
    for (auto [position, value] : values)
        (position < kCatalogueSize ? g_cardTier[position] : g_loadout[position - kCatalogueSize]) = value;
}

using CardsTest = PluginTest;

const std::string kAllZeros = repeat("0 ", kValues);

// A full collection: tiers of every kind, a Dead Eye card and three passive cards.
const Values kFullCollection = {{1, 3}, {6, 1}, {9, 2}, {20, 3}, {32, 1}, {33, 2},
                                {40, 4}, {41, 9}, {42, 32}, {43, 20}};

// [SECTION] Start-up and the first frame

// An empty collection is nothing to keep: no file is made for it, and the
// first card bought makes one.
TEST_F(CardsTest, WithoutAFileNothingIsOwnedAndNothingWrittenUntilACardIsBought) {
    host.runFrames(40);
    EXPECT_EQ(readSave(), "<none>");
    EXPECT_FALSE(exists("Cards.dat.tmp"));
    for (CardTier tier : g_cardTier) EXPECT_EQ(tier, 0);
    for (CardId slot : g_loadout) EXPECT_EQ(slot, 0);
    g_cardTier[kFocusFire] = 1;
    host.runFrames(31);
    EXPECT_EQ(readSave(), textOf({{kFocusFire, 1}}));
    EXPECT_EQ(readSave().size(), 88u);
}

// A replace cut off on FAT32 or exFAT leaves no "Cards.dat" beside the whole
// save in "Cards.dat.tmp": start-up gives it the name and loads it.
TEST_F(CardsTest, ATemporaryFileWithoutCardsDatIsTheLastSave) {
    std::ofstream("Cards.dat.tmp") << textOf(kFullCollection);
    host.runFrames(1);
    EXPECT_EQ(collectionText(), textOf(kFullCollection));
    EXPECT_EQ(readSave(), textOf(kFullCollection));
    EXPECT_FALSE(exists("Cards.dat.tmp"));
    EXPECT_FALSE(exists("Cards.dat.bad"));
}

// [SECTION] Loading

struct LoadCase {
    const char* name;
    std::string content;
    bool keptAside;  // the file loads unclean: it is kept aside before the save of a purchase
    Values loaded;   // the collection after start-up
};
void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

std::string spaced(std::string text, const std::string& separator) {
    std::string out;
    for (char c : text) out += c == ' ' ? separator : std::string(1, c);
    return out;
}

// 40 tiers of 0, then these slots.
std::string zerosThen(const std::string& slots) { return repeat("0 ", kCatalogueSize) + slots; }

const std::string kByteOrderMark = "\xEF\xBB\xBF";

// `text` in UTF-16 with its byte-order mark, little or big endian, as
// Notepad's "Unicode" and Windows PowerShell 5 save it.
std::string utf16(const std::string& text, bool littleEndian) {
    std::string out = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (char c : text) out += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
    return out;
}

const LoadCase kLoadCases[] = {
    {"AWholeSave", textOf(kFullCollection), false, kFullCollection},
    {"ByteOrderMarkThenAWholeSave", kByteOrderMark + textOf(kFullCollection), false, kFullCollection},
    {"ByteOrderMarkThenJunk", kByteOrderMark + "junk", true, {}},
    {"Utf16LittleEndian", utf16(spaced(textOf(kFullCollection), "\r\n"), true), false, kFullCollection},
    {"Utf16BigEndian", utf16(textOf(kFullCollection), false), false, kFullCollection},
    {"Utf16WithALetterOutsideAscii", utf16("0 3 ", true) + "\xE9\x00" + utf16("2", true).substr(2), true, {{1, 3}}},
    {"Utf16WithAStrayByte", utf16("0 3 0 2", true) + "\x20", true, {{1, 3}, {3, 2}}},
    {"HandEditedPlusZeros", repeat("+0 ", kValues), false, {}},
    // A file that simply ends early loses nothing.
    {"TwoValuesEndingEarly", "0 1", false, {{1, 1}}},
    {"TwoValues", "3 1", true, {{1, 1}}},  // the empty card owns no tier
    {"ALetterFirst", "x 1 2", true, {}},
    {"ALetterAsFifthValue", "0 2 3 1 x 3 3", true, {{1, 2}, {2, 3}, {3, 1}}},
    {"ATierOfSeven", "0 7 2", true, {{2, 2}}},
    {"LineBreaks", spaced(textOf(kFullCollection), "\n"), false, kFullCollection},
    {"TabsAndCarriageReturns", spaced(textOf(kFullCollection), "\t\r\n"), false, kFullCollection},
    {"MoreThan44Values", textOf(kFullCollection) + "1 2 3 ", true, kFullCollection},
    {"FortyFiveValues", textOf(kFullCollection) + "1 ", true, kFullCollection},
    {"OneLetter", "x", true, {}},
    {"SignsAndLeadingZeros", "0 +2 003 -0 +1", false, {{1, 2}, {2, 3}, {4, 1}}},
    {"EmptyFile", "", false, {}},
    {"OnlyWhiteSpace", " \r\n\t ", false, {}},
    {"BinaryJunk", std::string("\0\xff\x01 3 1", 6), true, {}},
    {"JunkAfterTwoValues", std::string("0 2\0 3", 6), true, {{1, 2}}},
    {"SignWithoutDigits", "0 2 - 3", true, {{1, 2}}},
    {"DoubleSign", "0 2 +-3", true, {{1, 2}}},
    {"DecimalPoint", "0 2.5 3", true, {{1, 2}}},
    // A number beyond 32 bits stops reading, like a letter.
    {"JustAbove32Bits", "0 2 2147483648 3", true, {{1, 2}}},
    {"HugeNumber", "0 2 -99999999999999999999999999 3", true, {{1, 2}}},
    {"TheSmallest32BitNumber", "0 -2147483648 2", true, {{2, 2}}},
    {"TiersOutsideZeroToThree", "0 -1 4 3 2147483647 1", true, {{3, 3}, {5, 1}}},
    {"TiersOfTheEmptyCardAndOfNoCard", repeat("2 ", kCatalogueSize), true, [] {
         Values twos;
         for (CardId id = 1; id <= kLastPassiveCard; ++id) twos.push_back({id, 2});
         return twos;
     }()},
    {"EachKindInItsSlotEvenUnowned", zerosThen("6 7 33 15 "), false, {{40, 6}, {41, 7}, {42, 33}, {43, 15}}},
    {"PassiveCardInTheDeadEyeSlot", zerosThen("7 0 0 0 "), true, {}},
    {"DeadEyeCardsInPassiveSlots", zerosThen("0 1 6 0 "), true, {}},
    {"SlotsHoldingNoCard", zerosThen("-1 34 40 2147483647 "), true, {}},
    {"EmptyCardInTheSlots", zerosThen("0 0 0 0 "), false, {}},
    {"APassiveCardTwice", zerosThen("1 9 12 9 "), true, {{40, 1}, {41, 9}, {42, 12}}},
    {"APassiveCardThrice", zerosThen("0 20 20 20 "), true, {{41, 20}}},
    {"TwiceAfterAnEmptySlot", zerosThen("0 0 25 25 "), true, {{42, 25}}},
    // Only the start of a file is read, however large it is; what lies past
    // the limit is not read, so the file is kept aside.
    {"ASaveThenAMegabyteOfJunk", textOf(kFullCollection) + std::string(1 << 20, 'x'), true, kFullCollection},
    {"AMegabyteOfWhiteSpaceFirst", std::string(1 << 20, ' ') + "0 3", true, {}},
    {"DigitsCutAtTheReadLimit", std::string(4093, ' ') + "0 23", true, {}},
};

// What "Cards.dat.bad" holds before start-up: a damaged save kept aside by an
// earlier run, which nothing replaces; an unclean file goes to the next name.
const std::string kOlderDamagedSave = "kept by an earlier run";

struct CardsLoadTest : CardsTest, ::testing::WithParamInterface<LoadCase> {};

TEST_P(CardsLoadTest, LoadsToTheExpectedCollectionAndKeepsAnUncleanFileAsideOnlyOnceAPurchaseIsSaved) {
    const LoadCase& file = GetParam();
    std::ofstream("Cards.dat.bad", std::ios::binary) << kOlderDamagedSave;
    writeSave(file.content);
    host.runFrames(1);
    EXPECT_EQ(collectionText(), textOf(file.loaded));
    // A clean file is written back in the plug-in's own text; an unclean one
    // stays as it is while the player changes nothing.
    host.runFrames(40);
    EXPECT_EQ(readSave(), file.keptAside ? file.content : textOf(file.loaded));
    EXPECT_FALSE(exists("Cards.dat.bad2"));

    g_cardTier[kNecessityBreeds] = 3;  // no case holds it at tier III
    host.runFrames(31);
    Values saved = file.loaded;
    saved.push_back({kNecessityBreeds, 3});
    EXPECT_EQ(readSave(), textOf(saved));
    EXPECT_EQ(readFile("Cards.dat.bad"), kOlderDamagedSave);
    EXPECT_EQ(readFile("Cards.dat.bad2"), file.keptAside ? file.content : "<none>");
}

INSTANTIATE_TEST_SUITE_P(Files, CardsLoadTest, ::testing::ValuesIn(kLoadCases),
                         [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

TEST_F(CardsTest, WithoutAFileNothingIsKeptAside) {
    host.runFrames(1);
    g_cardTier[kFocusFire] = 1;
    host.runFrames(31);
    EXPECT_FALSE(exists("Cards.dat.bad"));
}

// [SECTION] Saving

TEST_F(CardsTest, WhatIsSavedLoadsBackTheSame) {
    const Values collections[] = {
        {{1, 1}},
        kFullCollection,
        {{1, 1}, {2, 2}, {3, 3}, {7, 1}, {14, 2}, {15, 3}, {24, 1}, {25, 2}, {40, 1}, {41, 33}, {42, 25}, {43, 7}},
    };
    AutosaveState saving;
    loadCards(saving);
    for (const Values& collection : collections) {
        setCollection(collection);
        EXPECT_EQ(saveCards(saving), SaveProblem::None);
        EXPECT_EQ(readSave(), textOf(collection));
        resetCollection();
        AutosaveState loading;
        loadCards(loading);
        EXPECT_EQ(loading.found, SaveFileFound::CleanOrNone);
        EXPECT_EQ(collectionText(), textOf(collection));
        EXPECT_FALSE(exists("Cards.dat.tmp"));
    }
}

TEST_F(CardsTest, TheCollectionAsTheMenuLeavesItIsSavedWithinASecond) {
    writeSave(textOf({{1, 1}}));
    host.runFrames(1);
    setCollection(kFullCollection);
    // 1000 ms after the first due autosave, at 33 ms a frame.
    host.runFrames(30);
    EXPECT_EQ(readSave(), textOf({{1, 1}}));
    host.runFrames(1);
    EXPECT_EQ(readSave(), textOf(kFullCollection));
}

// [SECTION] Autosave timing

// The game time of one frame, and whether that frame saves.
struct TimingStep {
    int32_t gameTime;
    bool saves;
};
const TimingStep kTimingSteps[] = {
    {1000, true},   // the first frame saves; re-armed from the read after the save
    {1500, false},  // the timer stands still
    {2400, false},  // past the first read + 1000, not past the second read + 1000
    {2500, false},  // the due time itself is not yet past
    {2501, true},   // re-armed at 3001 + 1000
    {1000, false},  // the timer went back: re-armed from it, at 2000
    {2000, false},
    {2001, true},   // re-armed at 2501 + 1000
    {2400, false},  // 101 ms back from the last read: 1101 ms before the due time, re-armed at 3400
    {3401, true},   // before the old due time
};

TEST_F(CardsTest, TheAutosaveRunsWhenTheGameTimerPassesTheDueTime) {
    // The timer reads 500 ms later once the save has been written, so the
    // due time shows which read re-armed it.
    int32_t frameTime = 0;
    writeSave("0 1 ");  // a collection to save wherever there is no file
    host.onFrameStart = [&](int frame) { frameTime = kTimingSteps[frame].gameTime; };
    host.answer(h::getGameTimer, [&](const sim::Call&) {
        return sim::Result::ofInt(exists("Cards.dat") ? frameTime + 500 : frameTime);
    });
    for (const TimingStep& step : kTimingSteps) {
        host.runFrames(1);
        EXPECT_EQ(exists("Cards.dat"), step.saves) << "frame " << host.frame() - 1 << " at " << step.gameTime;
        std::remove("Cards.dat");
    }
}

TEST_F(CardsTest, AfterTheTimerJumpsBackAnHourSavesResumeWithinAPeriod) {
    writeSave(kAllZeros);
    host.runFrames(40);
    gameTime -= 3600 * 1000;
    g_cardTier[kTheShortGame] = 2;
    host.runFrames(1);
    // The first due autosave after the jump comes one period after it.
    host.runFrames(30);
    EXPECT_EQ(readSave(), kAllZeros);
    host.runFrames(1);
    EXPECT_EQ(readSave(), textOf({{12, 2}}));
}

// [SECTION] Disk writes

std::string spacedWithLineBreaks(std::string text) {
    for (char& c : text)
        if (c == ' ') c = '\n';
    return text;
}

// Which file "Cards.dat" is: every write replaces it by a new file, so its
// inode and change time tell whether it was written.
struct FileIdentity {
    ino_t inode = 0;
    long long changedNs = 0;
    bool operator==(const FileIdentity& other) const {
        return inode == other.inode && changedNs == other.changedNs;
    }
};

FileIdentity identityOf(const char* path) {
    struct stat info;
    if (stat(path, &info) != 0) return {};
    return {info.st_ino, static_cast<long long>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
}

TEST_F(CardsTest, OnlyAChangedCollectionOrAChangedFileIsWritten) {
    // A clean save that already holds the collection is not even written by
    // the first frame.
    writeSave(textOf(kFullCollection));
    const FileIdentity found = identityOf("Cards.dat");
    // About ten seconds of play with nothing changing: ten due autosaves.
    host.runFrames(300);
    EXPECT_EQ(identityOf("Cards.dat"), found);
    EXPECT_EQ(readSave(), textOf(kFullCollection));
    EXPECT_FALSE(exists("Cards.dat.tmp"));

    // A purchase is on disk by the next due autosave.
    g_cardTier[kNecessityBreeds] = 1;
    host.runFrames(31);
    EXPECT_EQ(readSave(), collectionText());
    EXPECT_FALSE(identityOf("Cards.dat") == found);

    // Deleted or changed from outside: the next due autosave reads what is
    // there and joins it with the collection (each card at the higher tier,
    // the file's loadout unless the player changed the loadout), and writes
    // the collection again where the file holds less of it; a file that
    // holds anything but the collection is kept aside first, under the first
    // free name.
    const std::string expected = collectionText();
    struct Outside {
        const char* name;
        std::string content;  // written over "Cards.dat"; "" deletes it
        const char* keptAs;   // or null: nothing is kept aside
    };
    const Outside changes[] = {
        {"deleted", "", nullptr},
        {"the collection in another layout", spacedWithLineBreaks(expected), nullptr},
        {"an older collection with the same loadout", zerosThen("4 9 32 20 "), "Cards.dat.bad"},
    };
    for (const Outside& outside : changes) {
        SCOPED_TRACE(outside.name);
        if (outside.content.empty()) {
            std::remove("Cards.dat");
        } else {
            writeSave(outside.content);
        }
        host.runFrames(31);
        EXPECT_EQ(readSave(), expected);
        EXPECT_EQ(collectionText(), expected);
        if (outside.keptAs) {
            EXPECT_EQ(readFile(outside.keptAs), outside.content);
        }
    }
    // A damaged file stays as it is until the player changes something.
    const std::string grown = expected + "1 ";
    writeSave(grown);
    host.runFrames(62);
    EXPECT_EQ(readSave(), grown);
    EXPECT_FALSE(exists("Cards.dat.bad2"));
    g_cardTier[kHangman] = 1;
    host.runFrames(31);
    EXPECT_EQ(readSave(), collectionText());
    EXPECT_EQ(readFile("Cards.dat.bad2"), grown);
    EXPECT_FALSE(exists("Cards.dat.bad3"));
    EXPECT_FALSE(exists("Cards.dat.tmp"));
}

// [SECTION] A link at "Cards.dat"

// Players link "Cards.dat" into a synced folder: the save goes to the file
// the link names, replaced beside it, and the link stays. Another collection
// put at that file meanwhile is kept aside as any other.
TEST_F(CardsTest, ASaveThroughASymbolicLinkReachesTheFileItNames) {
    ASSERT_EQ(mkdir("synced", 0755), 0);
    std::ofstream("synced/MyCards.dat") << textOf({{kHangman, 2}});
    ASSERT_EQ(symlink("synced/MyCards.dat", "Cards.dat"), 0);
    host.runFrames(1);
    EXPECT_EQ(collectionText(), textOf({{kHangman, 2}}));
    g_cardTier[kFocusFire] = 1;
    host.runFrames(31);
    struct stat info;
    ASSERT_EQ(lstat("Cards.dat", &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(readFile("synced/MyCards.dat"), textOf({{kFocusFire, 1}, {kHangman, 2}}));
    EXPECT_FALSE(exists("synced/MyCards.dat.tmp"));
    EXPECT_FALSE(exists("Cards.dat.tmp"));

    // Restored there by the sync client: joined, kept aside, saved through the link.
    std::ofstream("synced/MyCards.dat") << textOf({{kSharpshooter, 3}});
    host.runFrames(31);
    ASSERT_EQ(lstat("Cards.dat", &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(readFile("synced/MyCards.dat"), textOf({{kFocusFire, 1}, {kSharpshooter, 3}, {kHangman, 2}}));
    EXPECT_EQ(readFile("Cards.dat.bad"), textOf({{kSharpshooter, 3}}));
    EXPECT_FALSE(exists("synced/MyCards.dat.tmp"));
}

// [SECTION] Failed saves

// Something in the way of the temporary file, so the save cannot be written.
struct Obstacle {
    const char* name;
    void (*place)();
    void (*clear)();
    bool removedBySave;  // the failed save removes it
    const char* needs;   // a path the case needs, or null
};
const Obstacle kObstacles[] = {
    {"a directory in place of the temporary file", [] { ASSERT_EQ(mkdir("Cards.dat.tmp", 0755), 0); },
     [] { ASSERT_EQ(rmdir("Cards.dat.tmp"), 0); }, false, nullptr},
    // Writes to /dev/full fail as on a full disk. The failed save removes the
    // temporary file, the link here, so nothing is left to clear.
    {"a full disk", [] { ASSERT_EQ(symlink("/dev/full", "Cards.dat.tmp"), 0); }, [] {}, true, "/dev/full"},
};

TEST_F(CardsTest, ASaveThatCannotBeWrittenLeavesTheOldFileUntilTheNextSucceeds) {
    AutosaveState autosave;
    loadCards(autosave);
    setCollection(kFullCollection);
    for (const Obstacle& obstacle : kObstacles) {
        SCOPED_TRACE(obstacle.name);
        if (obstacle.needs && !exists(obstacle.needs)) continue;
        saveCards(autosave);
        const std::string old = readSave();
        ASSERT_EQ(old, textOf(kFullCollection));

        obstacle.place();
        g_cardTier[kQuiteAnInspiration] = 2;
        g_loadout[0] = kQuiteAnInspiration;
        EXPECT_NE(saveCards(autosave), SaveProblem::None);
        EXPECT_EQ(readSave(), old);
        EXPECT_EQ(exists("Cards.dat.tmp"), !obstacle.removedBySave);

        obstacle.clear();
        EXPECT_EQ(saveCards(autosave), SaveProblem::None);
        EXPECT_EQ(readSave(), collectionText());
        EXPECT_FALSE(exists("Cards.dat.tmp"));
        setCollection(kFullCollection);
    }
}

TEST_F(CardsTest, AFailedSaveIsRetriedTwoSecondsLater) {
    writeSave(textOf(kFullCollection));
    host.runFrames(1);
    ASSERT_EQ(mkdir("Cards.dat.tmp", 0755), 0);
    g_loadout[1] = kGunslingersChoice;
    // The autosave of the 31st frame (game time 2023) fails.
    host.runFrames(31);
    EXPECT_EQ(readSave(), textOf(kFullCollection));
    ASSERT_EQ(rmdir("Cards.dat.tmp"), 0);
    // The due autosave 1000 ms later does not try again; the one 2000 ms
    // after the failure writes the collection.
    host.runFrames(61);
    EXPECT_EQ(readSave(), textOf(kFullCollection));
    host.runFrames(1);
    EXPECT_EQ(readSave(), collectionText());
    EXPECT_EQ(g_loadout[1], 7);
}

// The replace is refused (another program holds "Cards.dat").
int refuseReplace(void*, const char* function, const char*) {
    return std::string(function) == "replaceFileIfUnchanged" ? EBUSY : 0;
}

// The whole save stays in the temporary file for the next attempt, which
// only gives it the name.
TEST_F(CardsTest, WhenCardsDatCannotBeReplacedTheTemporaryFileWaitsForTheNextAttempt) {
    AutosaveState autosave;
    loadCards(autosave);
    setCollection(kFullCollection);
    ASSERT_EQ(saveCards(autosave), SaveProblem::None);
    g_cardTier[kQuiteAnInspiration] = 2;
    g_fileCallWatch = {refuseReplace, nullptr};
    EXPECT_EQ(saveCards(autosave), SaveProblem::FileHeld);
    g_fileCallWatch = {};
    EXPECT_EQ(readSave(), textOf(kFullCollection));
    EXPECT_EQ(readFile("Cards.dat.tmp"), collectionText());

    EXPECT_EQ(saveCards(autosave), SaveProblem::None);
    EXPECT_EQ(readSave(), collectionText());
    EXPECT_FALSE(exists("Cards.dat.tmp"));
}

// [SECTION] Loadout queries

TEST_F(CardsTest, IsCardEquippedAsksAboutTheCardInAnySlot) {
    setCollection({{40, kPaintItBlack}, {41, kSharpshooter}, {42, kOfSinglePurpose}, {43, kHunkerDown}});
    for (CardId id = kFirstDeadEyeCard; id <= kLastPassiveCard; ++id) {
        const bool equipped = id == kPaintItBlack || id == kSharpshooter || id == kOfSinglePurpose || id == kHunkerDown;
        EXPECT_EQ(isCardEquipped(id), equipped) << "CardId " << id;
    }
    EXPECT_FALSE(isCardEquipped(INT32_MAX));
    EXPECT_FALSE(isCardEquipped(INT32_MIN));
}

}  // namespace
