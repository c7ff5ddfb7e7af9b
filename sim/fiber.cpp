#include "fiber.h"

#include <cstdint>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>

namespace sim {

struct Fiber {
    void* handle = nullptr;
    void* resumer = nullptr;
    void (*entry)(void*) = nullptr;
    void* arg = nullptr;
};

static thread_local Fiber* t_running = nullptr;

static void WINAPI fiberStart(void* param) {
    Fiber* fiber = static_cast<Fiber*>(param);
    fiber->entry(fiber->arg);
    for (;;) fiberYield();  // the entry never returns; stay parked if it does
}

Fiber* fiberCreate(void (*entry)(void*), void* arg, size_t stackSize) {
    Fiber* fiber = new Fiber;
    fiber->entry = entry;
    fiber->arg = arg;
    fiber->handle = CreateFiber(stackSize, fiberStart, fiber);
    return fiber;
}

// The host side becomes a fiber itself on its first resume. (GCC mistakes the
// TEB read inside MinGW's inline GetCurrentFiber for an out-of-bounds one.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
static void* currentFiber() { return IsThreadAFiber() ? GetCurrentFiber() : ConvertThreadToFiber(nullptr); }
#pragma GCC diagnostic pop

void fiberResume(Fiber* fiber) {
    void* self = currentFiber();
    fiber->resumer = self;
    Fiber* previous = t_running;
    t_running = fiber;
    SwitchToFiber(fiber->handle);
    t_running = previous;
}

void fiberYield() { SwitchToFiber(t_running->resumer); }

bool onFiber() { return t_running != nullptr; }

void fiberDestroy(Fiber* fiber) {
    if (!fiber) return;
    DeleteFiber(fiber->handle);
    delete fiber;
}

}  // namespace sim

#else
#include <ucontext.h>

// AddressSanitizer must be told about every switch between stacks, or it
// takes the fiber's frames for a stack overflow of the host's. The hooks do
// nothing in a build without it.
#if defined(__SANITIZE_ADDRESS__)
#define SIM_FIBER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SIM_FIBER_ASAN 1
#endif
#endif

#ifdef SIM_FIBER_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace sim {

struct Fiber {
    ucontext_t context{};
    ucontext_t resumer{};
    void* stack = nullptr;
    size_t stackSize = 0;
    void (*entry)(void*) = nullptr;
    void* arg = nullptr;
    // The stack of the side that resumed the fiber (ASan builds only).
    const void* resumerStack = nullptr;
    size_t resumerStackSize = 0;
};

static thread_local Fiber* t_running = nullptr;

// [SECTION] Stack switch hooks for AddressSanitizer

// Called on the stack being left, right before the switch to `bottom`.
static void beforeSwitch(void** fakeStack, const void* bottom, size_t size) {
#ifdef SIM_FIBER_ASAN
    __sanitizer_start_switch_fiber(fakeStack, bottom, size);
#else
    (void)fakeStack, (void)bottom, (void)size;
#endif
}

// Called on the stack just entered; notes the stack that was left.
static void afterSwitch(void* fakeStack, const void** leftBottom, size_t* leftSize) {
#ifdef SIM_FIBER_ASAN
    __sanitizer_finish_switch_fiber(fakeStack, leftBottom, leftSize);
#else
    (void)fakeStack, (void)leftBottom, (void)leftSize;
#endif
}

static void fiberStart(unsigned low, unsigned high) {
    uintptr_t address = (static_cast<uintptr_t>(high) << 32) | low;
    Fiber* fiber = reinterpret_cast<Fiber*>(address);
    afterSwitch(nullptr, &fiber->resumerStack, &fiber->resumerStackSize);
    fiber->entry(fiber->arg);
    for (;;) fiberYield();  // the entry never returns; stay parked if it does
}

Fiber* fiberCreate(void (*entry)(void*), void* arg, size_t stackSize) {
    Fiber* fiber = new Fiber;
    fiber->entry = entry;
    fiber->arg = arg;
    fiber->stack = std::malloc(stackSize);
    fiber->stackSize = stackSize;
    getcontext(&fiber->context);
    fiber->context.uc_stack.ss_sp = fiber->stack;
    fiber->context.uc_stack.ss_size = stackSize;
    fiber->context.uc_link = nullptr;
    uintptr_t address = reinterpret_cast<uintptr_t>(fiber);
    makecontext(&fiber->context, reinterpret_cast<void (*)()>(fiberStart), 2, static_cast<unsigned>(address),
                static_cast<unsigned>(address >> 32));
    return fiber;
}

void fiberResume(Fiber* fiber) {
    Fiber* previous = t_running;
    t_running = fiber;
    void* fakeStack = nullptr;
    beforeSwitch(&fakeStack, fiber->stack, fiber->stackSize);
    swapcontext(&fiber->resumer, &fiber->context);
    afterSwitch(fakeStack, nullptr, nullptr);
    t_running = previous;
}

void fiberYield() {
    Fiber* fiber = t_running;
    void* fakeStack = nullptr;
    beforeSwitch(&fakeStack, fiber->resumerStack, fiber->resumerStackSize);
    swapcontext(&fiber->context, &fiber->resumer);
    afterSwitch(fakeStack, &fiber->resumerStack, &fiber->resumerStackSize);
}

bool onFiber() { return t_running != nullptr; }

void fiberDestroy(Fiber* fiber) {
    if (!fiber) return;
#ifdef SIM_FIBER_ASAN
    // The suspended frames leave their red zones poisoned in the stack block.
    ASAN_UNPOISON_MEMORY_REGION(fiber->stack, fiber->stackSize);
#endif
    std::free(fiber->stack);
    delete fiber;
}

}  // namespace sim
#endif
