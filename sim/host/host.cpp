/*
 * Stands in for the game's script host: the plug-in's script runs on a fiber, one resume per
 * frame, and its native calls are answered and recorded here. The C functions at the bottom
 * forward to the single live Host. A native call is built up in one pending record by hostInit and
 * hostPush, then hostCall picks an answer and returns its result slots. Tests install answers, run
 * frames and then query the recorded calls.
 */
#include "host.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "fiber.h"
#include "host/host_api.h"
#include "native_record.h"
#include "natives_known.h"

namespace sim {

// [SECTION] Natives the host itself knows about

namespace {

// The lower half holds a one-based index into texts_.
constexpr uint64_t kTextValueTag = 0x5445585400000000;  // "TEXT" in the upper half
constexpr size_t kFiberStack = 1 << 20;

// Which argument slots of a native are texts (bit n: slot n is a string
// address; text values are resolved through the text table).
struct TextArgs {
    // createTextValue has no row here because its text slots depend on argument 0; captureTexts
    // handles it separately.
    uint64_t hash;
    uint32_t strings;
    uint32_t textValues;
};

constexpr TextArgs kTextArgs[] = {
    {hashes::hashName, 1u << 0, 0},
    {hashes::hasTextureDictLoaded, 1u << 0, 0},
    {hashes::requestTextureDict, 1u << 0, 0},
    {hashes::drawTexture, (1u << 0) | (1u << 1), 0},
    {hashes::playSoundFrontend, (1u << 0) | (1u << 1), 0},
    {hashes::setDeadEyeModeName, 1u << 1, 0},
    {hashes::isUiStateActive, 1u << 0, 0},
    {hashes::displayText, 0, 1u << 0},
    {hashes::setPromptText, 0, 1u << 1},
    {hashes::setBlipName, 0, 1u << 1},
};

// The six host functions carry no context argument, so they find their host through this pointer.
Host* g_current = nullptr;
char g_moduleToken;  // its address stands for the plug-in's module handle

}  // namespace

// [SECTION] Call and Result

float Call::f(int n) const {
    // The float travels as its bit pattern in the low 32 bits of the slot: 0x3F800000 reads back
    // as 1.0.
    uint32_t bits = static_cast<uint32_t>(args[n]);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Argument n must be the address of at least four writable bytes; it is not checked.
void Call::writeInt(int n, int32_t value) const {
    std::memcpy(reinterpret_cast<void*>(static_cast<uintptr_t>(args[n])), &value, sizeof value);
}

Result Result::ofInt(int32_t v) {
    Result r;
    // Going through uint32_t keeps the upper half zero: -1 becomes 0x00000000FFFFFFFF, not a
    // sign-extended 64-bit value.
    r.slot[0] = static_cast<uint32_t>(v);
    return r;
}

Result Result::ofFloat(float v) {
    Result r;
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    r.slot[0] = bits;
    return r;
}

Result Result::ofU64(uint64_t v) {
    Result r;
    r.slot[0] = v;
    return r;
}

Result Result::ofVec3(float x, float y, float z) {
    Result r;
    r.slot[0] = ofFloat(x).slot[0];
    r.slot[1] = ofFloat(y).slot[0];
    r.slot[2] = ofFloat(z).slot[0];
    return r;
}

// [SECTION] Host

Host::Host() {
    // Throwing here leaves the first host in place, since the destructor does not run for an
    // object whose constructor threw.
    if (g_current) throw std::logic_error("sim::Host: only one host at a time");
    g_current = this;
}

Host::~Host() {
    // Detach comes first, while g_current is still set and the fiber exists, because the plug-in
    // may call host functions such as scriptUnregister from it.
    if (loaded_) pluginProcessDetach(module());
    fiberDestroy(fiber_);
    g_current = nullptr;
}

Host* Host::current() { return g_current; }

void* Host::module() const { return &g_moduleToken; }

void Host::load() {
    if (loaded_) return;
    loaded_ = true;
    pluginProcessAttach(module());
}

void Host::unload() {
    if (!loaded_) return;
    loaded_ = false;
    pluginProcessDetach(module());
}

void Host::fiberEntry(void* self) { static_cast<Host*>(self)->script_(); }

void Host::runFrames(int n) {
    // Attaching is what gives the plug-in its chance to register, so script_ is tested only
    // afterwards.
    load();
    if (!script_) throw std::logic_error("sim::Host: the plug-in registered no script");
    if (!fiber_) fiber_ = fiberCreate(fiberEntry, this, kFiberStack);
    for (int i = 0; i < n && fatal_.empty(); ++i) {
        // Text values last one frame: indexes start again at 1, so a value kept from an earlier
        // frame finds another text or none.
        texts_.clear();
        if (onFrameStart) onFrameStart(frame_);
        fiberResume(fiber_);
        // Advanced after the resume, so calls made during a frame carry the same number that
        // onFrameStart received.
        ++frame_;
    }
}

void Host::answer(uint64_t hash, Result constant) {
    answers_[hash] = [constant](const Call&) { return constant; };
}

void Host::answer(uint64_t hash, Answer fn) { answers_[hash] = std::move(fn); }

void Host::answerPerFrame(uint64_t hash, std::function<Result(int frame)> fn) {
    answers_[hash] = [fn = std::move(fn)](const Call& call) { return fn(call.frame); };
}

void Host::clearAnswer(uint64_t hash) { answers_.erase(hash); }

// The pointers refer to entries of calls_, not copies, and are good only while those entries stay
// in place.
std::vector<const Call*> Host::callsTo(uint64_t hash) const {
    std::vector<const Call*> found;
    for (const Call& call : calls_)
        if (call.hash == hash) found.push_back(&call);
    return found;
}

std::vector<const Call*> Host::callsInFrame(int frame) const {
    std::vector<const Call*> found;
    for (const Call& call : calls_)
        if (call.frame == frame) found.push_back(&call);
    return found;
}

std::vector<const Call*> Host::callsTo(uint64_t hash, int frame) const {
    std::vector<const Call*> found;
    for (const Call& call : calls_)
        if (call.hash == hash && call.frame == frame) found.push_back(&call);
    return found;
}

int Host::count(uint64_t hash) const { return static_cast<int>(callsTo(hash).size()); }

int Host::count(uint64_t hash, int frame) const { return static_cast<int>(callsTo(hash, frame).size()); }

const Call* Host::last(uint64_t hash) const {
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
        if (it->hash == hash) return &*it;
    return nullptr;
}

std::string Host::textOf(uint64_t textValue) const {
    if ((textValue & 0xFFFFFFFF00000000ull) != kTextValueTag) return std::string();
    // With tag | 1 the index is 0, the frame's first text. A zero lower half wraps to a huge
    // index, which the bounds test turns into an empty string.
    uint64_t index = (textValue & 0xFFFFFFFFull) - 1;
    return index < texts_.size() ? texts_[index] : std::string();
}

// Copies the text behind each argument into the call, so that a recorded call stays readable after
// the plug-in's buffers or texts_ change. A null address gives an empty text.
void Host::captureTexts(Call& call) const {
    auto stringAt = [&](int n) {
        const char* text = reinterpret_cast<const char*>(static_cast<uintptr_t>(call.args[n]));
        call.texts[n] = text ? text : "";
    };
    if (call.hash == hashes::createTextValue) {
        stringAt(1);
        // Argument 0 selects the source: 10 means a string address in slot 2, anything else an
        // existing text value in slot 3. hostCall makes the same choice when it stores the text.
        if (call.i(0) == 10) stringAt(2);
        else call.texts[3] = textOf(call.args[3]);
        return;
    }
    for (const TextArgs& entry : kTextArgs) {
        if (entry.hash != call.hash) continue;
        for (int n = 0; n < call.argc; ++n) {
            if (entry.strings & (1u << n)) stringAt(n);
            if (entry.textValues & (1u << n)) call.texts[n] = textOf(call.args[n]);
        }
        return;
    }
}

void Host::hostRegister(void* module, void (*script)()) {
    // A registration under another module handle is ignored.
    if (module == this->module()) script_ = script;
}

void Host::hostUnregister(void* module) {
    if (module == this->module()) script_ = nullptr;
}

// The duration is ignored: each wait ends the current frame, however long it asks for.
void Host::hostWait(uint32_t) {
    if (!onFiber()) throw std::logic_error("sim::Host: scriptWait called outside the script fiber");
    fiberYield();
}

void Host::hostInit(uint64_t hash) {
    // The pending call is cleared in place (as a fresh Call, but the texts
    // keep their buffers): this runs for every native call the plug-in makes.
    for (int n = 0; n < kMaxArgs; ++n) {
        pending_.args[n] = 0;
        pending_.texts[n].clear();
    }
    pending_.hash = hash;
    pending_.frame = frame_;
    pending_.argc = 0;
}

void Host::hostPush(uint64_t value) {
    // Arguments beyond kMaxArgs are dropped but still counted, so argc can exceed the number
    // stored.
    if (pending_.argc < kMaxArgs) pending_.args[pending_.argc] = value;
    ++pending_.argc;
}

// The script hook's answer to a hash the game lacks: the line, then the game
// closes. The call never returns to the script (its fiber is not resumed
// again); a call from outside the fiber gets zeros.
void Host::endGame(uint64_t hash) {
    char line[64];
    std::snprintf(line, sizeof line, "FATAL: Can't find native 0x%016llX", static_cast<unsigned long long>(hash));
    // Only the first missing native is kept and printed. A non-empty fatal_ also stops the loop in
    // runFrames.
    if (fatal_.empty()) {
        fatal_ = line;
        std::fprintf(stderr, "%s\n", line);
        std::fflush(stderr);
    }
    if (onFiber())
        for (;;) fiberYield();
}

uint64_t* Host::hostCall() {
    ++totalCalls_;
    const NativeRecord* row = findNativeRecord(pending_.hash);
    // This test precedes the answer lookup, so an installed answer cannot revive a native the game
    // lacks. Such a call is counted in totalCalls_ but not recorded.
    if (!row || row->inGame == InGameBuild::Gone) {
        endGame(pending_.hash);
        result_ = Result::none();
        return result_.slot;
    }
    // Must run before an answer is chosen: the handlers, the hashName case and the createTextValue
    // case all read call.texts.
    captureTexts(pending_);
    auto found = answers_.find(pending_.hash);
    // A nullsub gives an empty result even when a test installed an answer. Otherwise installed
    // answers win over the built-in natives, and fallback comes last.
    if (row->inGame == InGameBuild::Nullsub) {
        result_ = Result::none();
    } else if (found != answers_.end()) {
        result_ = found->second(pending_);
    } else if (pending_.hash == hashes::hashName) {
        result_ = Result::ofInt(static_cast<int32_t>(joaat(pending_.texts[0].c_str())));
    } else if (pending_.hash == hashes::createTextValue) {
        texts_.push_back(pending_.i(0) == 10 ? pending_.texts[2] : pending_.texts[3]);
        // The size after the push is the one-based index: the first text of a frame yields tag |
        // 1.
        result_ = Result::ofU64(kTextValueTag | texts_.size());
    } else {
        result_ = fallback ? fallback(pending_) : Result::none();
    }
    if (recording_) calls_.push_back(pending_);
    // The slots belong to the host and are overwritten by the next native call, so the caller must
    // read them before that.
    return result_.slot;
}

}  // namespace sim

// [SECTION] The six host functions, as the plug-in imports them

extern "C" {
void scriptRegister(void* module, void (*script)()) { sim::Host::current()->hostRegister(module, script); }
void scriptUnregister(void* module) {
    // Does nothing when no host exists; the other five functions need a live one.
    if (sim::Host::current()) sim::Host::current()->hostUnregister(module);
}
void scriptWait(uint32_t milliseconds) { sim::Host::current()->hostWait(milliseconds); }
void nativeInit(uint64_t hash) { sim::Host::current()->hostInit(hash); }
void nativePush64(uint64_t value) { sim::Host::current()->hostPush(value); }
uint64_t* nativeCall() { return sim::Host::current()->hostCall(); }
}
