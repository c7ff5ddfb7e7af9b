// How a runner loads the substitute host: ScriptHookRDR2.dll from the
// runner's folder (as the game's folder holds the real one), and the host's
// function that plays a run (runner_api.h).
#pragma once

#include <windows.h>

#include <cstdio>

#include "runner_api.h"

// The host's runHostScenario; null, with why on standard output, when the
// host cannot be loaded or has none.
inline RunScenarioFn loadHost() {
    HMODULE host = LoadLibraryA("ScriptHookRDR2.dll");
    if (!host) {
        std::printf("cannot load ScriptHookRDR2.dll: error %lu\n", GetLastError());
        return nullptr;
    }
    auto runScenario =
        reinterpret_cast<RunScenarioFn>(reinterpret_cast<void*>(GetProcAddress(host, RUN_SCENARIO_EXPORT)));
    if (!runScenario) std::printf("ScriptHookRDR2.dll has no %s\n", RUN_SCENARIO_EXPORT);
    return runScenario;
}
