// The DLL entry: registers the script on load and unregisters it on unload.
// Nothing else happens on the loader's thread.
#include <windows.h>

#include "host/host_api.h"

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) pluginProcessAttach(module);
    else if (reason == DLL_PROCESS_DETACH) pluginProcessDetach(module);
    return TRUE;
}
