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

#elif defined(__EMSCRIPTEN__)
// WebAssembly has no stack switch of its own: Emscripten's fibers unwind the
// side being left into a buffer and rewind the other (Asyncify; the build
// links with -sASYNCIFY). Each side needs such a buffer besides its C stack;
// it holds the frames between the switch and the outermost call from
// JavaScript, a few calls deep on both sides here.
#include <emscripten/fiber.h>

namespace sim {

constexpr size_t kUnwindBufferBytes = 64 * 1024;  // Asyncify's saved frames, per side

struct Fiber {
    emscripten_fiber_t context;
    emscripten_fiber_t resumer;
    void* stack = nullptr;
    void (*entry)(void*) = nullptr;
    void* arg = nullptr;
    alignas(16) unsigned char unwind[kUnwindBufferBytes];
    alignas(16) unsigned char resumerUnwind[kUnwindBufferBytes];
};

static Fiber* g_running = nullptr;  // the fiber running now, nullptr on the host side (one thread)

static void fiberStart(void* param) {
    Fiber* fiber = static_cast<Fiber*>(param);
    fiber->entry(fiber->arg);
    for (;;) fiberYield();  // the entry never returns; stay parked if it does
}

Fiber* fiberCreate(void (*entry)(void*), void* arg, size_t stackSize) {
    Fiber* fiber = new Fiber;
    fiber->entry = entry;
    fiber->arg = arg;
    fiber->stack = std::malloc(stackSize);
    emscripten_fiber_init(&fiber->context, fiberStart, fiber, fiber->stack, stackSize, fiber->unwind,
                          sizeof fiber->unwind);
    return fiber;
}

void fiberResume(Fiber* fiber) {
    Fiber* previous = g_running;
    g_running = fiber;
    emscripten_fiber_init_from_current_context(&fiber->resumer, fiber->resumerUnwind, sizeof fiber->resumerUnwind);
    emscripten_fiber_swap(&fiber->resumer, &fiber->context);
    g_running = previous;
}

void fiberYield() {
    Fiber* fiber = g_running;
    emscripten_fiber_swap(&fiber->context, &fiber->resumer);
}

bool onFiber() { return g_running != nullptr; }

void fiberDestroy(Fiber* fiber) {
    if (!fiber) return;
    std::free(fiber->stack);
    delete fiber;
}

}  // namespace sim

#else
// A fiber switch here never enters the kernel: on x86-64 it is the few
// instructions of switchStacks below, elsewhere swapcontext. (swapcontext
// also saves and restores the signal mask, a system call each way, and on
// machines whose kernel isolates its page tables every such call empties
// the TLB, which the first frame after it pays for; the real host's fiber
// switch is user-mode only.)
#if !defined(__x86_64__)
#include <ucontext.h>
#endif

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

// [SECTION] Stack switch

#if defined(__x86_64__)

// A suspended side is its stack pointer; the stack holds, from there up, the
// SSE and x87 control words, r15, r14, r13, r12, rbx, rbp and the address to
// return to: what the System V ABI asks a callee to preserve.
struct Context {
    void* sp = nullptr;
};

extern "C" {
// Saves the running side into *save and continues the side whose stack
// pointer is load.
void sim_fiber_switch_stacks(void** save, void* load);
// First code run on a new fiber: calls sim_fiber_begin with the fiber from rbx.
void sim_fiber_trampoline();
}

asm(R"(
    .text
    .p2align 4
    .globl sim_fiber_switch_stacks
    .hidden sim_fiber_switch_stacks
    .type sim_fiber_switch_stacks, @function
sim_fiber_switch_stacks:
    pushq %rbp
    pushq %rbx
    pushq %r12
    pushq %r13
    pushq %r14
    pushq %r15
    subq $8, %rsp
    stmxcsr (%rsp)
    fnstcw 4(%rsp)
    movq %rsp, (%rdi)
    movq %rsi, %rsp
    ldmxcsr (%rsp)
    fldcw 4(%rsp)
    addq $8, %rsp
    popq %r15
    popq %r14
    popq %r13
    popq %r12
    popq %rbx
    popq %rbp
    ret
    .size sim_fiber_switch_stacks, .-sim_fiber_switch_stacks

    .p2align 4
    .globl sim_fiber_trampoline
    .hidden sim_fiber_trampoline
    .type sim_fiber_trampoline, @function
sim_fiber_trampoline:
    movq %rbx, %rdi
    call sim_fiber_begin
    ud2
    .size sim_fiber_trampoline, .-sim_fiber_trampoline
)");

#endif

struct Fiber {
#if defined(__x86_64__)
    Context context;
    Context resumer;
#else
    ucontext_t context{};
    ucontext_t resumer{};
#endif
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

// [SECTION] Fibers

static void fiberBody(Fiber* fiber) {
    afterSwitch(nullptr, &fiber->resumerStack, &fiber->resumerStackSize);
    fiber->entry(fiber->arg);
    for (;;) fiberYield();  // the entry never returns; stay parked if it does
}

#if defined(__x86_64__)

// Called only from the trampoline's assembly: kept even by link-time optimisation.
extern "C" __attribute__((used)) void sim_fiber_begin(Fiber* fiber) { fiberBody(fiber); }

static void prepareContext(Fiber* fiber) {
    // Eight slots below a 16-byte aligned top, laid out as a suspended
    // switch leaves them, so that the first switch "returns" into the
    // trampoline with the stack aligned for its call.
    uintptr_t top = (reinterpret_cast<uintptr_t>(fiber->stack) + fiber->stackSize) & ~uintptr_t(15);
    uint64_t* slots = reinterpret_cast<uint64_t*>(top - 80);
    uint32_t mxcsr;
    uint16_t x87;
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    asm volatile("fnstcw %0" : "=m"(x87));
    slots[0] = mxcsr | (static_cast<uint64_t>(x87) << 32);
    slots[1] = slots[2] = slots[3] = slots[4] = 0;                 // r15, r14, r13, r12
    slots[5] = reinterpret_cast<uintptr_t>(fiber);                 // rbx: the trampoline's argument
    slots[6] = 0;                                                  // rbp: ends frame-pointer walks here
    slots[7] = reinterpret_cast<uintptr_t>(&sim_fiber_trampoline);  // where the first switch returns
    fiber->context.sp = slots;
}

static void switchTo(Context& save, Context& load) { sim_fiber_switch_stacks(&save.sp, load.sp); }

#else

static void fiberStart(unsigned low, unsigned high) {
    uintptr_t address = (static_cast<uintptr_t>(high) << 32) | low;
    fiberBody(reinterpret_cast<Fiber*>(address));
}

static void prepareContext(Fiber* fiber) {
    getcontext(&fiber->context);
    fiber->context.uc_stack.ss_sp = fiber->stack;
    fiber->context.uc_stack.ss_size = fiber->stackSize;
    fiber->context.uc_link = nullptr;
    uintptr_t address = reinterpret_cast<uintptr_t>(fiber);
    makecontext(&fiber->context, reinterpret_cast<void (*)()>(fiberStart), 2, static_cast<unsigned>(address),
                static_cast<unsigned>(address >> 32));
}

static void switchTo(ucontext_t& save, ucontext_t& load) { swapcontext(&save, &load); }

#endif

Fiber* fiberCreate(void (*entry)(void*), void* arg, size_t stackSize) {
    Fiber* fiber = new Fiber;
    fiber->entry = entry;
    fiber->arg = arg;
    fiber->stack = std::malloc(stackSize);
    fiber->stackSize = stackSize;
    prepareContext(fiber);
    return fiber;
}

void fiberResume(Fiber* fiber) {
    Fiber* previous = t_running;
    t_running = fiber;
    void* fakeStack = nullptr;
    beforeSwitch(&fakeStack, fiber->stack, fiber->stackSize);
    switchTo(fiber->resumer, fiber->context);
    afterSwitch(fakeStack, nullptr, nullptr);
    t_running = previous;
}

void fiberYield() {
    Fiber* fiber = t_running;
    void* fakeStack = nullptr;
    beforeSwitch(&fakeStack, fiber->resumerStack, fiber->resumerStackSize);
    switchTo(fiber->context, fiber->resumer);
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
