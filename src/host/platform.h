// The few things the plug-in needs from the operating system, behind
// portable functions (Windows in the DLL, POSIX in the Linux build).
//
// Files are named relative to the current directory (the game's folder).
// None of these functions allocates.
#pragma once

#include <cstddef>
#include <cstdint>

// Milliseconds since the system started (GetTickCount on Windows).
uint32_t tickCount();

// [SECTION] Files

// What became of reading a file.
enum class FileRead {
    Missing,     // there is no such file
    Unreadable,  // it exists but could not be opened or read (held by another program, refused, a folder)
    Read,        // its first bytes are in the buffer
};

// Reads at most `capacity` bytes from the start of `path` into `buffer` and
// sets `size` to how many were read (0 unless the result is Read). Other
// programs may read, write or delete the file meanwhile.
FileRead readFileStart(const char* path, char* buffer, size_t capacity, size_t& size);

// Creates or truncates `path` and writes `size` bytes to it, then makes them
// durable: the data reaches the disk (fsync, FlushFileBuffers) before the
// file is closed. False on any failure; a file this call created or
// truncated is then removed, and nothing is left when it could not be opened.
bool writeFileDurably(const char* path, const char* data, size_t size);

// Replaces the file `target` by `source` in one step: afterwards `target` is
// either its old content or the whole of `source` (NTFS and POSIX file
// systems promise this; on FAT32 and exFAT a crash during the call may leave
// `target` missing beside a whole `source`). The change of name is made
// durable too (write-through on Windows, a sync of the folder on POSIX).
// Returns false on failure, when `target` is left as it was.
bool replaceFile(const char* source, const char* target);

// What became of renaming a file without replacing anything.
enum class FileRename {
    Done,         // `source` now has the name `target`
    TargetTaken,  // something is already called `target`; nothing changed
    Failed,       // any other failure (held by another program, refused, `source` missing); nothing changed
};

// Gives `source` the name `target`, durably, only if no file or folder is
// called `target` yet: it never replaces anything.
FileRename renameWithoutReplacing(const char* source, const char* target);

// True only when the system says nothing is at `path` (no such file or
// path). Any other failure to look (access denied, a file pending deletion,
// a network error) is false: whatever is there is still there.
bool fileIsMissing(const char* path);

// Removes the file `path` (never a folder); false when nothing was removed.
bool removeFile(const char* path);

#ifndef _WIN32
// [SECTION] Watching file calls (POSIX build only)

// Lets the tests see every call of the file functions above and fail any of
// them: `call` runs before the function reaches the system, with the
// function's name ("readFileStart", "writeFileDurably", "replaceFile",
// "renameWithoutReplacing", "fileIsMissing", "removeFile") and the path;
// a non-zero result is an errno value the function then fails with, as if
// the system had answered so. Zero lets the call through.
struct FileCallWatch {
    int (*call)(void* context, const char* function, const char* path) = nullptr;
    void* context = nullptr;
};

// Empty (every call goes through unseen) unless a test sets it.
extern FileCallWatch g_fileCallWatch;
#endif
