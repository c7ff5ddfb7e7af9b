// MisbehavingPlugin.asi: a test plug-in that breaks the host's rules on
// purpose, so the Wine test can show that the substitute host catches each
// breach. It imports the six host functions exactly as AbilityCards.asi does.
// The environment variable MISBEHAVE picks the breach:
//   native-in-dllmain   calls the game timer native from DllMain's attach
//   native-off-fiber    calls it from a second thread started by the script
//   keep-registered     does not unregister on detach
//   gone-native         calls SET_TEXT_SCALE (0x4170B650590B3B00), which the
//                       game has lacked since build 1436, in its third frame
// Otherwise it behaves: registers, waits for a model each frame, unregisters.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "host/host_api.h"
#include "host/natives.h"

namespace {

bool misbehaves(const char* how) {
    const char* chosen = std::getenv("MISBEHAVE");
    return chosen && std::strcmp(chosen, how) == 0;
}

DWORD WINAPI offFiberThread(void*) {
    getGameTimer();
    return 0;
}

void script() {
    if (misbehaves("native-off-fiber")) {
        HANDLE thread = CreateThread(nullptr, 0, offFiberThread, nullptr, 0, nullptr);
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    for (int frame = 0;; ++frame) {
        hasModelLoaded(0);
        if (frame == 2 && misbehaves("gone-native")) callNative(0x4170B650590B3B00ull, 0.5f, 0.5f);
        scriptWait(0);
    }
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) {
        scriptRegister(module, script);
        if (misbehaves("native-in-dllmain")) getGameTimer();
    } else if (reason == DLL_PROCESS_DETACH) {
        if (!misbehaves("keep-registered")) scriptUnregister(module);
    }
    return TRUE;
}
