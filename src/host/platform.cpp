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

// [SECTION] The run's folder (both systems)

#ifdef _WIN32
#include <windows.h>
constexpr size_t kMaxPathBytes = MAX_PATH;  // the ANSI file calls take no longer path
constexpr char kPathSeparator = '\\';
#else
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
constexpr size_t kMaxPathBytes = 4096;  // PATH_MAX on Linux
constexpr char kPathSeparator = '/';
#endif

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
    const char* prefix = fits ? g_fileFolder : "";
    const size_t prefixLength = fits ? folderLength : 0;
    std::memcpy(path.text, prefix, prefixLength);
    const size_t copied = nameLength < sizeof path.text - prefixLength ? nameLength : sizeof path.text - prefixLength - 1;
    std::memcpy(path.text + prefixLength, name, copied);
    path.text[prefixLength + copied] = '\0';
    return path;
}

// Records `folder` (the current directory) as the run's folder; a folder
// too long to hold a name as well is not fixed.
static void setFileFolder(const char* folder, size_t length) {
    g_fileFolder[0] = '\0';
    if (length == 0 || length + 2 >= sizeof g_fileFolder) return;
    std::memcpy(g_fileFolder, folder, length);
    const char last = folder[length - 1];
    if (last != '/' && last != '\\') g_fileFolder[length++] = kPathSeparator;
    g_fileFolder[length] = '\0';
}

#ifdef _WIN32

uint32_t tickCount() { return GetTickCount(); }

void fixFileFolder() {
    char folder[kMaxPathBytes];
    const DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
    setFileFolder(folder, length < sizeof folder ? length : 0);
}

// [SECTION] Files (Win32)

// Every file is opened sharing everything, so a backup or sync tool that has
// it open is not locked out by the game, nor the game by a tool that allows it.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

constexpr DWORD kErrorDiskQuotaExceeded = 1295;  // ERROR_DISK_QUOTA_EXCEEDED, missing from older MinGW headers

// Why a call on `path` failed with `error`. "Access denied" names no cause:
// what is at the path tells it (a folder, a read-only file, or a file that
// another program has open, even sharing everything); with nothing there the
// folder refused. `reading` marks a failed open for reading, where a plain
// file refused is not known to be held.
static FileFailure failureOf(DWORD error, const char* path, bool reading = false) {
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
        const DWORD attributes = GetFileAttributesA(path);
        if (attributes == INVALID_FILE_ATTRIBUTES) return reading ? FileFailure::Other : FileFailure::FolderNotWritable;
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileFailure::FolderInTheWay;
        if (reading) return FileFailure::Other;
        if (attributes & FILE_ATTRIBUTE_READONLY) return FileFailure::ReadOnly;
        return FileFailure::HeldByAnotherProgram;
    }
    default: return FileFailure::Other;
    }
}

FileFailure readFileStart(const char* name, char* buffer, size_t capacity, size_t& size) {
    size = 0;
    const FilePath path = pathOf(name);
    HANDLE file = CreateFileA(path.text, GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return failureOf(GetLastError(), path.text, true);
    DWORD error = capacity <= MAXDWORD ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;  // the plug-in reads a few KiB
    while (error == ERROR_SUCCESS && size < capacity) {
        DWORD chunk = 0;
        if (!ReadFile(file, buffer + size, static_cast<DWORD>(capacity - size), &chunk, nullptr)) error = GetLastError();
        if (error != ERROR_SUCCESS || chunk == 0) break;  // a failure, or the end of the file
        size += chunk;
    }
    CloseHandle(file);
    if (error == ERROR_SUCCESS) return FileFailure::None;
    size = 0;
    return failureOf(error, path.text, true);
}

FileFailure writeFileDurably(const char* name, const char* data, size_t size) {
    const FilePath path = pathOf(name);
    HANDLE file = CreateFileA(path.text, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return failureOf(GetLastError(), path.text);
    DWORD written = 0;
    DWORD error = ERROR_SUCCESS;
    if (size > MAXDWORD) error = ERROR_INVALID_PARAMETER;
    else if (!WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr)) error = GetLastError();
    else if (written != size) error = ERROR_DISK_FULL;
    if (error == ERROR_SUCCESS && !FlushFileBuffers(file)) error = GetLastError();
    if (!CloseHandle(file) && error == ERROR_SUCCESS) error = GetLastError();
    if (error == ERROR_SUCCESS) return FileFailure::None;
    DeleteFileA(path.text);
    return failureOf(error, path.text);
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
    WCHAR fileName[kMaxPathBytes];
};
static_assert(offsetof(RenameInfoEx, fileNameBytes) == 16 && offsetof(RenameInfoEx, fileName) == 20,
              "the layout of FILE_RENAME_INFO on 64-bit Windows");

// Replaces `target` by `source` with POSIX semantics: the name changes even
// while other programs have `target` open, as long as they share delete.
// False where the system refuses (before Windows 10 1709, FAT32 and exFAT,
// Wine) or fails: the caller then replaces the older way.
static bool replaceWithPosixSemantics(const char* source, const char* target) {
    const UINT codePage = AreFileApisANSI() ? CP_ACP : CP_OEMCP;  // as the ANSI file calls read names
    RenameInfoEx info = {};
    const int characters = MultiByteToWideChar(codePage, 0, target, -1, info.fileName, kMaxPathBytes);
    if (characters <= 0) return false;
    info.flags = kRenameReplaceIfExists | kRenamePosixSemantics;
    info.fileNameBytes = static_cast<DWORD>((characters - 1) * sizeof(WCHAR));
    HANDLE file = CreateFileA(source, DELETE | GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const DWORD infoBytes = static_cast<DWORD>(offsetof(RenameInfoEx, fileName) + (characters * sizeof(WCHAR)));
    const bool replaced = SetFileInformationByHandle(file, kFileRenameInfoEx, &info, infoBytes) != 0;
    // The change of name reaches the disk with the file's own metadata.
    if (replaced) FlushFileBuffers(file);
    CloseHandle(file);
    return replaced;
}

FileFailure replaceFile(const char* source, const char* target) {
    const FilePath from = pathOf(source);
    const FilePath to = pathOf(target);
    if (replaceWithPosixSemantics(from.text, to.text)) return FileFailure::None;
    if (MoveFileExA(from.text, to.text, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return FileFailure::None;
    return failureOf(GetLastError(), to.text);
}

FileFailure renameWithoutReplacing(const char* source, const char* target) {
    const FilePath from = pathOf(source);
    const FilePath to = pathOf(target);
    if (MoveFileExA(from.text, to.text, MOVEFILE_WRITE_THROUGH)) return FileFailure::None;
    return failureOf(GetLastError(), from.text);
}

bool fileIsMissing(const char* name) {
    if (GetFileAttributesA(pathOf(name).text) != INVALID_FILE_ATTRIBUTES) return false;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool removeFile(const char* name) { return DeleteFileA(pathOf(name).text) != 0; }

#else
#include <cstdio>
#include <ctime>

uint32_t tickCount() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(now.tv_sec * 1000u + now.tv_nsec / 1000000);
}

void fixFileFolder() {
    char folder[kMaxPathBytes];
    setFileFolder(folder, getcwd(folder, sizeof folder) ? std::strlen(folder) : 0);
}

// [SECTION] Watching file calls

FileCallWatch g_fileCallWatch;

// The errno a test makes this call fail with, or 0 to let it through.
static int injectedError(const char* function, const char* name) {
    return g_fileCallWatch.call ? g_fileCallWatch.call(g_fileCallWatch.context, function, name) : 0;
}

// [SECTION] Files (POSIX)

FileFailure readFileStart(const char* name, char* buffer, size_t capacity, size_t& size) {
    size = 0;
    int error = injectedError("readFileStart", name);
    const int file = error ? -1 : open(pathOf(name).text, O_RDONLY | O_CLOEXEC);
    if (file < 0) return failureOfErrno(error ? error : errno, true);
    while (size < capacity) {
        const ssize_t chunk = ::read(file, buffer + size, capacity - size);
        if (chunk < 0 && errno == EINTR) continue;
        if (chunk < 0) error = errno;
        if (chunk <= 0) break;  // the end of the file, or a failure
        size += static_cast<size_t>(chunk);
    }
    close(file);
    if (error) size = 0;
    return failureOfErrno(error, true);
}

FileFailure writeFileDurably(const char* name, const char* data, size_t size) {
    if (const int injected = injectedError("writeFileDurably", name)) return failureOfErrno(injected);
    const FilePath path = pathOf(name);
    const int file = open(path.text, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file < 0) return failureOfErrno(errno);
    int error = 0;
    for (size_t at = 0; !error && at < size;) {
        const ssize_t chunk = write(file, data + at, size - at);
        if (chunk < 0 && errno == EINTR) continue;
        if (chunk < 0) error = errno;
        else if (chunk == 0) error = ENOSPC;
        else at += static_cast<size_t>(chunk);
    }
    if (!error && fsync(file) != 0) error = errno;
    if (close(file) != 0 && !error) error = errno;
    if (error) unlink(path.text);
    return failureOfErrno(error);
}

// Makes a change of name in the folder of `path` durable. Some file systems
// cannot sync a folder; the change itself has been made either way.
// Emscripten's file system is in memory: there is nothing to sync.
#ifdef __EMSCRIPTEN__
static void syncFolderOf(const char*) {}
#else
static void syncFolderOf(const char* path) {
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

FileFailure replaceFile(const char* source, const char* target) {
    int error = injectedError("replaceFile", source);
    const FilePath to = pathOf(target);
    if (!error && std::rename(pathOf(source).text, to.text) != 0) error = errno;
    // A folder at the target: a file cannot take its name.
    if (error == EEXIST || error == ENOTEMPTY) error = EISDIR;
    if (error) return failureOfErrno(error);
    syncFolderOf(to.text);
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
    syncFolderOf(to.text);
    return FileFailure::None;
}

bool fileIsMissing(const char* name) {
    const int injected = injectedError("fileIsMissing", name);
    if (injected) return injected == ENOENT || injected == ENOTDIR;
    struct stat info;
    return lstat(pathOf(name).text, &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

bool removeFile(const char* name) { return !injectedError("removeFile", name) && unlink(pathOf(name).text) == 0; }
#endif
