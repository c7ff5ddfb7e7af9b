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

void fiberResume(Fiber* fiber) {
    void* self = IsThreadAFiber() ? GetCurrentFiber() : ConvertThreadToFiber(nullptr);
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

namespace sim {

struct Fiber {
    ucontext_t context{};
    ucontext_t resumer{};
    void* stack = nullptr;
    void (*entry)(void*) = nullptr;
    void* arg = nullptr;
};

static thread_local Fiber* t_running = nullptr;

static void fiberStart(unsigned low, unsigned high) {
    uintptr_t address = (static_cast<uintptr_t>(high) << 32) | low;
    Fiber* fiber = reinterpret_cast<Fiber*>(address);
    fiber->entry(fiber->arg);
    for (;;) fiberYield();  // the entry never returns; stay parked if it does
}

Fiber* fiberCreate(void (*entry)(void*), void* arg, size_t stackSize) {
    Fiber* fiber = new Fiber;
    fiber->entry = entry;
    fiber->arg = arg;
    fiber->stack = std::malloc(stackSize);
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
    swapcontext(&fiber->resumer, &fiber->context);
    t_running = previous;
}

void fiberYield() {
    Fiber* fiber = t_running;
    swapcontext(&fiber->context, &fiber->resumer);
}

bool onFiber() { return t_running != nullptr; }

void fiberDestroy(Fiber* fiber) {
    if (!fiber) return;
    std::free(fiber->stack);
    delete fiber;
}

}  // namespace sim
#endif
