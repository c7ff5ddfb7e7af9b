// The few things the plug-in needs from the operating system, behind
// portable functions (Windows in the DLL, POSIX in the Linux build).
#pragma once

#include <cstdint>

// Milliseconds since the system started (GetTickCount on Windows).
uint32_t tickCount();

// Replaces the file `target` by `source` in one step: afterwards `target` is
// either its old content or the whole of `source`. Returns false on failure,
// when `target` is left as it was.
bool replaceFile(const char* source, const char* target);
