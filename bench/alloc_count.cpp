// Counts every heap allocation in the benchmark binary.
//
// The C library's allocator is replaced by thin wrappers around glibc's own
// entry points (__libc_malloc and friends) that count each new block, and the
// global operators new and delete are replaced by ones that go through them.
// So an allocation counts once whether it comes from new, std::string,
// strdup or fopen. The plug-in is linked in statically; its allocations all
// land here. Frees are not counted: a frame that allocates nothing frees
// nothing it allocated.
#include "alloc_count.h"

#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace bench {
// Blocks handed out by the heap since the program started (0 at start).
uint64_t g_allocations = 0;
}  // namespace bench

// [SECTION] The C library's allocator, counted

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);
void __libc_free(void* block);

void* malloc(size_t size) noexcept {
    ++bench::g_allocations;
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) noexcept {
    ++bench::g_allocations;
    return __libc_calloc(count, size);
}

void* realloc(void* block, size_t size) noexcept {
    ++bench::g_allocations;
    return __libc_realloc(block, size);
}

void* memalign(size_t alignment, size_t size) noexcept {
    ++bench::g_allocations;
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) noexcept {
    ++bench::g_allocations;
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** block, size_t alignment, size_t size) noexcept {
    ++bench::g_allocations;
    void* aligned = __libc_memalign(alignment, size);
    if (!aligned) return 12;  // ENOMEM
    *block = aligned;
    return 0;
}

void* valloc(size_t size) noexcept {
    ++bench::g_allocations;
    return __libc_valloc(size);
}

void* pvalloc(size_t size) noexcept {
    ++bench::g_allocations;
    return __libc_pvalloc(size);
}

void free(void* block) noexcept { __libc_free(block); }
}

// [SECTION] operator new and delete, through the counted allocator

namespace {

void* allocate(std::size_t size) {
    if (void* block = malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    if (void* block = aligned_alloc(static_cast<std::size_t>(alignment), size ? size : 1)) return block;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return malloc(size ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return malloc(size ? size : 1); }
void* operator new(std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }

void operator delete(void* block) noexcept { free(block); }
void operator delete[](void* block) noexcept { free(block); }
void operator delete(void* block, std::size_t) noexcept { free(block); }
void operator delete[](void* block, std::size_t) noexcept { free(block); }
void operator delete(void* block, std::align_val_t) noexcept { free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { free(block); }
