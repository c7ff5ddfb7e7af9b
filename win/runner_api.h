// What the Windows substitute host (ScriptHookRDR2.dll) offers its runner,
// besides the six decorated host functions the plug-in imports.
//
// The runner loads the host DLL, finds these functions with GetProcAddress
// and hands over how to load and unload the plug-in: the host calls `load`
// when a run first needs the script (the plug-in's DllMain registers it
// there) and `unload` at the end (DllMain unregisters). Plain C types only,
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
    void* context;
};

// Runs the plug-in on the bare recorder for `frames` frames, its vendor model
// loading in frame `modelLoadFrame`, then unloads it. Checks the start-up
// wait and the frame loop from the recorded calls. Prints every failed
// expectation to standard output; returns the number of them.
typedef int (*RunLifecycleFn)(const struct PluginLoader* loader, int frames, int modelLoadFrame);
#define RUN_LIFECYCLE_EXPORT "runHostLifecycle"

#ifdef __cplusplus
}
#endif
