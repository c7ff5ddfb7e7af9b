// When the collection cannot be saved: what start-up does with each file it
// finds, a file that could not be read left alone, damaged files kept aside
// without replacing older ones, the line every menu page shows while nothing
// is saved, and the back-off of failed saves. The plug-in's file calls are
// watched (and failed where a test says) through the platform layer.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "host/platform.h"
#include "menu/menu.h"
#include "menu_fixture.h"

namespace {

constexpr int kValues = kCatalogueSize + kLoadoutSlots;

const char* const kKeptAsideNames[] = {"Cards.dat.bad",  "Cards.dat.bad2", "Cards.dat.bad3",
                                       "Cards.dat.bad4", "Cards.dat.bad5", "Cards.dat.bad6",
                                       "Cards.dat.bad7", "Cards.dat.bad8", "Cards.dat.bad9"};

const std::string kDamaged = "0 2 0 x";  // loads tier 2 for card 1, then stops at the letter

const std::string kAllZeros = repeat("0 ", kValues);

// "Cards.dat" for the given tiers and no loadout.
std::string tiersText(std::initializer_list<std::pair<int, int>> tiers) {
    CardTier all[kCatalogueSize] = {};
    const CardId slots[kLoadoutSlots] = {};
    for (auto [card, tier] : tiers) all[card] = tier;
    return saveText(all, slots);
}

// What an earlier run kept as the n-th name.
std::string olderKeptAside(int n) { return "kept by an earlier run, " + std::to_string(n + 1); }

// One call of a file function of the platform layer.
struct FileCall {
    std::string function;
    std::string path;
    int32_t gameTime;
};

// Sees the plug-in's file calls through the platform layer for as long as it
// lives; `fault` answers an errno to fail a call with (0 lets it through).
class FileWatch {
public:
    std::vector<FileCall> calls;
    std::function<int(const std::string& function, const std::string& path)> fault;

    explicit FileWatch(const int32_t& gameTime) : gameTime_(gameTime) { g_fileCallWatch = {&FileWatch::watch, this}; }
    ~FileWatch() { g_fileCallWatch = {}; }

    // Game times of the calls of `function`.
    std::vector<int32_t> timesOf(const char* function) const {
        std::vector<int32_t> times;
        for (const FileCall& call : calls)
            if (call.function == function) times.push_back(call.gameTime);
        return times;
    }

    // The calls that could change a file on disk.
    int writes() const {
        int count = 0;
        for (const FileCall& call : calls) count += call.function != "readFileStart" && call.function != "fileIsMissing";
        return count;
    }

private:
    static int watch(void* context, const char* function, const char* path) {
        FileWatch& files = *static_cast<FileWatch*>(context);
        files.calls.push_back({function, path, files.gameTime_});
        return files.fault ? files.fault(function, path) : 0;
    }
    const int32_t& gameTime_;
};

// The save notice drawn in a frame, "" when none; every such line is in the
// pages' body face.
std::string noticeIn(const sim::Host& host, int frame) {
    std::string notice;
    for (const sim::Call* call : host.callsTo(h::displayText, frame)) {
        const std::string text = sim::stripMarkup(call->s(0));
        if (text.find("Cards.dat") == std::string::npos) continue;
        EXPECT_EQ(sim::markupFace(call->s(0)), "$body") << text;
        EXPECT_TRUE(notice.empty()) << "two notices in frame " << frame;
        notice = text;
    }
    return notice;
}

// The menu fixture, with the plug-in's file calls watched.
class NotSavedTest : public MenuTest {
protected:
    FileWatch files{gameTime};

    std::string noticeIn(int frame) const { return ::noticeIn(host, frame); }

    // What is at `path`: a file's content, a folder with its file "keep", or "<none>".
    static std::string whatIsAt(const std::string& path) {
        struct stat info;
        if (lstat(path.c_str(), &info) != 0) return "<none>";
        if (S_ISDIR(info.st_mode)) return "folder holding " + readFile((path + "/keep").c_str());
        return readFile(path.c_str());
    }

    static void putFolderAt(const char* path) {
        ASSERT_EQ(mkdir(path, 0755), 0);
        std::ofstream(std::string(path) + "/keep") << "kept";
    }
    static void removeFolderAt(const char* path) {
        ASSERT_EQ(std::remove((std::string(path) + "/keep").c_str()), 0);
        ASSERT_EQ(rmdir(path), 0);
    }
};

// [SECTION] Start-up situations

const char* const kFolder = "<folder>";  // a folder in place of "Cards.dat": it cannot be read

struct StartCase {
    const char* name;
    const char* found;       // "Cards.dat" at start-up: its text, kFolder, or null for none
    const char* temporary;   // "Cards.dat.tmp" at start-up: its text, or null for none
    int olderKeptAside;      // the first this many kept-aside names are taken by an earlier run
    const char* keptAs;      // the name the found file ends up under, or null
    std::string savedAfter;  // what is at "Cards.dat" after 80 frames
    const char* notice;      // why the menu says the collection is not being saved, or null
};
void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

const char* const kClean = "0 3 0 0 0 0 0 0 0 2 ";  // tier III of card 1, tier II of card 9

const StartCase kStartCases[] = {
    {"NoFile", nullptr, nullptr, 0, nullptr, kAllZeros, nullptr},
    {"Clean", kClean, nullptr, 0, nullptr, tiersText({{1, 3}, {9, 2}}), nullptr},
    {"Damaged", kDamaged.c_str(), nullptr, 0, "Cards.dat.bad", tiersText({{1, 2}}),
     "Cards.dat could not be read whole: that copy is kept as Cards.dat.bad"},
    {"DamagedWithAnOlderOneKept", kDamaged.c_str(), nullptr, 1, "Cards.dat.bad2", tiersText({{1, 2}}),
     "Cards.dat could not be read whole: that copy is kept as Cards.dat.bad2"},
    {"DamagedWithEightOlderOnesKept", kDamaged.c_str(), nullptr, 8, "Cards.dat.bad9", tiersText({{1, 2}}),
     "Cards.dat could not be read whole: that copy is kept as Cards.dat.bad9"},
    // Nothing may be written over the damaged file while it cannot be kept.
    {"DamagedWithAllNineNamesTaken", kDamaged.c_str(), nullptr, 9, nullptr, kDamaged,
     "Cards.dat: cards are not being saved (Cards.dat.bad to .bad9 are all taken)"},
    {"AFolderInItsPlace", kFolder, nullptr, 0, nullptr, "folder holding kept",
     "Cards.dat: cards are not being saved (a folder named Cards.dat is in the way)"},
    // A replace cut off before the temporary file took the name: that file
    // is the last save, loaded by the usual rules.
    {"OnlyADamagedTemporaryFile", nullptr, kDamaged.c_str(), 0, "Cards.dat.bad", tiersText({{1, 2}}),
     "Cards.dat could not be read whole: that copy is kept as Cards.dat.bad"},
    // Beside "Cards.dat", the temporary file is no save: it is never read.
    {"CleanWithATemporaryFile", kClean, kDamaged.c_str(), 0, nullptr, tiersText({{1, 3}, {9, 2}}), nullptr},
};

struct StartTest : NotSavedTest, ::testing::WithParamInterface<StartCase> {};

TEST_P(StartTest, KeepsWhatItFindsAndSaysWhenItCannotSave) {
    const StartCase& c = GetParam();
    if (c.found == kFolder) putFolderAt("Cards.dat");
    else if (c.found) writeSave(c.found);
    if (c.temporary) std::ofstream("Cards.dat.tmp") << c.temporary;
    for (int n = 0; n < c.olderKeptAside; ++n) std::ofstream(kKeptAsideNames[n]) << olderKeptAside(n);

    start();
    idle(68);
    openMenu();
    const int last = idle(10);
    ASSERT_EQ(last, 79);

    for (int n = 0; n < 9; ++n) {
        const char* name = kKeptAsideNames[n];
        const std::string expected = n < c.olderKeptAside                     ? olderKeptAside(n)
                                     : c.keptAs && std::string(c.keptAs) == name ? std::string(c.found ? c.found : c.temporary)
                                                                                 : "<none>";
        EXPECT_EQ(whatIsAt(name), expected) << name;
    }
    EXPECT_EQ(whatIsAt("Cards.dat"), c.savedAfter);
    EXPECT_FALSE(exists("Cards.dat.tmp"));
    EXPECT_EQ(noticeIn(last), c.notice ? c.notice : "");
}

INSTANTIATE_TEST_SUITE_P(Files, StartTest, ::testing::ValuesIn(kStartCases),
                         [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// [SECTION] A file that could not be read

// Refused as the game's folder refuses a file another program holds without
// sharing: it exists, but cannot be opened. Each start opens the menu (the
// loadout page) once it has played a second.
using CardsStartTest = PluginTest;

TEST_F(CardsStartTest, AFileThatCouldNotBeReadSurvivesTwoStartsUntouched) {
    const std::string original = tiersText({{3, 3}, {20, 1}});
    writeSave(original);
    FileWatch files(gameTime);
    files.fault = [](const std::string& function, const std::string& path) {
        return function == "readFileStart" && path == "Cards.dat" ? EACCES : 0;
    };
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first start" : "second start");
        if (run == 1) startAgain();
        host.runFrames(1);
        g_cardTier[9] = 1;  // bought in this run: it cannot be saved
        host.runFrames(40);
        g_menuScreen = MenuScreen::Loadout;
        host.runFrames(39);
        EXPECT_EQ(noticeIn(host, 79), "Cards.dat: cards are not being saved (the file could not be read)");
        EXPECT_EQ(readSave(), original);
        for (const char* name : kKeptAsideNames) EXPECT_FALSE(exists(name)) << name;
        EXPECT_FALSE(exists("Cards.dat.tmp"));
        EXPECT_EQ(files.writes(), 0);
    }
}

// [SECTION] Damaged files kept aside

// The folder cannot be searched: the rename fails and so does the look-up
// that would tell whether the file is still there.
TEST_F(NotSavedTest, ALookUpThatFailsDoesNotLetASaveReplaceTheDamagedFile) {
    writeSave(kDamaged);
    bool folderRefused = true;
    files.fault = [&](const std::string& function, const std::string&) {
        return folderRefused && (function == "renameWithoutReplacing" || function == "fileIsMissing") ? EACCES : 0;
    };
    start();
    g_cardTier[9] = 1;  // bought in this run
    openMenu();
    int last = idle(200);
    EXPECT_EQ(readSave(), kDamaged);
    EXPECT_FALSE(exists("Cards.dat.bad"));
    EXPECT_TRUE(files.timesOf("writeFileDurably").empty());
    EXPECT_EQ(noticeIn(last), "Cards.dat: cards are not being saved (the game folder cannot be written)");

    // Once the folder lets the plug-in in, the file is kept and the collection saved.
    folderRefused = false;
    last = idle(250);  // past the 8 s wait after the third failure
    EXPECT_EQ(readFile("Cards.dat.bad"), kDamaged);
    EXPECT_EQ(readSave(), tiersText({{1, 2}, {9, 1}}));
    EXPECT_EQ(noticeIn(last), "Cards.dat could not be read whole: that copy is kept as Cards.dat.bad");
}

// [SECTION] A failing save

// The pages a player can reach, each in a frame that draws only it.
struct PageFrames {
    int loadout, deadEyeList, passiveList, cardTiers;
};

TEST_F(NotSavedTest, AFailingSaveIsShownOnEveryPageUntilASaveSucceeds) {
    writeSave(tiersText({{16, 1}}));  // "Kick In The Butt", the first card of the passive list's tab
    start();
    putFolderAt("Cards.dat.tmp");
    g_cardTier[2] = 1;  // bought: the next due autosave fails
    int frame = openMenu();
    idle(40);

    PageFrames pages{};
    pages.loadout = step();
    step({MenuPrompt::SelectSlot});
    pages.deadEyeList = step();
    step({MenuPrompt::Back});
    step();
    pressed("INPUT_FRONTEND_RIGHT");
    step({MenuPrompt::SelectSlot});
    pages.passiveList = step();
    step({MenuPrompt::OpenTiers});
    pages.cardTiers = step();
    const std::pair<const char*, int> shown[] = {{"ABILITY LOADOUT", pages.loadout},
                                                 {"DEAD EYE ABILITIES", pages.deadEyeList},
                                                 {"RECOVERY ABILITIES", pages.passiveList},
                                                 {"CARD TIERS", pages.cardTiers}};
    for (const auto& [title, pageFrame] : shown) {
        EXPECT_EQ(pagesIn(pageFrame), Pages{title});
        EXPECT_EQ(noticeIn(pageFrame), "Cards.dat: cards are not being saved (a folder named Cards.dat.tmp is in the way)")
            << title;
    }
    // Before the failed save, the page said nothing.
    EXPECT_EQ(noticeIn(frame), "");

    removeFolderAt("Cards.dat.tmp");
    idle(130);  // the 2 s wait after the failure runs out
    EXPECT_EQ(readSave(), tiersText({{2, 1}, {16, 1}}));
    frame = step();
    EXPECT_EQ(pagesIn(frame), Pages{"CARD TIERS"});
    EXPECT_EQ(noticeIn(frame), "");
}

// Every attempt writes "Cards.dat.tmp" first, so its writes count the attempts.
TEST_F(NotSavedTest, FailedSavesBackOffAndAChangeTriesAtOnce) {
    writeSave(tiersText({{16, 1}}));
    start();
    putFolderAt("Cards.dat.tmp");
    g_cardTier[2] = 1;
    idle(1850);  // a minute of game time and more
    const std::vector<int32_t> attempts = files.timesOf("writeFileDurably");
    // The first failure comes at the first due autosave after the change;
    // then each wait doubles, up to 32 s, and an attempt comes at the first
    // due autosave (one a second) after its wait.
    ASSERT_EQ(attempts.size(), 5u);
    EXPECT_EQ(attempts[0], 2023);
    const int32_t waits[] = {2000, 4000, 8000, 16000};
    for (size_t i = 1; i < attempts.size(); ++i) {
        const int32_t gap = attempts[i] - attempts[i - 1];
        EXPECT_GT(gap, waits[i - 1]) << "attempt " << i;
        EXPECT_LE(gap, waits[i - 1] + 1000 + 2 * frameStepMs) << "attempt " << i;
    }

    // A purchase while the wait is 32 s is tried by the next due autosave.
    g_cardTier[3] = 1;
    const int32_t bought = gameTime;
    idle(32);
    ASSERT_EQ(files.timesOf("writeFileDurably").size(), 6u);
    EXPECT_LE(files.timesOf("writeFileDurably").back() - bought, 1000 + 2 * frameStepMs);

    // Once a save succeeds, the autosave is back to one a second.
    removeFolderAt("Cards.dat.tmp");
    g_cardTier[4] = 1;
    idle(32);
    EXPECT_EQ(readSave(), tiersText({{2, 1}, {3, 1}, {4, 1}, {16, 1}}));
    g_cardTier[5] = 1;
    idle(32);
    EXPECT_EQ(readSave(), tiersText({{2, 1}, {3, 1}, {4, 1}, {5, 1}, {16, 1}}));
}

// The damaged file is held by another program: renaming it fails until the
// program lets go, and no save replaces it meanwhile.
TEST_F(NotSavedTest, WhileTheDamagedSaveCannotBeKeptAsideNothingReplacesIt) {
    writeSave(kDamaged);
    bool held = true;
    files.fault = [&](const std::string& function, const std::string& path) {
        return held && function == "renameWithoutReplacing" && path == "Cards.dat" ? EBUSY : 0;
    };
    host.runFrames(1);
    g_cardTier[9] = 1;  // bought in this run
    host.runFrames(200);
    EXPECT_EQ(readSave(), kDamaged);
    EXPECT_FALSE(exists("Cards.dat.bad"));
    EXPECT_FALSE(exists("Cards.dat.tmp"));
    EXPECT_TRUE(files.timesOf("writeFileDurably").empty());

    held = false;
    host.runFrames(300);
    EXPECT_EQ(readFile("Cards.dat.bad"), kDamaged);
    EXPECT_EQ(readSave(), tiersText({{1, 2}, {9, 1}}));
}

}  // namespace
