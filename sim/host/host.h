// The substitute script host: runs the plug-in's script on a fiber, one game
// frame per step, records every native call it makes and answers each native
// from a programmable table.
//
//   sim::Host host;                         // becomes the host the plug-in talks to
//   host.answer(kGetGameTimer, [](const sim::Call& c) { return sim::Result::ofInt(c.frame * 33); });
//   host.runFrames(3);                      // loads the plug-in on first use
//   EXPECT_EQ(host.count(kDisplayText), 0);
//
// Defaults: hashName answers the game's one-at-a-time hash of the lower-cased
// name (sim::joaat), the text-value native answers a handle that later calls
// resolve back to its text, every other native answers 0 (or what `fallback`
// returns). One Host exists at a time.
//
// The host is as strict as the script hook on the game build the world plays
// (sim/host/native_record.h): a nullsub is recorded and answered with
// nothing, whatever answer is set for it; a call of a hash that build lacks
// (gone from its native table, or in no row of the record) ends the game:
// the host prints "FATAL: Can't find native 0x<hash>" to the standard error,
// the script is never resumed again, and fatal() holds the line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "joaat.h"

namespace sim {

struct Fiber;

constexpr int kMaxArgs = 16;

// One native call as the plug-in made it.
struct Call {
    uint64_t hash = 0;
    int frame = 0;  // frames completed before the call (start-up is frame 0)
    int argc = 0;
    uint64_t args[kMaxArgs] = {};
    // Texts of the string arguments (and of text-value arguments, resolved),
    // copied at the time of the call; empty for other slots.
    std::string texts[kMaxArgs];

    int32_t i(int n) const { return static_cast<int32_t>(static_cast<uint32_t>(args[n])); }
    uint32_t u(int n) const { return static_cast<uint32_t>(args[n]); }
    bool b(int n) const { return static_cast<uint32_t>(args[n]) != 0; }
    float f(int n) const;
    uint64_t raw(int n) const { return args[n]; }
    const std::string& s(int n) const { return texts[n]; }
    // Writes an out-parameter (a 32-bit variable of the caller) of this call.
    void writeInt(int n, int32_t value) const;
};

// What a native returns: the slots that nativeCall hands back.
struct Result {
    uint64_t slot[4] = {};
    static Result none() { return Result{}; }
    static Result ofInt(int32_t v);
    static Result ofBool(bool v) { return ofInt(v ? 1 : 0); }
    static Result ofFloat(float v);
    static Result ofU64(uint64_t v);
    static Result ofVec3(float x, float y, float z);
};

using Answer = std::function<Result(const Call&)>;


class Host {
public:
    Host();
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    static Host* current();

    // [SECTION] Running
    // "Loads" the plug-in: its process-attach registers the script.
    void load();
    // "Unloads" it: its process-detach unregisters the script.
    void unload();
    // Runs n frames: resumes the script n times, each until its next yield.
    // Loads the plug-in first if needed. Returns after n frames even when the
    // script is still in its start-up wait.
    void runFrames(int n);
    int frame() const { return frame_; }
    bool registered() const { return script_ != nullptr; }
    // The line the game ended with ("FATAL: Can't find native 0x..."); empty
    // while it runs. Once set, runFrames runs nothing.
    const std::string& fatal() const { return fatal_; }
    void* module() const;
    // Called at the start of every frame, before the script resumes.
    std::function<void(int frame)> onFrameStart;

    // [SECTION] Answers
    void answer(uint64_t hash, Result constant);
    void answer(uint64_t hash, Answer fn);
    void answerPerFrame(uint64_t hash, std::function<Result(int frame)> fn);
    void clearAnswer(uint64_t hash);
    // Answer for natives without one of their own (default: 0).
    Answer fallback;

    // [SECTION] Records
    void setRecording(bool on) { recording_ = on; }
    void clearCalls() { calls_.clear(); }
    const std::vector<Call>& calls() const { return calls_; }
    std::vector<const Call*> callsTo(uint64_t hash) const;
    std::vector<const Call*> callsInFrame(int frame) const;
    std::vector<const Call*> callsTo(uint64_t hash, int frame) const;
    int count(uint64_t hash) const;
    int count(uint64_t hash, int frame) const;
    const Call* last(uint64_t hash) const;
    // The text behind a text value the text-value native returned this frame.
    std::string textOf(uint64_t textValue) const;
    // Number of native calls made so far (counted also while not recording).
    uint64_t totalCalls() const { return totalCalls_; }

    // [SECTION] The six host functions land here
    void hostRegister(void* module, void (*script)());
    void hostUnregister(void* module);
    void hostWait(uint32_t ms);
    void hostInit(uint64_t hash);
    void hostPush(uint64_t value);
    uint64_t* hostCall();

private:
    static void fiberEntry(void* self);
    void captureTexts(Call& call) const;
    void endGame(uint64_t hash);

    Fiber* fiber_ = nullptr;
    void (*script_)() = nullptr;
    bool loaded_ = false;
    bool recording_ = true;
    int frame_ = 0;
    uint64_t totalCalls_ = 0;
    Call pending_;
    Result result_;
    std::vector<Call> calls_;
    std::unordered_map<uint64_t, Answer> answers_;
    std::vector<std::string> texts_;  // text values created this frame
    std::string fatal_;               // why the game ended; empty while it runs
};

}  // namespace sim
