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

// Save number n: its number in the last tier entry (entries 34..39 are saved
// as they stand), tiers and slots that change with n, and a length that goes
// up and down, so that a cut or mixed file never equals a save.
void setNumberedCollection(int n) {
    for (CardId id = 0; id < kCatalogueSize; ++id) g_cardTier[id] = (n + id) % 4;
    g_cardTier[0] = n % 3 == 0 ? 1000000 : n % 10;
    g_cardTier[kCatalogueSize - 1] = n;
    for (int slot = 0; slot < kLoadoutSlots; ++slot) g_loadout[slot] = (n * (slot + 3)) % 34;
}

// The file as the plug-in writes it for save number n.
std::string numberedSave(int n) {
    setNumberedCollection(n);
    return collectionText();
}

// The save number in a file's 40th value, or -1 when it has none.
int saveNumberOf(const std::string& content) {
    std::istringstream in(content);
    long long value = -1;
    for (int i = 0; i < kCatalogueSize; ++i)
        if (!(in >> value)) return -1;
    return value >= 0 && value <= INT32_MAX ? static_cast<int>(value) : -1;
}

// The child: saves numbers first, first + 1, ... until it is killed. It
// reports on `readyPipe` once its first save is complete, so every round
// adds at least one save, however slowly the child gets going.
[[noreturn]] void saveForever(int first, int readyPipe) {
    alarm(kChildAlarmSeconds);
    for (int n = first;; ++n) {
        setNumberedCollection(n);
        saveCards();
        const char ready = 1;
        if (n == first && write(readyPipe, &ready, 1) != 1) _exit(2);
    }
}

using CardsCrashTest = PluginTest;

TEST_F(CardsCrashTest, AKilledSaveLeavesOneWholeSaveOldOrNew) {
    setNumberedCollection(0);
    saveCards();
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
