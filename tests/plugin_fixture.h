// A test fixture that runs the whole plug-in through the substitute host in a
// plausible, quiet world: the vendor's model and every texture dictionary
// load at once, the game timer starts at 1000 ms and advances 33 ms a frame,
// the player stands at the origin, far from every camp. Each test runs in a
// fresh temporary directory, so "Cards.dat" starts absent and stays private.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

#include "cards/cards.h"
#include "host/platform.h"
#include "host.h"
#include "natives_known.h"

namespace h = sim::hashes;

// "Cards.dat" as the plug-in writes it for these tiers and slots.
inline std::string saveText(const CardTier (&tiers)[kCatalogueSize], const CardId (&slots)[kLoadoutSlots]) {
    std::string text;
    for (CardTier tier : tiers) text += std::to_string(tier) + " ";
    for (CardId slot : slots) text += std::to_string(slot) + " ";
    return text;
}

// "Cards.dat" as the plug-in writes it for the collection as it is now.
inline std::string collectionText() { return saveText(g_cardTier, g_loadout); }

// `text` written `times` times over.
inline std::string repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

class PluginTest : public ::testing::Test {
protected:
    sim::Host host;
    int32_t gameTime = 1000;   // what the game timer native answers
    int32_t frameStepMs = 33;  // added at the start of every frame after the first

    // `parent` holds the test's directory; where none can be made there, /tmp does.
    explicit PluginTest(const char* parent = "/tmp") {
        std::string pattern = std::string(parent) + "/abilitycards-test-XXXXXX";
        const char* dir = mkdtemp(pattern.data());
        if (!dir) {
            pattern = "/tmp/abilitycards-test-XXXXXX";
            dir = mkdtemp(pattern.data());
        }
        if (!dir) std::abort();
        dir_ = dir;
        char* previous = getcwd(nullptr, 0);
        previousDir_ = previous;
        std::free(previous);
        if (chdir(dir_.c_str()) != 0) std::abort();
        fixFileFolder();  // as the script's start-up does, for tests that save without it
        answerQuietWorld();
    }

    // The next start of the game in the same folder: the plug-in the host
    // ran so far is unloaded with it, a new host loads it again, the game
    // timer starts at 1000 ms again. The answers a test added are gone.
    void startAgain() {
        if (!host.fatal().empty()) ADD_FAILURE() << host.fatal();
        host.~Host();
        new (&host) sim::Host();
        gameTime = 1000;
        answerQuietWorld();
    }

    // A native the game lacks ends the game, as the script hook ends it: the
    // test fails naming the line.
    void TearDown() override {
        if (!host.fatal().empty()) ADD_FAILURE() << host.fatal();
    }

    ~PluginTest() override {
        resetCollection();  // the collection as the program starts, for the next test
        if (chdir(previousDir_.c_str()) != 0) std::abort();
        std::string command = "rm -rf '" + dir_ + "'";
        if (std::system(command.c_str()) != 0) std::abort();
    }

    // The working directory of this test (where "Cards.dat" lives).
    const std::string& dir() const { return dir_; }

    // Writes "Cards.dat" with exactly this content.
    void writeSave(const std::string& content) {
        std::ofstream out("Cards.dat", std::ios::binary);
        out << content;
    }

    // The content of a file, or "<none>" when there is none.
    static std::string readFile(const char* path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return "<none>";
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }

    // The content of "Cards.dat", or "<none>" when there is none.
    std::string readSave() const { return readFile("Cards.dat"); }

    // Whether anything (a file, a folder, a link) is at `path`.
    static bool exists(const char* path) {
        struct stat info;
        return lstat(path, &info) == 0;
    }

    // The native calls of the frames run since the last clearCalls(), by frame.
    std::vector<const sim::Call*> frameCalls(int frame) const { return host.callsInFrame(frame); }

private:
    void answerQuietWorld() {
        host.answer(h::hasModelLoaded, sim::Result::ofBool(true));
        host.answer(h::hasTextureDictLoaded, sim::Result::ofBool(true));
        host.answer(h::getGameTimer, [this](const sim::Call&) { return sim::Result::ofInt(gameTime); });
        host.answer(h::getDistanceBetweenPoints, sim::Result::ofFloat(5000.0f));
        host.onFrameStart = [this](int frame) {
            if (frame > 0) gameTime += frameStepMs;
        };
    }

    std::string dir_;
    std::string previousDir_;
};
