// The operating system behind platform.h: Win32 in the DLL, POSIX in the
// Linux build. File access goes straight to the system (no stdio), so saving
// and loading allocate nothing.
#include "host/platform.h"

#ifdef _WIN32
#include <windows.h>

uint32_t tickCount() { return GetTickCount(); }

// [SECTION] Files (Win32)

// Every file is opened sharing everything, so a backup or sync tool that has
// it open is not locked out by the game, nor the game by a tool that allows it.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

FileRead readFileStart(const char* path, char* buffer, size_t capacity, size_t& size) {
    size = 0;
    HANDLE file = CreateFileA(path, GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileRead::Missing
                                                                               : FileRead::Unreadable;
    }
    bool read = capacity <= MAXDWORD;  // the plug-in reads a few KiB at most
    while (read && size < capacity) {
        DWORD chunk = 0;
        read = ReadFile(file, buffer + size, static_cast<DWORD>(capacity - size), &chunk, nullptr) != 0;
        if (read && chunk == 0) break;  // the end of the file
        size += chunk;
    }
    CloseHandle(file);
    if (!read) size = 0;
    return read ? FileRead::Read : FileRead::Unreadable;
}

bool writeFileDurably(const char* path, const char* data, size_t size) {
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool done = size <= MAXDWORD && WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) != 0 &&
                written == size;
    done = done && FlushFileBuffers(file) != 0;
    done = CloseHandle(file) != 0 && done;
    if (!done) DeleteFileA(path);
    return done;
}

bool replaceFile(const char* source, const char* target) {
    return MoveFileExA(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

FileRename renameWithoutReplacing(const char* source, const char* target) {
    if (MoveFileExA(source, target, MOVEFILE_WRITE_THROUGH) != 0) return FileRename::Done;
    const DWORD error = GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? FileRename::TargetTaken : FileRename::Failed;
}

bool fileIsMissing(const char* path) {
    if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) return false;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool removeFile(const char* path) { return DeleteFileA(path) != 0; }

#else
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

uint32_t tickCount() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(now.tv_sec * 1000u + now.tv_nsec / 1000000);
}

// [SECTION] Watching file calls

FileCallWatch g_fileCallWatch;

// The errno a test makes this call fail with, or 0 to let it through.
static int injectedError(const char* function, const char* path) {
    return g_fileCallWatch.call ? g_fileCallWatch.call(g_fileCallWatch.context, function, path) : 0;
}

// [SECTION] Files (POSIX)

FileRead readFileStart(const char* path, char* buffer, size_t capacity, size_t& size) {
    size = 0;
    const int injected = injectedError("readFileStart", path);
    if (injected) errno = injected;
    const int file = injected ? -1 : open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) return errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Unreadable;
    bool read = true;
    while (read && size < capacity) {
        const ssize_t chunk = ::read(file, buffer + size, capacity - size);
        if (chunk < 0 && errno == EINTR) continue;
        read = chunk >= 0;
        if (chunk <= 0) break;  // the end of the file, or a failure
        size += static_cast<size_t>(chunk);
    }
    close(file);
    if (!read) size = 0;
    return read ? FileRead::Read : FileRead::Unreadable;
}

bool writeFileDurably(const char* path, const char* data, size_t size) {
    if (injectedError("writeFileDurably", path)) return false;
    const int file = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file < 0) return false;
    bool done = true;
    for (size_t at = 0; done && at < size;) {
        const ssize_t chunk = write(file, data + at, size - at);
        if (chunk < 0 && errno == EINTR) continue;
        done = chunk > 0;
        if (done) at += static_cast<size_t>(chunk);
    }
    done = done && fsync(file) == 0;
    done = close(file) == 0 && done;
    if (!done) unlink(path);
    return done;
}

// Makes a change of name in the folder of `path` durable. Some file systems
// cannot sync a folder; the change itself has been made either way.
static void syncFolderOf(const char* path) {
    char folder[4096] = ".";
    if (const char* slash = std::strrchr(path, '/')) {
        const size_t length = slash == path ? 1 : static_cast<size_t>(slash - path);
        if (length >= sizeof folder) return;
        std::memcpy(folder, path, length);
        folder[length] = '\0';
    }
    const int handle = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return;
    fsync(handle);
    close(handle);
}

bool replaceFile(const char* source, const char* target) {
    if (injectedError("replaceFile", source) || std::rename(source, target) != 0) return false;
    syncFolderOf(target);
    return true;
}

#ifdef __EMSCRIPTEN__
// The browser's file system has no renameat2, and nothing but this program
// writes in it: the name is looked up, then the file renamed.
static int renameNoReplace(const char* source, const char* target) {
    struct stat info;
    if (lstat(target, &info) == 0) return EEXIST;
    if (errno != ENOENT) return errno;
    return std::rename(source, target) == 0 ? 0 : errno;
}
#else
static int renameNoReplace(const char* source, const char* target) {
    return renameat2(AT_FDCWD, source, AT_FDCWD, target, RENAME_NOREPLACE) == 0 ? 0 : errno;
}
#endif

// Where the file system cannot rename without replacing (renameat2 refused),
// a second link is made, which never replaces either, and the old name goes.
FileRename renameWithoutReplacing(const char* source, const char* target) {
    int error = injectedError("renameWithoutReplacing", source);
    if (!error) error = renameNoReplace(source, target);
    if (error == EINVAL || error == ENOSYS) {
        error = link(source, target) == 0 ? 0 : errno;
        if (!error) unlink(source);  // if this fails, the bytes are under both names
    }
    if (error) return error == EEXIST ? FileRename::TargetTaken : FileRename::Failed;
    syncFolderOf(target);
    return FileRename::Done;
}

bool fileIsMissing(const char* path) {
    const int injected = injectedError("fileIsMissing", path);
    if (injected) return injected == ENOENT || injected == ENOTDIR;
    struct stat info;
    return lstat(path, &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

bool removeFile(const char* path) { return !injectedError("removeFile", path) && unlink(path) == 0; }
#endif
