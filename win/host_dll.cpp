// ScriptHookRDR2.dll: the substitute script host that loads the real
// AbilityCards.asi in a Windows process (under Wine).
//
// It exports the six host functions under the decorated names the plug-in
// imports (ScriptHookRDR2.def maps each one to a function of this file) and
// forwards them to the same sim::Host the Linux tests use, compiled from the
// same sources. On the way it watches how the plug-in uses them:
//   - the plug-in's DllMain does nothing but register on load and unregister
//     on unload, on the loader's thread, with its own module handle;
//   - every native call and every wait comes from the script fiber.
// A breach is recorded, never thrown (the caller is plug-in code, possibly on
// the script fiber), and printed by runHostScenario, which the runner calls
// (runner_api.h). Like the script hook on the game's build 1491.50, a call of
// a native that build lacks ends the game (sim::Host prints the hook's
// "FATAL: Can't find native 0x..." line; the run stops with it and fails).
//
// With ABILITYCARDS_FRAME_TEXT set to a folder, each screenshot line of the
// scenario writes its frame there as text (<name>.txt, the golden files'
// form), so that a test can hold the real DLL's frames against the goldens.
//
// Index:
//   [SECTION] Watch        what was seen, the failures
//   [SECTION] Plug-in load the substitute host's load and unload
//   [SECTION] Exports      the six host functions
//   [SECTION] Runs         runHostScenario, what the runner calls
#include <windows.h>

#include <cstdint>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "fiber.h"
#include "frame_text.h"
#include "host.h"
#include "host/host_api.h"
#include "runner_api.h"
#include "scenario.h"

// [SECTION] Watch

namespace {

struct HostWatch {
    const PluginLoader* loader = nullptr;  // the runner's callbacks, for one run
    void* pluginModule = nullptr;          // what the loader returned; null while unloaded
    void* registeredModule = nullptr;      // the module handle scriptRegister got
    DWORD runThread = 0;                   // the thread the run (and so the fiber) runs on
    bool inLoader = false;                 // true while the plug-in's DllMain may run
    int registerCalls = 0;                 // scriptRegister calls of this run
    int unregisterCalls = 0;               // scriptUnregister calls of this run
    std::vector<std::string> failures;     // every breach seen, in order
};

// What the current run has seen; reset at the start of every run.
HostWatch g_watch;

// Returned by a native call the host refused, so the caller reads zeros.
uint64_t g_refusedResult[4] = {};

void fail(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    g_watch.failures.push_back(text);
}

// The module whose image holds `address`, or null.
HMODULE moduleOf(const void* address) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &module))
        return nullptr;
    return module;
}

// True when a native call or a wait may go on: it comes from the script
// fiber of the run's thread, with a host to answer it. Records the breach
// otherwise.
bool fromScriptFiber(const char* function, uint64_t hash) {
    const char* where = nullptr;
    if (g_watch.inLoader) where = "from DllMain";
    else if (GetCurrentThreadId() != g_watch.runThread) where = "from another thread";
    else if (!sim::onFiber()) where = "outside the script fiber";
    else if (!sim::Host::current()) where = "with no host running";
    if (!where) return true;
    fail("%s(0x%016llX) called %s", function, static_cast<unsigned long long>(hash), where);
    return false;
}

}  // namespace

// [SECTION] Plug-in load
// sim::Host "loads" the plug-in through these two; here they load the real
// DLL with the runner's callbacks and check what its DllMain did.

extern "C" void pluginProcessAttach(void* /*token*/) {
    const PluginLoader* loader = g_watch.loader;
    if (!loader || g_watch.pluginModule) return;
    const int registeredBefore = g_watch.registerCalls;
    g_watch.inLoader = true;
    void* module = loader->load(loader->context);
    g_watch.inLoader = false;
    if (!module) {
        fail("the plug-in did not load");
        return;
    }
    g_watch.pluginModule = module;
    const int registered = g_watch.registerCalls - registeredBefore;
    if (registered != 1) fail("loading the plug-in registered %d scripts, expected 1", registered);
    if (registered > 0 && g_watch.registeredModule != module)
        fail("scriptRegister got module %p, the plug-in's module is %p", g_watch.registeredModule, module);
}

extern "C" void pluginProcessDetach(void* /*token*/) {
    const PluginLoader* loader = g_watch.loader;
    if (!loader || !g_watch.pluginModule) return;
    const int unregisteredBefore = g_watch.unregisterCalls;
    g_watch.inLoader = true;
    const int unloaded = loader->unload(loader->context, g_watch.pluginModule);
    g_watch.inLoader = false;
    if (!unloaded) fail("the plug-in did not unload");
    g_watch.pluginModule = nullptr;
    const int unregistered = g_watch.unregisterCalls - unregisteredBefore;
    if (unregistered != 1) fail("unloading the plug-in unregistered %d times, expected 1", unregistered);
}

// [SECTION] Exports
// ScriptHookRDR2.def exports each of these under the decorated name of the
// host's function. The plug-in's real module handle stands for the
// recorder's module token.

extern "C" void hostScriptRegister(void* module, void (*script)()) {
    ++g_watch.registerCalls;
    g_watch.registeredModule = module;
    if (!g_watch.inLoader) fail("scriptRegister called outside the plug-in's DllMain");
    if (GetCurrentThreadId() != g_watch.runThread) fail("scriptRegister called from another thread");
    if (sim::onFiber()) fail("scriptRegister called from the script fiber");
    if (moduleOf(reinterpret_cast<const void*>(script)) != module)
        fail("scriptRegister got module %p, but the script lies in module %p", module,
             static_cast<void*>(moduleOf(reinterpret_cast<const void*>(script))));
    if (sim::Host* host = sim::Host::current()) host->hostRegister(host->module(), script);
}

extern "C" void hostScriptUnregister(void* module) {
    ++g_watch.unregisterCalls;
    if (!g_watch.inLoader) fail("scriptUnregister called outside the plug-in's DllMain");
    if (GetCurrentThreadId() != g_watch.runThread) fail("scriptUnregister called from another thread");
    if (module != g_watch.registeredModule)
        fail("scriptUnregister got module %p, registered was %p", module, g_watch.registeredModule);
    if (sim::Host* host = sim::Host::current()) host->hostUnregister(host->module());
}

extern "C" void hostScriptWait(unsigned long milliseconds) {
    if (!fromScriptFiber("scriptWait", milliseconds)) return;
    sim::Host::current()->hostWait(static_cast<uint32_t>(milliseconds));
}

// A refused call sequence stays refused until the next nativeInit, so that
// its pushes and its call reach nothing.
static bool g_nativeRefused = false;  // true after a refused nativeInit; false at start

extern "C" void hostNativeInit(uint64_t hash) {
    g_nativeRefused = !fromScriptFiber("nativeInit", hash);
    if (!g_nativeRefused) sim::Host::current()->hostInit(hash);
}

extern "C" void hostNativePush64(uint64_t value) {
    if (g_nativeRefused || !fromScriptFiber("nativePush64", value)) return;
    sim::Host::current()->hostPush(value);
}

extern "C" uint64_t* hostNativeCall() {
    if (g_nativeRefused || !fromScriptFiber("nativeCall", 0)) {
        for (uint64_t& slot : g_refusedResult) slot = 0;
        return g_refusedResult;
    }
    return sim::Host::current()->hostCall();
}

// [SECTION] Runs

namespace {

void beginRun(const PluginLoader* loader) {
    g_watch = HostWatch();
    g_watch.loader = loader;
    g_watch.runThread = GetCurrentThreadId();
    g_nativeRefused = false;
}

// Prints the failures of the run that ends; returns how many there were.
int endRun() {
    for (const std::string& failure : g_watch.failures) std::printf("FAILED: %s\n", failure.c_str());
    std::fflush(stdout);
    const int failures = static_cast<int>(g_watch.failures.size());
    g_watch.loader = nullptr;
    return failures;
}

}  // namespace

extern "C" int runHostScenario(const char* scenarioPath, const PluginLoader* loader) {
    beginRun(loader);
    sim::ScenarioOptions options;
    // The game's folder is the runner's current directory, as in the game.
    options.gameDir = ".";
    options.summary = false;
    if (const char* frameTextDir = std::getenv("ABILITYCARDS_FRAME_TEXT")) {
        options.outDir = frameTextDir;
        options.screenshot = [](const sim::World& world, const std::string& picturePath, std::string& error) {
            const std::string path = picturePath.substr(0, picturePath.rfind('.')) + ".txt";
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << sim::frameText(world);
            if (!out) error = "cannot write " + path;
            return static_cast<bool>(out);
        };
    }
    options.onStart = [](sim::Host& host) {
        // The runner hears of each frame after the world has begun it.
        host.onFrameStart = [worldFrameStart = host.onFrameStart](int frame) {
            if (worldFrameStart) worldFrameStart(frame);
            const PluginLoader* runner = g_watch.loader;
            if (runner && runner->frameStart) runner->frameStart(runner->context, frame);
        };
        host.load();
        if (!host.registered()) fail("no script registered after loading the plug-in");
        if (host.totalCalls() != 0)
            fail("loading the plug-in made %llu native calls", static_cast<unsigned long long>(host.totalCalls()));
    };
    options.onFinish = [](sim::Host& host) {
        host.unload();
        if (host.registered()) fail("the script is still registered after unloading the plug-in");
    };
    const int status = sim::runScenarioFile(scenarioPath, options, std::cout);
    std::cout.flush();
    const int failures = endRun();
    return status != 0 ? status : (failures ? 1 : 0);
}
