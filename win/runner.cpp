// AbilityCardsRunner.exe: plays the real plug-in in a Windows process.
//
//   AbilityCardsRunner.exe AbilityCards.asi some.scenario [--hold-save|--share-save FIRST LAST]
//
// With --hold-save the runner plays another program that holds "Cards.dat":
// it opens the file itself, sharing nothing, at the start of frame FIRST
// (0: before the plug-in's start-up reads it) and closes it at the start of
// frame LAST. Meanwhile Windows refuses the plug-in every open and rename of
// the file (a sharing violation). With --share-save it holds the file the
// same way but shares reading, writing and deleting, as a search indexer,
// antivirus or sync tool does: the plug-in can read it, and a replace with
// MoveFileEx fails (access denied).
//
// Loads the substitute host ScriptHookRDR2.dll (from this program's folder,
// as the game's folder holds the real one), then hands it a loader for the
// plug-in: LoadLibrary, so that the plug-in's DllMain registers its script
// with the host, and FreeLibrary at the end, so that it unregisters. The host
// runs the script on a Windows fiber and plays the scenario frame by frame in
// its simulated world. "Cards.dat" lands in the current directory, as in the
// game's folder.
//
// Exit status: 0 when every expectation held; 1 when any failed (each one is
// printed); 2 for bad arguments, a host that cannot be loaded, or a scenario
// that cannot be read.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "load_host.h"
#include "runner_api.h"

// [SECTION] Loading the plug-in

namespace {

// "Cards.dat" held open from frame `first` to frame `last`, sharing nothing
// or everything.
struct SaveFileHold {
    int first = -1;  // -1: never held
    int last = -1;
    DWORD share = 0;
    HANDLE file = INVALID_HANDLE_VALUE;
    bool failed = false;  // the file could not be opened to hold it
};

// The plug-in file, what the host did with it, and the run's hold of "Cards.dat".
struct PluginFile {
    std::string path;
    int loads = 0;
    int unloads = 0;
    SaveFileHold hold;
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

void onFrameStart(void* context, int frame) {
    SaveFileHold& hold = static_cast<PluginFile*>(context)->hold;
    if (frame == hold.first) {
        hold.file =
            CreateFileA("Cards.dat", GENERIC_READ, hold.share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (hold.file == INVALID_HANDLE_VALUE) {
            std::printf("FAILED: cannot hold Cards.dat at frame %d: error %lu\n", frame, GetLastError());
            hold.failed = true;
        }
    }
    if (frame == hold.last && hold.file != INVALID_HANDLE_VALUE) {
        CloseHandle(hold.file);
        hold.file = INVALID_HANDLE_VALUE;
    }
}

// The file name part of a path.
std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// [SECTION] Main

int main(int argc, char** argv) {
    PluginFile plugin;
    const bool sharesAll = argc == 6 && std::strcmp(argv[3], "--share-save") == 0;
    const bool holds = argc == 6 && (sharesAll || std::strcmp(argv[3], "--hold-save") == 0);
    if (sharesAll) plugin.hold.share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    if (holds) {
        plugin.hold.first = std::atoi(argv[4]);
        plugin.hold.last = std::atoi(argv[5]);
    }
    if (argc != 3 && !(holds && plugin.hold.first >= 0 && plugin.hold.last > plugin.hold.first)) {
        std::printf("usage: %s AbilityCards.asi some.scenario [--hold-save|--share-save FIRST LAST]\n",
                    argc > 0 ? argv[0] : "AbilityCardsRunner.exe");
        return 2;
    }
    plugin.path = argv[1];
    const char* scenarioPath = argv[2];

    const RunScenarioFn runScenario = loadHost();
    if (!runScenario) return 2;

    PluginLoader loader = {loadPlugin, unloadPlugin, onFrameStart, &plugin};
    const int status = runScenario(scenarioPath, &loader);
    std::fflush(stdout);
    if (status == 2) return 2;

    // The run loads the plug-in once and unloads it at the end: nothing of
    // it may stay mapped in the process.
    int failures = status != 0 ? 1 : 0;
    if (plugin.loads != 1) {
        std::printf("FAILED: the plug-in was loaded %d times, expected 1\n", plugin.loads);
        ++failures;
    }
    if (plugin.unloads != 1) {
        std::printf("FAILED: the plug-in was unloaded %d times, expected 1\n", plugin.unloads);
        ++failures;
    }
    if (plugin.hold.failed) ++failures;
    if (plugin.hold.file != INVALID_HANDLE_VALUE) CloseHandle(plugin.hold.file);
    if (GetModuleHandleA(baseName(plugin.path).c_str())) {
        std::printf("FAILED: the plug-in is still loaded after the run\n");
        ++failures;
    }
    std::printf("%s\n", failures ? "FAILED" : "PASSED");
    return failures ? 1 : 0;
}
