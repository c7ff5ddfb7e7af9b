#include "host/platform.h"

#ifdef _WIN32
#include <windows.h>

uint32_t tickCount() { return GetTickCount(); }

bool replaceFile(const char* source, const char* target) {
    return MoveFileExA(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

#else
#include <cstdio>
#include <ctime>

uint32_t tickCount() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(now.tv_sec * 1000u + now.tv_nsec / 1000000);
}

bool replaceFile(const char* source, const char* target) { return std::rename(source, target) == 0; }
#endif
