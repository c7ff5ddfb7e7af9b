// The null host's table, fiber and six host functions (see null_host.h).
//
// Per call the host stores the hash, stores each pushed argument, finds the
// hash in a 256-row open-addressed table and hands back the answer's slots:
// about what any real host must do to dispatch a native, and nothing more.
#include "null_host.h"

#include <time.h>

#include <cstring>

#include "fiber.h"
#include "host/host_api.h"

namespace bench {

// [SECTION] Limits

constexpr size_t kTableRows = 256;  // power of two, well above the 91 natives
constexpr int kMaxArgs = 16;        // the widest native takes 12
constexpr size_t kMaxCapturedWords = 64 * 1024;  // hash, count and arguments of each captured call
constexpr size_t kNamePool = 64 * 1024;  // bytes of captured names
constexpr size_t kFiberStack = 1 << 20;  // bytes

static_assert((kTableRows & (kTableRows - 1)) == 0, "the table is indexed by a mask");

// [SECTION] State

namespace {

struct NullHost {
    NativeAnswer table[kTableRows];
    void (*script)() = nullptr;
    sim::Fiber* fiber = nullptr;        // the plug-in's script
    sim::Fiber* replayFiber = nullptr;  // the floor's replay
    uint64_t replaySink = 0;            // keeps the replay's reads of results
    uint64_t calls = 0;
    // The call being made.
    uint64_t hash = 0;
    int argc = 0;
    uint64_t args[kMaxArgs] = {};
    uint64_t result[3] = {};
    // Frame timing, nanoseconds of the monotonic clock.
    int64_t frameStart = 0;
    int64_t frameEnd = 0;
    // Capture of one frame, packed as the replay reads it: per call the
    // hash, the argument count and the arguments, nothing else.
    bool capturing = false;
    bool captureOverflow = false;
    size_t captured = 0;  // calls
    size_t capturedWords = 0;
    uint64_t capture[kMaxCapturedWords];
    size_t namePoolUsed = 0;
    char namePool[kNamePool];
    int32_t outScratch = 0;  // where replayed out-parameters are written
};

// The one null host of the process; its table is empty until answers are set.
NullHost g_host;
char g_moduleToken;  // its address stands for the plug-in's module handle

int64_t nowNs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

size_t rowOf(uint64_t hash) { return static_cast<size_t>(hash ^ (hash >> 29)) & (kTableRows - 1); }

const NativeAnswer* findAnswer(uint64_t hash) {
    for (size_t row = rowOf(hash);; row = (row + 1) & (kTableRows - 1)) {
        const NativeAnswer& answer = g_host.table[row];
        if (answer.hash == hash) return &answer;
        if (answer.hash == 0) return nullptr;
    }
}

void fiberEntry(void*) {
    g_host.frameStart = nowNs();
    g_host.script();
}

// The script of the floor: the captured frame's calls, one frame per resume,
// on a fiber of its own so that it is timed exactly as the plug-in's frames.
void replayEntry(void*) {
    g_host.frameStart = nowNs();
    for (;;) {
        uint64_t sink = 0;
        const uint64_t* word = g_host.capture;
        for (size_t n = 0; n < g_host.captured; ++n) {
            nativeInit(word[0]);
            const uint64_t argc = word[1];
            word += 2;
            for (uint64_t a = 0; a < argc; ++a) nativePush64(*word++);
            sink += nativeCall()[0];
        }
        g_host.replaySink = sink;
        scriptWait(0);
    }
}

// Notes the call being made into the capture, redirecting what the host
// writes through or reads to its own storage.
void captureCall(const NativeAnswer* answer) {
    const size_t argc = g_host.argc < kMaxArgs ? static_cast<size_t>(g_host.argc) : kMaxArgs;
    if (g_host.capturedWords + 2 + argc > kMaxCapturedWords) {
        g_host.captureOverflow = true;
        return;
    }
    uint64_t* words = g_host.capture + g_host.capturedWords;
    words[0] = g_host.hash;
    words[1] = argc;
    uint64_t* args = words + 2;
    std::memcpy(args, g_host.args, argc * sizeof args[0]);
    g_host.capturedWords += 2 + argc;
    ++g_host.captured;
    if (!answer) return;
    if (answer->kind == AnswerKind::WriteOut) {
        args[answer->arg] = reinterpret_cast<uintptr_t>(&g_host.outScratch);
    } else if (answer->kind == AnswerKind::NameHash) {
        const char* name = reinterpret_cast<const char*>(static_cast<uintptr_t>(args[0]));
        size_t length = std::strlen(name) + 1;
        if (g_host.namePoolUsed + length > kNamePool) {
            g_host.captureOverflow = true;
            return;
        }
        char* copy = g_host.namePool + g_host.namePoolUsed;
        std::memcpy(copy, name, length);
        g_host.namePoolUsed += length;
        args[0] = reinterpret_cast<uintptr_t>(copy);
    }
}

}  // namespace

// [SECTION] Answers

NativeAnswer answerConstant(uint64_t value) {
    NativeAnswer answer;
    answer.result[0] = value;
    return answer;
}

NativeAnswer answerFloat(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return answerConstant(bits);
}

NativeAnswer answerVec3(float x, float y, float z) {
    NativeAnswer answer;
    answer.result[0] = answerFloat(x).result[0];
    answer.result[1] = answerFloat(y).result[0];
    answer.result[2] = answerFloat(z).result[0];
    return answer;
}

NativeAnswer answerCounter(uint64_t first) {
    NativeAnswer answer = answerConstant(first);
    answer.kind = AnswerKind::Counter;
    return answer;
}

NativeAnswer answerWhenArg(uint8_t arg, uint64_t match, uint64_t value) {
    NativeAnswer answer = answerConstant(value);
    answer.kind = AnswerKind::ArgEquals;
    answer.arg = arg;
    answer.match = match;
    return answer;
}

NativeAnswer answerWriteOut(uint8_t arg, int32_t written, uint64_t value) {
    NativeAnswer answer = answerConstant(value);
    answer.kind = AnswerKind::WriteOut;
    answer.arg = arg;
    answer.match = static_cast<uint32_t>(written);
    return answer;
}

NativeAnswer answerNameHash() {
    NativeAnswer answer;
    answer.kind = AnswerKind::NameHash;
    return answer;
}

// [SECTION] Host

void nullHostReset() {
    for (NativeAnswer& row : g_host.table) row = NativeAnswer();
    g_host.script = nullptr;
    g_host.calls = 0;
    g_host.captured = 0;
    g_host.capturing = false;
}

void nullHostAnswer(uint64_t hash, NativeAnswer answer) {
    answer.hash = hash;
    for (size_t row = rowOf(hash);; row = (row + 1) & (kTableRows - 1)) {
        NativeAnswer& slot = g_host.table[row];
        if (slot.hash == hash || slot.hash == 0) {
            slot = answer;
            return;
        }
    }
}

void nullHostStartScript() {
    // A fiber of an earlier start is suspended inside its frame loop; it is
    // dropped as it stands, as a host drops a script it stops running.
    sim::fiberDestroy(g_host.fiber);
    g_host.fiber = nullptr;
    pluginProcessAttach(&g_moduleToken);
    g_host.fiber = sim::fiberCreate(fiberEntry, nullptr, kFiberStack);
}

int64_t nullHostRunFrame() {
    sim::fiberResume(g_host.fiber);
    return g_host.frameEnd - g_host.frameStart;
}

uint64_t nullHostCalls() { return g_host.calls; }

// [SECTION] Floor

bool nullHostCaptureFrame() {
    g_host.captured = 0;
    g_host.capturedWords = 0;
    g_host.namePoolUsed = 0;
    g_host.captureOverflow = false;
    g_host.capturing = true;
    nullHostRunFrame();
    g_host.capturing = false;
    // The replay's fiber is made here, so that replaying allocates nothing.
    if (!g_host.replayFiber) g_host.replayFiber = sim::fiberCreate(replayEntry, nullptr, kFiberStack);
    return !g_host.captureOverflow;
}

size_t nullHostCapturedCalls() { return g_host.captured; }

size_t nullHostCapturedHashes(uint64_t* hashes, size_t max) {
    const uint64_t* word = g_host.capture;
    size_t n = 0;
    for (; n < g_host.captured && n < max; ++n) {
        hashes[n] = word[0];
        word += 2 + word[1];
    }
    return n;
}

int64_t nullHostReplayFrame() {
    sim::fiberResume(g_host.replayFiber);
    return g_host.frameEnd - g_host.frameStart;
}

}  // namespace bench

// [SECTION] The six host functions, as the plug-in imports them
//
// Never inlined into the plug-in, also under link-time optimisation: a real
// host is another module, reached by a call.

using bench::g_host;

#define NULL_HOST_ENTRY __attribute__((noinline))

extern "C" {
NULL_HOST_ENTRY void scriptRegister(void* module, void (*script)()) {
    if (module == &bench::g_moduleToken) g_host.script = script;
}

NULL_HOST_ENTRY void scriptUnregister(void* module) {
    if (module == &bench::g_moduleToken) g_host.script = nullptr;
}

NULL_HOST_ENTRY void scriptWait(uint32_t) {
    g_host.frameEnd = bench::nowNs();
    sim::fiberYield();
    g_host.frameStart = bench::nowNs();
}

NULL_HOST_ENTRY void nativeInit(uint64_t hash) {
    g_host.hash = hash;
    g_host.argc = 0;
}

NULL_HOST_ENTRY void nativePush64(uint64_t value) {
    if (g_host.argc < bench::kMaxArgs) g_host.args[g_host.argc] = value;
    ++g_host.argc;
}

NULL_HOST_ENTRY uint64_t* nativeCall() {
    using bench::AnswerKind;
    ++g_host.calls;
    const bench::NativeAnswer* answer = bench::findAnswer(g_host.hash);
    if (g_host.capturing) bench::captureCall(answer);
    uint64_t* result = g_host.result;
    if (!answer) {
        result[0] = result[1] = result[2] = 0;
        return result;
    }
    switch (answer->kind) {
    case AnswerKind::Constant:
        return const_cast<uint64_t*>(answer->result);
    case AnswerKind::Counter:
        result[0] = const_cast<bench::NativeAnswer*>(answer)->result[0]++;
        return result;
    case AnswerKind::ArgEquals:
        result[0] = g_host.args[answer->arg] == answer->match ? answer->result[0] : 0;
        return result;
    case AnswerKind::WriteOut: {
        const int32_t written = static_cast<int32_t>(static_cast<uint32_t>(answer->match));
        std::memcpy(reinterpret_cast<void*>(static_cast<uintptr_t>(g_host.args[answer->arg])), &written,
                    sizeof written);
        return const_cast<uint64_t*>(answer->result);
    }
    case AnswerKind::NameHash:
        result[0] = bench::joaat(reinterpret_cast<const char*>(static_cast<uintptr_t>(g_host.args[0])));
        return result;
    }
    return result;
}
}
