// The six functions of the script host (ScriptHookRDR2.dll).
//
// They are declared with C linkage under their plain names on every build.
// On Windows the import library built from ScriptHookRDR2.def binds each
// plain name to the host's decorated export (scriptWait -> ?scriptWait@@YAXK@Z),
// so the DLL imports exactly what the host exports. On other builds any
// substitute host that defines these six functions can be linked in.
#pragma once

#include <cstdint>

extern "C" {
// Registers the script function of a module; the host runs it on its fiber.
void scriptRegister(void* module, void (*script)());
// Forgets the script of a module.
void scriptUnregister(void* module);
// Yields the script fiber; 0 ms resumes it in the next game frame.
void scriptWait(uint32_t milliseconds);
// A native call: nativeInit(hash), one nativePush64 per argument, nativeCall.
void nativeInit(uint64_t hash);
void nativePush64(uint64_t value);
// Returns the result slots; read them before the next native call begins.
uint64_t* nativeCall();

// What the library entry does on process attach and detach (defined with the
// script, src/script/script.cpp). DllMain calls these on Windows; substitute
// hosts call them to "load" the plug-in.
void pluginProcessAttach(void* module);
void pluginProcessDetach(void* module);
}
