// A minimal fiber for the substitute hosts: the plug-in's script runs on it,
// and scriptWait switches back to the host, which resumes it next frame.
// Windows fibers on Windows, Emscripten's fibers in WebAssembly; elsewhere a
// user-mode stack switch (x86-64) or ucontext.
#pragma once

#include <cstddef>

namespace sim {

struct Fiber;

// A fiber that will run entry(arg) when first resumed. entry never returns
// (the plug-in's script is an endless loop).
Fiber* fiberCreate(void (*entry)(void*), void* arg, size_t stackSize);
// Runs the fiber until it yields. Called from the host side only.
void fiberResume(Fiber* fiber);
// Switches from the running fiber back to the side that resumed it.
void fiberYield();
// True while code runs on a fiber created here.
bool onFiber();
// Frees a fiber that is not running (it may be suspended anywhere).
void fiberDestroy(Fiber* fiber);

}  // namespace sim
