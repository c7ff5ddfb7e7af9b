// The null host: a script host that costs next to nothing, so that what the
// benchmarks measure is the plug-in's own work per frame.
//
// It defines the six host functions of src/host/host_api.h, runs the script
// on a fiber of sim/host/fiber.h (one resume per frame) and answers every
// native from a fixed open-addressed table keyed by hash. It records nothing: it
// only counts the calls, and notes when the frame began and ended. For the
// floor it can capture one frame's call sequence and replay exactly that
// sequence through the same six functions with no plug-in logic around it.
//
//   bench::nullHostReset();                       // empty table, no script
//   bench::nullHostAnswer(h::hasModelLoaded, bench::answerConstant(1));
//   bench::nullHostStartScript();                 // loads the plug-in, fresh fiber
//   int64_t ns = bench::nullHostRunFrame();       // one frame, its time in the plug-in
#pragma once

#include <cstddef>
#include <cstdint>

#include "joaat.h"

namespace bench {

// [SECTION] Answers

enum class AnswerKind : uint8_t {
    Constant,   // `result` every time
    Counter,    // `result`, then `result` + 1, ...: fresh handles
    ArgEquals,  // `result` when argument `arg` equals `match`, else 0
    WriteOut,   // writes the 32-bit `match` through argument `arg`, returns `result`
    NameHash,   // the game's one-at-a-time hash of the name in argument 0
};

struct NativeAnswer {
    uint64_t hash = 0;  // 0: a free row of the table
    AnswerKind kind = AnswerKind::Constant;
    uint8_t arg = 0;
    uint64_t match = 0;
    uint64_t result[3] = {};  // result slots (a Vec3 fills all three)
};

NativeAnswer answerConstant(uint64_t value);
NativeAnswer answerFloat(float value);
NativeAnswer answerVec3(float x, float y, float z);
NativeAnswer answerCounter(uint64_t first);
NativeAnswer answerWhenArg(uint8_t arg, uint64_t match, uint64_t value);
NativeAnswer answerWriteOut(uint8_t arg, int32_t written, uint64_t value);
NativeAnswer answerNameHash();

using sim::joaat;

// [SECTION] Host

// Forgets every answer, the script and the counters. Natives without an
// answer return 0.
void nullHostReset();
// Sets (or replaces) the answer of one native.
void nullHostAnswer(uint64_t hash, NativeAnswer answer);
// Process attach of the plug-in, then a fresh fiber for its script (a fiber
// of an earlier start is dropped where it stands).
void nullHostStartScript();
// Resumes the script for one frame. Returns the nanoseconds the frame spent
// in the plug-in: from the return of its last wait (or the script's start)
// to its next wait, the host's fiber switches left out.
int64_t nullHostRunFrame();
// Native calls made so far.
uint64_t nullHostCalls();

// [SECTION] Floor: one frame's calls, replayed

// Captures the calls of the next frame run (arguments as pushed; an address
// the host writes through, or a name it reads, is redirected to storage of
// the host's own so that replaying it later is safe). Returns false when the
// frame made more calls than fit.
bool nullHostCaptureFrame();
// Calls in the captured frame.
size_t nullHostCapturedCalls();
// The hashes of the captured frame's calls in order (at most max); returns
// how many were written.
size_t nullHostCapturedHashes(uint64_t* hashes, size_t max);
// Replays the captured frame through nativeInit/nativePush64/nativeCall, as
// a script of its own on its own fiber (one frame per call), and returns the
// nanoseconds it took, timed exactly as nullHostRunFrame times a frame.
int64_t nullHostReplayFrame();

}  // namespace bench
