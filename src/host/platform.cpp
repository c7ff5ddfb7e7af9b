// The operating system behind platform.h: Win32 in the DLL, POSIX in the
// Linux build (and in the scenario runner in WebAssembly, through
// Emscripten's file system; the browser page has its own layer,
// platform_browser.cpp). File access goes straight to the system (no
// stdio), so saving and loading allocate nothing.
#include "host/platform.h"

#ifndef _WIN32
#include "host/errno_failure.h"
#endif

#include <cstring>

// [SECTION] Both systems

// Adds what of `chunk`'s `chunkSize` bytes still fits in `buffer` (its first
// `capacity` bytes) after its `size` bytes: the start of a file being copied.
static void keepStart(char* buffer, size_t capacity, size_t& size, const char* chunk, size_t chunkSize) {
    const size_t kept = chunkSize < capacity - size ? chunkSize : capacity - size;
    std::memcpy(buffer + size, chunk, kept);
    size += kept;
}

#ifdef _WIN32
#include <windows.h>

#include <cwchar>

// [SECTION] The run's folder (Win32)

// The longest path the W file calls take, in UTF-16 units, in the \\?\ form.
constexpr size_t kMaxPathChars = 32768;

// The folder every file name resolves against, in UTF-16, in the \\?\ form
// where it is a drive's or a share's, and with a separator at its end;
// empty until fixFileFolder, when names resolve against the current
// directory.
static WCHAR g_fileFolder[kMaxPathChars] = L"";
static size_t g_fileFolderLength = 0;

// The paths of one file call: a source and a target. Static, not on the
// stack: each is 64 KiB, and every file call comes from the script's one
// fiber, one at a time.
static WCHAR g_paths[2][kMaxPathChars];

// `name` in the run's folder, built in path slot `slot` (0 or 1). The names
// are the plug-in's own, in ASCII, so each byte is one UTF-16 unit. A path
// too long for the system is left as the bare name: the call then fails or
// finds the current directory's file, as it would without a fixed folder.
static const WCHAR* pathOf(const char* name, int slot = 0) {
    WCHAR* path = g_paths[slot];
    const size_t nameLength = std::strlen(name);
    size_t at = 0;
    if (g_fileFolderLength + nameLength < kMaxPathChars) {
        std::memcpy(path, g_fileFolder, g_fileFolderLength * sizeof(WCHAR));
        at = g_fileFolderLength;
    }
    for (size_t i = 0; i < nameLength && at + 1 < kMaxPathChars; ++i) path[at++] = static_cast<unsigned char>(name[i]);
    path[at] = L'\0';
    return path;
}

static bool startsWith(const WCHAR* text, const WCHAR* prefix) { return std::wcsncmp(text, prefix, std::wcslen(prefix)) == 0; }

uint32_t tickCount() { return GetTickCount(); }

void fixFileFolder() {
    g_fileFolder[0] = L'\0';
    g_fileFolderLength = 0;
    static WCHAR folder[kMaxPathChars];  // static for its size, as the paths
    const DWORD length = GetCurrentDirectoryW(kMaxPathChars, folder);
    if (length == 0 || length >= kMaxPathChars) return;
    // "C:\Games" becomes "\\?\C:\Games", "\\server\share" "\\?\UNC\server\share";
    // a folder already in a device form stays as it is.
    const WCHAR* prefix = L"";
    const WCHAR* rest = folder;
    if (startsWith(folder, L"\\\\?\\") || startsWith(folder, L"\\\\.\\")) {
    } else if (startsWith(folder, L"\\\\")) {
        prefix = L"\\\\?\\UNC\\";
        rest = folder + 2;
    } else if (folder[0] != L'\0' && folder[1] == L':') {
        prefix = L"\\\\?\\";
    }
    const size_t prefixLength = std::wcslen(prefix);
    const size_t restLength = std::wcslen(rest);
    if (prefixLength + restLength + 2 >= kMaxPathChars) return;
    std::memcpy(g_fileFolder, prefix, prefixLength * sizeof(WCHAR));
    std::memcpy(g_fileFolder + prefixLength, rest, restLength * sizeof(WCHAR));
    size_t at = prefixLength + restLength;
    if (g_fileFolder[at - 1] != L'\\' && g_fileFolder[at - 1] != L'/') g_fileFolder[at++] = L'\\';
    g_fileFolder[at] = L'\0';
    g_fileFolderLength = at;
}

// [SECTION] Files (Win32)

// Every file is opened for reading sharing everything, so a backup or sync
// tool that has it open is not locked out by the game, nor the game by a
// tool that allows it.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

constexpr DWORD kErrorDiskQuotaExceeded = 1295;  // ERROR_DISK_QUOTA_EXCEEDED, missing from older MinGW headers

constexpr DWORD kCopyChunkBytes = 4096;

// Why a call on `path` failed with `error`. "Access denied" names no cause:
// what is at the path tells it (a folder, a read-only file, or a file that
// another program has open, even sharing everything); with nothing there the
// folder refused. `reading` marks a failed open for reading, where a plain
// file refused is not known to be held.
static FileFailure failureOf(DWORD error, const WCHAR* path, bool reading = false) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return FileFailure::Missing;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return FileFailure::NameTaken;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE: return FileFailure::HeldByAnotherProgram;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case kErrorDiskQuotaExceeded: return FileFailure::DiskFull;
    case ERROR_WRITE_PROTECT: return FileFailure::FolderNotWritable;
    case ERROR_ACCESS_DENIED: {
        const DWORD attributes = GetFileAttributesW(path);
        // A file deleted while another program has it open cannot even be
        // looked at: the look is refused the same way, where a name with
        // nothing at it is "not found".
        if (attributes == INVALID_FILE_ATTRIBUTES && GetLastError() == ERROR_ACCESS_DENIED)
            return FileFailure::DeletePending;
        if (attributes == INVALID_FILE_ATTRIBUTES) return reading ? FileFailure::Other : FileFailure::FolderNotWritable;
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileFailure::FolderInTheWay;
        if (reading) return FileFailure::Other;
        if (attributes & FILE_ATTRIBUTE_READONLY) return FileFailure::ReadOnly;
        if (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) return FileFailure::HiddenOrSystem;
        return FileFailure::HeldByAnotherProgram;
    }
    case ERROR_DELETE_PENDING: return FileFailure::DeletePending;
    default: return FileFailure::Other;
    }
}

// Makes what was written to `file` durable: ERROR_SUCCESS, or the system's
// error. A drive that cannot flush (ERROR_INVALID_FUNCTION,
// ERROR_NOT_SUPPORTED: some network shares and virtual drives) is passed
// over: the bytes are written, as durably as that drive allows.
static DWORD flushFile(HANDLE file) {
    if (FlushFileBuffers(file)) return ERROR_SUCCESS;
    const DWORD error = GetLastError();
    return error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED ? ERROR_SUCCESS : error;
}

// Makes the change of name that gave `path` its file durable: the file is
// opened again and flushed, which writes its folder entry (FAT32, exFAT)
// and commits the log that holds the rename (NTFS). Where it cannot be
// opened (another program holds it without sharing writes), the change is
// made all the same, only not yet flushed.
static void flushNewName(const WCHAR* path) {
    HANDLE file = CreateFileW(path, GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    flushFile(file);
    CloseHandle(file);
}

// Reads the next chunk of `file` into `buffer`: its size in `chunk` (0 at
// the end of the file); the system's error, or ERROR_SUCCESS.
static DWORD readChunk(HANDLE file, char* buffer, DWORD capacity, DWORD& chunk) {
    chunk = 0;
    return ReadFile(file, buffer, capacity, &chunk, nullptr) ? ERROR_SUCCESS : GetLastError();
}

FileFailure readFileStart(const char* name, char* buffer, size_t capacity, size_t& size) {
    size = 0;
    const WCHAR* path = pathOf(name);
    HANDLE file = CreateFileW(path, GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return failureOf(GetLastError(), path, true);
    DWORD error = capacity <= MAXDWORD ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;  // the plug-in reads a few KiB
    while (error == ERROR_SUCCESS && size < capacity) {
        DWORD chunk = 0;
        error = readChunk(file, buffer + size, static_cast<DWORD>(capacity - size), chunk);
        if (error != ERROR_SUCCESS || chunk == 0) break;  // a failure, or the end of the file
        size += chunk;
    }
    CloseHandle(file);
    if (error == ERROR_SUCCESS) return FileFailure::None;
    size = 0;
    return failureOf(error, path, true);
}

// Writes all `size` bytes of `data` to `file`.
static DWORD writeAll(HANDLE file, const char* data, size_t size) {
    DWORD written = 0;
    if (size > MAXDWORD) return ERROR_INVALID_PARAMETER;
    if (!WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr)) return GetLastError();
    if (written != size) return ERROR_DISK_FULL;
    return ERROR_SUCCESS;
}

// Clears the marks of a file left at `path` that make Windows refuse to
// write it afresh (read-only, hidden, system); false when there is none to
// clear (no such file, a folder, marks that cannot be changed).
static bool clearRefusingMarks(const WCHAR* path) {
    constexpr DWORD kRefusing = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    const DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) || !(attributes & kRefusing))
        return false;
    return SetFileAttributesW(path, (attributes & ~kRefusing) | FILE_ATTRIBUTE_NORMAL) != 0;
}

FileFailure writeFileDurably(const char* name, const char* data, size_t size) {
    const WCHAR* path = pathOf(name);
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED && clearRefusingMarks(path))
        file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return failureOf(GetLastError(), path);
    DWORD error = writeAll(file, data, size);
    if (error == ERROR_SUCCESS) error = flushFile(file);
    if (!CloseHandle(file) && error == ERROR_SUCCESS) error = GetLastError();
    if (error == ERROR_SUCCESS) return FileFailure::None;
    DeleteFileW(path);
    return failureOf(error, path);
}

// Copies the whole of `in` into `out`, makes it durable (one flush) and
// closes `out`; the first `capacity` bytes also go to `buffer` (where one is
// given), their count to `size`. ERROR_SUCCESS or the system's error, and
// whether it was the reading that failed.
static DWORD copyAndClose(HANDLE in, HANDLE out, char* buffer, size_t capacity, size_t& size, bool& readFailed) {
    char chunkBytes[kCopyChunkBytes];
    DWORD error = ERROR_SUCCESS;
    readFailed = false;
    for (;;) {
        DWORD chunk = 0;
        error = readChunk(in, chunkBytes, sizeof chunkBytes, chunk);
        readFailed = error != ERROR_SUCCESS;
        if (readFailed || chunk == 0) break;
        if (buffer) keepStart(buffer, capacity, size, chunkBytes, chunk);
        error = writeAll(out, chunkBytes, chunk);
        if (error != ERROR_SUCCESS) break;
    }
    if (error == ERROR_SUCCESS) error = flushFile(out);
    if (!CloseHandle(out) && error == ERROR_SUCCESS) error = GetLastError();
    return error;
}

FileFailure copyFileWithoutReplacing(const char* source, const char* target, char* buffer, size_t capacity,
                                     size_t& size) {
    size = 0;
    const WCHAR* from = pathOf(source, 0);
    const WCHAR* to = pathOf(target, 1);
    HANDLE in = CreateFileW(from, GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (in == INVALID_HANDLE_VALUE) return failureOf(GetLastError(), from, true);
    // CREATE_NEW never replaces: a name taken fails the call.
    HANDLE out = CreateFileW(to, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        CloseHandle(in);
        return failureOf(error, to);
    }
    bool readFailed = false;
    const DWORD error = copyAndClose(in, out, buffer, capacity, size, readFailed);
    CloseHandle(in);
    // The copy's flush writes its name too: the file was created by its
    // handle, and the name is part of what that flush commits.
    if (error == ERROR_SUCCESS) return FileFailure::None;
    DeleteFileW(to);
    size = 0;
    return readFailed ? failureOf(error, from, true) : failureOf(error, to);
}

// What a replace with POSIX semantics needs that older MinGW headers lack:
// the class FileRenameInfoEx of SetFileInformationByHandle and its flags,
// and FILE_RENAME_INFO with the flags in place of its boolean.
constexpr FILE_INFO_BY_HANDLE_CLASS kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr DWORD kRenameReplaceIfExists = 0x1;  // FILE_RENAME_FLAG_REPLACE_IF_EXISTS
constexpr DWORD kRenamePosixSemantics = 0x2;   // FILE_RENAME_FLAG_POSIX_SEMANTICS
struct RenameInfoEx {
    DWORD flags;
    HANDLE rootDirectory;
    DWORD fileNameBytes;  // without the closing NUL
    WCHAR fileName[kMaxPathChars];
};
static_assert(offsetof(RenameInfoEx, fileNameBytes) == 16 && offsetof(RenameInfoEx, fileName) == 20,
              "the layout of FILE_RENAME_INFO on 64-bit Windows");
static RenameInfoEx g_renameInfo;  // static for its size, as the paths

// Replaces `target` by `source` with POSIX semantics: the name changes even
// while other programs (or this one) have `target` open, as long as they
// share delete. False where the system refuses (before Windows 10 1709,
// FAT32 and exFAT, Wine) or fails: the caller then replaces the older way.
static bool replaceWithPosixSemantics(const WCHAR* source, const WCHAR* target) {
    const size_t characters = std::wcslen(target);
    RenameInfoEx& info = g_renameInfo;
    std::memset(&info, 0, offsetof(RenameInfoEx, fileName));
    std::memcpy(info.fileName, target, (characters + 1) * sizeof(WCHAR));
    info.flags = kRenameReplaceIfExists | kRenamePosixSemantics;
    info.fileNameBytes = static_cast<DWORD>(characters * sizeof(WCHAR));
    HANDLE file = CreateFileW(source, DELETE | GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const DWORD infoBytes = static_cast<DWORD>(offsetof(RenameInfoEx, fileName) + (characters + 1) * sizeof(WCHAR));
    const bool replaced = SetFileInformationByHandle(file, kFileRenameInfoEx, &info, infoBytes) != 0;
    // The change of name reaches the disk with the file's own metadata (its
    // bytes were flushed when written, so this flush writes only that).
    if (replaced) flushFile(file);
    CloseHandle(file);
    return replaced;
}

// Whether `file`, read from its start, holds the `size` bytes `expected`,
// and nothing after them unless they fill `capacity`; `error` is the
// system's error when reading failed.
static bool holdsAsRead(HANDLE file, const char* expected, size_t size, size_t capacity, DWORD& error) {
    char chunkBytes[kCopyChunkBytes];
    size_t at = 0;
    for (;;) {
        if (at == size && size >= capacity) return true;  // what follows was never read
        DWORD chunk = 0;
        const size_t wanted = size >= capacity && size - at < sizeof chunkBytes ? size - at : sizeof chunkBytes;
        error = readChunk(file, chunkBytes, static_cast<DWORD>(wanted), chunk);
        if (error != ERROR_SUCCESS) return false;
        if (chunk == 0) return at == size;
        if (chunk > size - at || std::memcmp(chunkBytes, expected + at, chunk) != 0) return false;
        at += chunk;
    }
}

// The file a symbolic link at `path` names (opened as `file`, through the
// link) and that file's own temporary name beside it, in `linked` and
// `beside`; false where `path` is no link.
static WCHAR g_linkedPaths[2][kMaxPathChars];  // static for their size, as the paths
static bool linkedFileOf(const WCHAR* path, HANDLE file, WCHAR* linked, WCHAR* beside) {
    const DWORD attributes = GetFileAttributesW(path);  // of the link itself
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
    constexpr size_t kRoom = kMaxPathChars - 8;  // for ".tmp"
    const DWORD length = GetFinalPathNameByHandleW(file, linked, kRoom, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length >= kRoom) return false;
    std::memcpy(beside, linked, length * sizeof(WCHAR));
    std::memcpy(beside + length, L".tmp", 5 * sizeof(WCHAR));
    return true;
}

// Copies the file `from` over (or into) the file `to`, durably (one flush);
// ERROR_SUCCESS or the system's error, and nothing left at `to` then.
static DWORD copyDurably(const WCHAR* from, const WCHAR* to) {
    HANDLE in = CreateFileW(from, GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (in == INVALID_HANDLE_VALUE) return GetLastError();
    HANDLE out = CreateFileW(to, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        CloseHandle(in);
        return error;
    }
    size_t none = 0;
    bool readFailed = false;
    const DWORD error = copyAndClose(in, out, nullptr, 0, none, readFailed);
    CloseHandle(in);
    if (error != ERROR_SUCCESS) DeleteFileW(to);
    return error;
}

FileFailure replaceFileIfUnchanged(const char* source, const char* target, const char* expected,
                                   size_t expectedSize, size_t capacity) {
    const WCHAR* from = pathOf(source, 0);
    const WCHAR* to = pathOf(target, 1);
    // Held from the check to the replace: others may read it, remove it or
    // rename it meanwhile, but not write to it.
    HANDLE held = CreateFileW(to, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) return failureOf(GetLastError(), to, true);
    // A symbolic link: the file it names is replaced, beside itself, by a
    // durable copy of `source` (a rename never crosses drives), and the link
    // stays.
    WCHAR* linked = g_linkedPaths[0];
    WCHAR* beside = g_linkedPaths[1];
    const WCHAR* original = from;
    if (linkedFileOf(to, held, linked, beside)) {
        if (const DWORD copied = copyDurably(from, beside)) {
            CloseHandle(held);
            return failureOf(copied, beside);
        }
        from = beside;
        to = linked;
    }
    DWORD error = ERROR_SUCCESS;
    if (!holdsAsRead(held, expected, expectedSize, capacity, error)) {
        CloseHandle(held);
        if (from != original) DeleteFileW(from);
        return error == ERROR_SUCCESS ? FileFailure::Changed : failureOf(error, to, true);
    }
    const bool replaced = replaceWithPosixSemantics(from, to);
    CloseHandle(held);
    // The older way cannot replace a file that is open (this hold included).
    if (replaced || MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // MOVEFILE_WRITE_THROUGH only promises a move made as a copy
        // durable: the rename within the folder is flushed after it.
        if (!replaced) flushNewName(to);
        if (from != original) DeleteFileW(original);
        return FileFailure::None;
    }
    error = GetLastError();
    if (from != original) DeleteFileW(from);
    return failureOf(error, to);
}

FileFailure renameWithoutReplacing(const char* source, const char* target) {
    const WCHAR* from = pathOf(source, 0);
    const WCHAR* to = pathOf(target, 1);
    if (!MoveFileExW(from, to, MOVEFILE_WRITE_THROUGH)) return failureOf(GetLastError(), from);
    flushNewName(to);
    return FileFailure::None;
}

bool removeFile(const char* name) { return DeleteFileW(pathOf(name)) != 0; }

bool fileWriteTime(const char* name, uint64_t& time) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(pathOf(name), GetFileExInfoStandard, &data)) return false;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;  // a folder (or a junction)
    time = (uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime;
    return true;
}

#else
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

// [SECTION] The run's folder (POSIX)

constexpr size_t kMaxPathBytes = 4096;  // PATH_MAX on Linux
constexpr size_t kCopyChunkBytes = 4096;

// The folder every file name resolves against, with a separator at its end;
// "" until fixFileFolder, when names resolve against the current directory.
static char g_fileFolder[kMaxPathBytes] = "";

// A file name resolved against the run's folder.
struct FilePath {
    char text[kMaxPathBytes];
};

// `name` in the run's folder. A path too long for the system is left as the
// bare name: the call then fails or finds the current directory's file, as
// it would without a fixed folder.
static FilePath pathOf(const char* name) {
    FilePath path;
    const size_t folderLength = std::strlen(g_fileFolder);
    const size_t nameLength = std::strlen(name);
    const bool fits = folderLength + nameLength < sizeof path.text;
    const size_t prefixLength = fits ? folderLength : 0;
    std::memcpy(path.text, g_fileFolder, prefixLength);
    const size_t copied = nameLength < sizeof path.text - prefixLength ? nameLength : sizeof path.text - prefixLength - 1;
    std::memcpy(path.text + prefixLength, name, copied);
    path.text[prefixLength + copied] = '\0';
    return path;
}

uint32_t tickCount() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(now.tv_sec * 1000u + now.tv_nsec / 1000000);
}

void fixFileFolder() {
    g_fileFolder[0] = '\0';
    char folder[kMaxPathBytes];
    if (!getcwd(folder, sizeof folder)) return;
    size_t length = std::strlen(folder);
    if (length == 0 || length + 2 >= sizeof g_fileFolder) return;  // no room for a name as well
    std::memcpy(g_fileFolder, folder, length);
    if (folder[length - 1] != '/') g_fileFolder[length++] = '/';
    g_fileFolder[length] = '\0';
}

// [SECTION] Watching file calls

FileCallWatch g_fileCallWatch;

// The errno a test makes this call fail with, or 0 to let it through.
static int injectedError(const char* function, const char* name) {
    return g_fileCallWatch.call ? g_fileCallWatch.call(g_fileCallWatch.context, function, name) : 0;
}

// [SECTION] Files (POSIX)

// Reads the next chunk of `file` into `buffer`: its size, 0 at the end of
// the file, -1 on a failure (errno tells it).
static ssize_t readChunk(int file, char* buffer, size_t capacity) {
    for (;;) {
        const ssize_t chunk = ::read(file, buffer, capacity);
        if (chunk >= 0 || errno != EINTR) return chunk;
    }
}

// Writes all `size` bytes of `data` to `file`; 0, or the errno of the failure.
static int writeAll(int file, const char* data, size_t size) {
    for (size_t at = 0; at < size;) {
        const ssize_t chunk = write(file, data + at, size - at);
        if (chunk < 0 && errno == EINTR) continue;
        if (chunk < 0) return errno;
        if (chunk == 0) return ENOSPC;
        at += static_cast<size_t>(chunk);
    }
    return 0;
}

FileFailure readFileStart(const char* name, char* buffer, size_t capacity, size_t& size) {
    size = 0;
    int error = injectedError("readFileStart", name);
    const int file = error ? -1 : open(pathOf(name).text, O_RDONLY | O_CLOEXEC);
    if (file < 0) return failureOfErrno(error ? error : errno, true);
    while (size < capacity) {
        const ssize_t chunk = readChunk(file, buffer + size, capacity - size);
        if (chunk < 0) error = errno;
        if (chunk <= 0) break;  // the end of the file, or a failure
        size += static_cast<size_t>(chunk);
    }
    close(file);
    if (error) size = 0;
    return failureOfErrno(error, true);
}

// Makes the bytes written to `file` (called `name`) durable; 0, or the
// errno of the failure. A file system that cannot flush (EINVAL) is passed
// over: the bytes are written, as durably as that drive allows.
static int flushFile(int file, const char* name) {
    int error = injectedError("flush", name);
    if (!error && fsync(file) != 0) error = errno;
    return error == EINVAL ? 0 : error;
}

// Whether something other than a folder is at `path` (a file, a link).
static bool isNoFolder(const char* path) {
    struct stat info;
    return lstat(path, &info) == 0 && !S_ISDIR(info.st_mode);
}

// An error a test injects at writeFileDurably stands for the open's: the
// leftover file of that name is then cleared as after a refused open.
FileFailure writeFileDurably(const char* name, const char* data, size_t size) {
    const FilePath path = pathOf(name);
    int error = injectedError("writeFileDurably", name);
    int file = error ? -1 : open(path.text, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file < 0 && !error) error = errno;
    // A file left there that refuses writes (read-only) goes, and a new one
    // is made: the folder's rights decide, as for any new file.
    if (file < 0 && (error == EACCES || error == EPERM) && isNoFolder(path.text) && unlink(path.text) == 0) {
        file = open(path.text, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        error = file < 0 ? errno : 0;
    }
    if (file < 0) return failureOfErrno(error);
    error = writeAll(file, data, size);
    if (!error) error = flushFile(file, name);
    if (close(file) != 0 && !error) error = errno;
    if (error) unlink(path.text);
    return failureOfErrno(error);
}

// Makes a change of name in the folder of `path` durable. Some file systems
// cannot sync a folder; the change itself has been made either way.
// Emscripten's file system is in memory: there is nothing to sync.
#ifdef __EMSCRIPTEN__
static void syncFolderOf(const char*, const char*) {}
#else
static void syncFolderOf(const char* path, const char* name) {
    if (injectedError("flush", name)) return;
    char folder[kMaxPathBytes] = ".";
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
#endif

// Copies the whole of `in` into `out`, makes it durable (one flush, of
// `name`) and closes `out`; the first `capacity` bytes also go to `buffer`
// (where one is given), their count to `size`. 0 or the errno of the
// failure, and whether it was the reading that failed.
static int copyAndClose(int in, int out, const char* name, char* buffer, size_t capacity, size_t& size,
                        bool& readFailed) {
    char chunkBytes[kCopyChunkBytes];
    int error = 0;
    readFailed = false;
    for (;;) {
        const ssize_t chunk = readChunk(in, chunkBytes, sizeof chunkBytes);
        readFailed = chunk < 0;
        if (readFailed) error = errno;
        if (chunk <= 0) break;
        if (buffer) keepStart(buffer, capacity, size, chunkBytes, static_cast<size_t>(chunk));
        error = writeAll(out, chunkBytes, static_cast<size_t>(chunk));
        if (error) break;
    }
    if (!error) error = flushFile(out, name);
    if (close(out) != 0 && !error) error = errno;
    return error;
}

FileFailure copyFileWithoutReplacing(const char* source, const char* target, char* buffer, size_t capacity,
                                     size_t& size) {
    size = 0;
    if (const int injected = injectedError("copyFileWithoutReplacing", source))
        return injected == EEXIST ? FileFailure::NameTaken : failureOfErrno(injected);
    const FilePath from = pathOf(source);
    const FilePath to = pathOf(target);
    const int in = open(from.text, O_RDONLY | O_CLOEXEC);
    if (in < 0) return failureOfErrno(errno, true);
    // O_EXCL never replaces: a name taken (a file, a folder, a link) fails the call.
    const int out = open(to.text, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) {
        const int error = errno;
        close(in);
        return error == EEXIST ? FileFailure::NameTaken : failureOfErrno(error);
    }
    bool readFailed = false;
    const int error = copyAndClose(in, out, target, buffer, capacity, size, readFailed);
    close(in);
    if (!error) {
        syncFolderOf(to.text, target);
        return FileFailure::None;
    }
    unlink(to.text);
    size = 0;
    return failureOfErrno(error, readFailed);
}

// Whether `file`, read from its start, holds the `size` bytes `expected`,
// and nothing after them unless they fill `capacity`; `error` is the errno
// when reading failed, else 0.
static bool holdsAsRead(int file, const char* expected, size_t size, size_t capacity, int& error) {
    char chunkBytes[kCopyChunkBytes];
    error = 0;
    for (size_t at = 0;;) {
        if (at == size && size >= capacity) return true;  // what follows was never read
        const size_t wanted = size >= capacity && size - at < sizeof chunkBytes ? size - at : sizeof chunkBytes;
        const ssize_t chunk = readChunk(file, chunkBytes, wanted);
        if (chunk < 0) error = errno;
        if (chunk < 0) return false;
        if (chunk == 0) return at == size;
        const size_t read = static_cast<size_t>(chunk);
        if (read > size - at || std::memcmp(chunkBytes, expected + at, read) != 0) return false;
        at += read;
    }
}

// Where `path` is a symbolic link, the file it names at the end of its
// links goes to `file`; false for anything else (a link to nothing too).
static bool linkedFile(const char* path, FilePath& file) {
    struct stat info;
    if (lstat(path, &info) != 0 || !S_ISLNK(info.st_mode)) return false;
    char resolved[PATH_MAX];
    if (!realpath(path, resolved) || std::strlen(resolved) + sizeof ".tmp" > sizeof file.text) return false;
    std::memcpy(file.text, resolved, std::strlen(resolved) + 1);
    return true;
}

// Copies the file at `from` over (or into) the file at `to`, durably (one
// flush, `name`'s); 0, or the errno of the failure (and nothing left at `to`).
static int copyDurably(const char* from, const char* to, const char* name) {
    const int in = open(from, O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    const int out = open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0) {
        const int error = errno;
        close(in);
        return error;
    }
    size_t none = 0;
    bool readFailed = false;
    const int error = copyAndClose(in, out, name, nullptr, 0, none, readFailed);
    close(in);
    if (error) unlink(to);
    return error;
}

// Nothing can hold a file against writes here: a write by another program
// in the microseconds between the check and the rename is replaced. Where
// `target` is a symbolic link, the file it names is replaced, beside itself:
// `source` is first copied, durably, to that file's name with ".tmp", which
// then takes the name in its folder (a rename never crosses drives), so the
// link stays and points to the new save.
FileFailure replaceFileIfUnchanged(const char* source, const char* target, const char* expected,
                                   size_t expectedSize, size_t capacity) {
    if (const int injected = injectedError("replaceFileIfUnchanged", source))
        return failureOfErrno(injected == EEXIST || injected == ENOTEMPTY ? EISDIR : injected);
    const FilePath from = pathOf(source);
    FilePath to = pathOf(target);
    FilePath beside;  // the linked file's own temporary file
    const bool linked = linkedFile(to.text, to);
    if (linked) {
        std::snprintf(beside.text, sizeof beside.text, "%s.tmp", to.text);
        if (const int error = copyDurably(from.text, beside.text, target)) return failureOfErrno(error);
    }
    const char* replacing = linked ? beside.text : from.text;
    const int held = open(to.text, O_RDONLY | O_CLOEXEC);
    int error = held < 0 ? errno : 0;
    const bool unchanged = held >= 0 && holdsAsRead(held, expected, expectedSize, capacity, error);
    if (unchanged && std::rename(replacing, to.text) != 0) error = errno;
    if (held >= 0) close(held);
    const bool replaced = unchanged && !error;
    if (linked) unlink(replaced ? from.text : beside.text);
    if (held < 0 || !unchanged) return error ? failureOfErrno(error, true) : FileFailure::Changed;
    // A folder at the target: a file cannot take its name.
    if (error == EEXIST || error == ENOTEMPTY) error = EISDIR;
    if (error) return failureOfErrno(error);
    syncFolderOf(to.text, target);
    return FileFailure::None;
}

#ifdef __EMSCRIPTEN__
// Emscripten's file system has no renameat2, and nothing but this program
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
FileFailure renameWithoutReplacing(const char* source, const char* target) {
    const FilePath from = pathOf(source);
    const FilePath to = pathOf(target);
    int error = injectedError("renameWithoutReplacing", source);
    if (!error) error = renameNoReplace(from.text, to.text);
    if (error == EINVAL || error == ENOSYS) {
        error = link(from.text, to.text) == 0 ? 0 : errno;
        if (!error) unlink(from.text);  // if this fails, the bytes are under both names
    }
    if (error == EEXIST) return FileFailure::NameTaken;
    if (error) return failureOfErrno(error);
    syncFolderOf(to.text, target);
    return FileFailure::None;
}

bool removeFile(const char* name) { return !injectedError("removeFile", name) && unlink(pathOf(name).text) == 0; }

bool fileWriteTime(const char* name, uint64_t& time) {
    struct stat info;
    if (injectedError("fileWriteTime", name) || stat(pathOf(name).text, &info) != 0) return false;
    if (!S_ISREG(info.st_mode)) return false;  // a folder
    time = static_cast<uint64_t>(info.st_mtim.tv_sec) * 1000000000u + static_cast<uint64_t>(info.st_mtim.tv_nsec);
    return true;
}
#endif
