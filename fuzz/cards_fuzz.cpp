// Fuzz target: "Cards.dat" made of arbitrary bytes, loaded as at start-up.
//
// For every input the bytes become "Cards.dat" in a private directory, the
// collection starts cleared (as at program start) and loadCards reads it.
// Afterwards the collection must hold what the pages rely on:
//   - every entry of g_cardTier is 0..3, and 0 for the empty card and 34..39;
//   - slot 0 is empty or a Dead Eye card (1..6);
//   - slots 1..3 are empty or passive cards (7..33), no card in two of them.
// And the loaded collection must survive a save and a second load unchanged.
// A broken rule aborts, which libFuzzer reports with the input.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cards/cards.h"
#include "host/host_api.h"

// [SECTION] A host that answers nothing (the loader calls no native)

namespace {
uint64_t g_noResult[4];  // the result slots of every native: zeros
}

extern "C" {
void scriptRegister(void*, void (*)()) {}
void scriptUnregister(void*) {}
void scriptWait(uint32_t) {}
void nativeInit(uint64_t) {}
void nativePush64(uint64_t) {}
uint64_t* nativeCall() { return g_noResult; }
}

// [SECTION] Invariants

namespace {

void fail(const char* rule, int index, int value) {
    std::fprintf(stderr, "loaded collection breaks a rule: %s (index %d holds %d)\n", rule, index, value);
    std::abort();
}

void checkCollection() {
    for (int id = 0; id < kCatalogueSize; ++id) {
        const CardTier tier = g_cardTier[id];
        if (tier < 0 || tier > kMaxTier) fail("a tier is 0..3", id, tier);
        if ((id == 0 || id >= kCardCount) && tier != 0) fail("no card, no tier", id, tier);
    }
    const CardId deadEye = g_loadout[0];
    if (deadEye != 0 && (deadEye < kFirstDeadEyeCard || deadEye > kLastDeadEyeCard))
        fail("slot 0 holds a Dead Eye card or nothing", 0, deadEye);
    for (int slot = 1; slot < kLoadoutSlots; ++slot) {
        const CardId card = g_loadout[slot];
        if (card == 0) continue;
        if (card < kFirstPassiveCard || card > kLastPassiveCard) fail("a passive slot holds a passive card", slot, card);
        for (int other = 1; other < slot; ++other)
            if (g_loadout[other] == card) fail("no card in two passive slots", slot, card);
    }
}

void writeFile(const char* name, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(name, "wb");
    if (!file) std::abort();
    if (size && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
}

}  // namespace

// [SECTION] libFuzzer entry points

namespace {

// The private directory where the inputs become "Cards.dat"; removed at exit.
// Each input is run inside it and the fuzzer's own directory is restored
// after, so that corpus paths and crash files keep their places.
// In memory (/dev/shm) where there is one: a disk's journal would make every
// input wait for its writes.
char g_scratchDir[64] = "/dev/shm/abilitycards-fuzz-XXXXXX";
int g_fuzzerDir = -1;  // descriptor of the directory the fuzzer started in

void removeScratchDirectory() {
    if (chdir(g_scratchDir) == 0) {
        std::remove("Cards.dat");
        std::remove("Cards.dat.tmp");
    }
    if (fchdir(g_fuzzerDir) != 0) return;
    rmdir(g_scratchDir);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_fuzzerDir = open(".", O_RDONLY | O_DIRECTORY);
    if (g_fuzzerDir < 0) std::abort();
    if (!mkdtemp(g_scratchDir)) {
        std::strcpy(g_scratchDir, "/tmp/abilitycards-fuzz-XXXXXX");
        if (!mkdtemp(g_scratchDir)) std::abort();
    }
    std::atexit(removeScratchDirectory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (chdir(g_scratchDir) != 0) std::abort();
    writeFile("Cards.dat", data, size);
    resetCollection();
    AutosaveState loading;
    loadCards(loading);
    checkCollection();

    // What was loaded is saved and loads again as it was.
    CardTier tiers[kCatalogueSize];
    CardId slots[kLoadoutSlots];
    std::memcpy(tiers, g_cardTier, sizeof tiers);
    std::memcpy(slots, g_loadout, sizeof slots);
    // Saved where there is no file (a damaged one would be kept aside first).
    std::remove("Cards.dat");
    if (saveCards(loading) != SaveProblem::None) {
        std::fprintf(stderr, "a collection could not be saved\n");
        std::abort();
    }
    resetCollection();
    // A file the plug-in wrote itself is never taken for a damaged one.
    AutosaveState again;
    loadCards(again);
    if (again.found != SaveFileFound::CleanOrNone) {
        std::fprintf(stderr, "a saved collection does not load cleanly\n");
        std::abort();
    }
    if (std::memcmp(tiers, g_cardTier, sizeof tiers) != 0 || std::memcmp(slots, g_loadout, sizeof slots) != 0) {
        std::fprintf(stderr, "a saved collection loads differently\n");
        std::abort();
    }
    if (fchdir(g_fuzzerDir) != 0) std::abort();
    return 0;
}
