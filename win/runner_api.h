// What the Windows substitute host (ScriptHookRDR2.dll) offers its runner,
// besides the six decorated host functions the plug-in imports.
//
// The runner loads the host DLL, finds these functions with GetProcAddress
// and hands over how to load and unload the plug-in: the host calls `load`
// before a run's first frame (the plug-in's DllMain registers it
// there) and `unload` at the end (DllMain unregisters), and tells it where
// the run is with `frameStart`. Plain C types only,
// since the two sides are separate modules with separate C++ runtimes.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

struct PluginLoader {
    // Loads the plug-in (LoadLibrary); returns its module handle, or null.
    void* (*load)(void* context);
    // Unloads it (FreeLibrary); returns non-zero on success.
    int (*unload)(void* context, void* module);
    // Called at the start of every frame, before the plug-in's script runs
    // in it (frame 0 is the start-up frame); may be null.
    void (*frameStart)(void* context, int frame);
    void* context;
};

// Plays a scenario file (the format of sim/world/scenario.h) in the simulated
// world, with the game's folder in the current directory: loads the plug-in
// through `loader` before the first frame and unloads it after the last.
// Prints the scenario's log and every breach of the host's rules to standard
// output. Returns 0 when everything held, 1 when anything failed, 2 for a
// scenario that cannot be read.
typedef int (*RunScenarioFn)(const char* scenarioPath, const struct PluginLoader* loader);
#define RUN_SCENARIO_EXPORT "runHostScenario"

#ifdef __cplusplus
}
#endif
