// AbilityCardsRunner.exe: plays the real plug-in in a Windows process.
//
//   AbilityCardsRunner.exe AbilityCards.asi [frames] [model-load-frame]
//
// Loads the substitute host ScriptHookRDR2.dll (from this program's folder,
// as the game's folder holds the real one), then hands it a loader for the
// plug-in: LoadLibrary, so that the plug-in's DllMain registers its script
// with the host, and FreeLibrary at the end, so that it unregisters. The host
// runs the script on a Windows fiber frame by frame and checks what it does.
// Exits 0 when every expectation held; otherwise prints each failed one and
// exits 1 (2 for a usage or load error). "Cards.dat" lands in the current
// directory, as in the game's.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "runner_api.h"

// [SECTION] Defaults

constexpr int kDefaultFrames = 60;          // frames of the lifecycle run
constexpr int kDefaultModelLoadFrame = 5;   // frame in which the vendor's model loads

// [SECTION] Loading the plug-in

namespace {

struct PluginFile {
    std::string path;
    int loads = 0;
    int unloads = 0;
};

void* loadPlugin(void* context) {
    PluginFile* plugin = static_cast<PluginFile*>(context);
    ++plugin->loads;
    HMODULE module = LoadLibraryA(plugin->path.c_str());
    if (!module) std::printf("LoadLibrary(%s) failed: error %lu\n", plugin->path.c_str(), GetLastError());
    return module;
}

int unloadPlugin(void* context, void* module) {
    ++static_cast<PluginFile*>(context)->unloads;
    return FreeLibrary(static_cast<HMODULE>(module)) ? 1 : 0;
}

// The file name part of a path.
std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// [SECTION] Main

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::printf("usage: %s AbilityCards.asi [frames] [model-load-frame]\n", argv[0]);
        return 2;
    }
    PluginFile plugin;
    plugin.path = argv[1];
    const int frames = argc > 2 ? std::atoi(argv[2]) : kDefaultFrames;
    const int modelLoadFrame = argc > 3 ? std::atoi(argv[3]) : kDefaultModelLoadFrame;

    HMODULE host = LoadLibraryA("ScriptHookRDR2.dll");
    if (!host) {
        std::printf("cannot load ScriptHookRDR2.dll: error %lu\n", GetLastError());
        return 2;
    }
    auto runLifecycle = reinterpret_cast<RunLifecycleFn>(
        reinterpret_cast<void*>(GetProcAddress(host, RUN_LIFECYCLE_EXPORT)));
    if (!runLifecycle) {
        std::printf("ScriptHookRDR2.dll has no %s\n", RUN_LIFECYCLE_EXPORT);
        return 2;
    }

    PluginLoader loader = {loadPlugin, unloadPlugin, &plugin};
    int failures = runLifecycle(&loader, frames, modelLoadFrame);
    std::fflush(stdout);

    // The run loads the plug-in once and unloads it at the end: nothing of
    // it may stay mapped in the process.
    if (plugin.loads != 1) {
        std::printf("FAILED: the plug-in was loaded %d times, expected 1\n", plugin.loads);
        ++failures;
    }
    if (plugin.unloads != 1) {
        std::printf("FAILED: the plug-in was unloaded %d times, expected 1\n", plugin.unloads);
        ++failures;
    }
    if (GetModuleHandleA(baseName(plugin.path).c_str())) {
        std::printf("FAILED: the plug-in is still loaded after the run\n");
        ++failures;
    }
    std::printf("%s: %d failed expectation(s)\n", failures ? "FAILED" : "PASSED", failures);
    return failures ? 1 : 0;
}
