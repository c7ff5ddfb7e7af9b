// A save killed at any moment: a child process saves one collection after
// another as fast as it can and is killed with SIGKILL at a random moment,
// a few hundred times over. After every kill "Cards.dat" must be exactly one
// whole save, the old one or the new one the child was writing, never a
// mixture of two or a file cut short.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "cards/cards.h"
#include "plugin_fixture.h"

namespace {

constexpr int kKills = 300;
constexpr int kMaxLifeUs = 1500;  // a child is killed 0..1.5 ms after its first save
constexpr unsigned kRandomSeed = 20240611;
constexpr unsigned kChildAlarmSeconds = 20;  // a child the test lost ends by itself

// Save number n: a clean collection that holds n in the tiers of cards 1 to
// 16 (two bits a card) and a check of n in those of cards 17 to 32, so that
// a mixture of two saves never passes for a save; its passive slots are
// empty or not with n, so that its length goes up and down and a file cut
// short never equals a save.
void setNumberedCollection(int n) {
    resetCollection();
    const uint32_t check = static_cast<uint32_t>(n) * 2654435761u;
    for (int pair = 0; pair < 16; ++pair) {
        g_cardTier[1 + pair] = (static_cast<uint32_t>(n) >> (2 * pair)) & 3;
        g_cardTier[17 + pair] = (check >> (2 * pair)) & 3;
    }
    g_loadout[0] = n % 7;
    g_loadout[1] = n % 3 == 0 ? 0 : 7 + n % 9;   // 7..15
    g_loadout[2] = n % 5 == 0 ? 0 : 16 + n % 9;  // 16..24
    g_loadout[3] = n % 2 == 0 ? 0 : 25 + n % 9;  // 25..33
}

// The file as the plug-in writes it for save number n.
std::string numberedSave(int n) {
    setNumberedCollection(n);
    return collectionText();
}

// The save number the tiers of a file hold, or -1 when it holds no 44 values.
int saveNumberOf(const std::string& content) {
    std::istringstream in(content);
    long long values[kCatalogueSize + kLoadoutSlots] = {};
    for (long long& value : values)
        if (!(in >> value)) return -1;
    uint32_t n = 0;
    for (int pair = 0; pair < 16; ++pair) n |= static_cast<uint32_t>(values[1 + pair] & 3) << (2 * pair);
    return n <= INT32_MAX ? static_cast<int>(n) : -1;
}

// The child: loads what the last child left, as the plug-in's start-up does
// (a run saves only over what it read), then saves numbers first, first + 1,
// ... until it is killed. It reports on `readyPipe` once its first save is complete, so every round
// adds at least one save, however slowly the child gets going.
[[noreturn]] void saveForever(int first, int readyPipe) {
    alarm(kChildAlarmSeconds);
    AutosaveState autosave;
    loadCards(autosave);
    for (int n = first;; ++n) {
        setNumberedCollection(n);
        if (saveCards(autosave) != SaveProblem::None) _exit(3);
        const char ready = 1;
        if (n == first && write(readyPipe, &ready, 1) != 1) _exit(2);
    }
}

using CardsCrashTest = PluginTest;

TEST_F(CardsCrashTest, AKilledSaveLeavesOneWholeSaveOldOrNew) {
    AutosaveState autosave;
    loadCards(autosave);
    setNumberedCollection(0);
    ASSERT_EQ(saveCards(autosave), SaveProblem::None);
    int lastSeen = 0;
    std::mt19937 random(kRandomSeed);
    std::uniform_int_distribution<int> lifeUs(0, kMaxLifeUs);

    for (int round = 0; round < kKills; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) saveForever(lastSeen + 1, ready[1]);

        char byte = 0;
        const bool started = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        close(ready[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(lifeUs(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(started);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << round << ", status " << status;

        // The child's first save, or one after it; nothing older, nothing else.
        const std::string content = readSave();
        const int number = saveNumberOf(content);
        ASSERT_GT(number, lastSeen) << "round " << round << ": \"" << content << "\"";
        ASSERT_EQ(content, numberedSave(number)) << "round " << round;
        lastSeen = number;
    }
}

}  // namespace
