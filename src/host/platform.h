// The few things the plug-in needs from the operating system, behind
// portable functions (Windows in the DLL, POSIX in the Linux build, the
// game's folder in memory in the browser page: platform_browser.h).
//
// Files are named relative to one folder, fixed at start-up (the game's
// folder). None of these functions allocates (but the browser page's, whose
// files are the memory they take).
#pragma once

#include <cstddef>
#include <cstdint>

// Milliseconds since the system started (GetTickCount on Windows).
uint32_t tickCount();

// [SECTION] Files

// Every file function takes a bare file name ("Cards.dat") and resolves it
// against the folder fixed by fixFileFolder: the current directory when the
// script started, whatever the process does to its current directory later.
// On Windows the folder and the names go to the system in UTF-16 (its W
// functions), so a folder named in any script works as an ASCII one does, and
// in the \\?\ form, so a path longer than 260 characters works too. Linux
// and the browser page take paths as bytes.

// Fixes the folder of every later file call: the current directory now.
// Until it is called (or when the current directory cannot be read), names
// resolve against the current directory of each call.
void fixFileFolder();

// Why a file call failed, told from the error the system gave (GetLastError
// on Windows, errno on POSIX).
enum class FileFailure {
    None,                  // it did not fail
    Missing,               // no such file (or no such folder on its path)
    NameTaken,             // a rename that never replaces found its new name taken
    HeldByAnotherProgram,  // another program has the file open (a sharing or lock violation; on Windows
                           // also "access denied" on a file that is neither read-only, hidden, system
                           // nor a folder, as for a replace while any other handle is open)
    DeletePending,         // the file was deleted while another program has it open: its name stays
                           // taken, and nothing can open it, until that program lets go (Windows)
    ReadOnly,              // the file is marked read-only
    HiddenOrSystem,        // the file is marked hidden or system, and a file written afresh in its
                           // place would not be (Windows refuses to truncate it so)
    FolderNotWritable,     // the folder refuses new files or changes of name (rights, a read-only drive)
    DiskFull,              // no space left on the drive (or the user's quota)
    FolderInTheWay,        // a folder has the file's name
    Changed,               // a file no longer holds the bytes the caller expected there
    Other,                 // anything else (a device or network error, rights to read refused)
};

// Reads at most `capacity` bytes from the start of `name` into `buffer` and
// sets `size` to how many were read (0 unless the result is None). Missing
// when there is no such file; any other failure means it exists but could
// not be opened or read. Other programs may read, write or delete the file
// meanwhile.
FileFailure readFileStart(const char* name, char* buffer, size_t capacity, size_t& size);

// Creates or truncates `name` and writes `size` bytes to it, then makes them
// durable: the data reaches the disk (fsync, FlushFileBuffers: one flush)
// before the file is closed; a drive that cannot flush (EINVAL on POSIX,
// ERROR_INVALID_FUNCTION or ERROR_NOT_SUPPORTED on Windows) is passed over.
// A file left at `name` that refuses to be written (read-only; on Windows
// also hidden or system) is cleared first: its marks on Windows, the file
// itself on POSIX. A folder at `name`, or a file another program holds, is
// left and fails the call. On any failure a file this call created or
// truncated is removed, and nothing is left when it could not be opened.
FileFailure writeFileDurably(const char* name, const char* data, size_t size);

// Replaces the file `target` by `source` in one step, but only while
// `target` still holds what a read of its first `capacity` bytes (as
// readFileStart reads them) gave: the `expectedSize` bytes `expected`, and
// nothing after them unless they fill `capacity`. Changed when it holds
// anything else, and nothing is replaced. The check is made right before the
// replace. On Windows `target` is held open from the check to the replace
// without sharing writes, so that another program's write waits until it is
// done, where the system can replace a file held so (POSIX semantics:
// Windows 10 1709 and later, on NTFS); elsewhere (Wine, FAT32, exFAT, Linux)
// a write can still land in the microseconds between the check and the
// replace. Afterwards `target` is either its old content or the whole of
// `source` (NTFS and POSIX file systems promise this; on FAT32 and exFAT a
// crash during the call may leave `target` missing beside a whole `source`),
// and the change of name is durable when the call returns: on POSIX a sync
// of the folder; on Windows a flush of the renamed file, by its handle after
// the rename with POSIX semantics, or opened again after the older
// MoveFileExW (whose write-through promises only a move made as a copy),
// which commits the rename on NTFS and writes its folder entry on FAT32 and
// exFAT. One flush, which a drive that cannot flush passes over. Where
// `target` is a symbolic link, the file it names is replaced, beside itself:
// `source` is copied durably to that file's name with ".tmp" (one flush
// more), which takes the name in its folder, and the link stays. On failure
// `target` is left as it was (and `source` too).
FileFailure replaceFileIfUnchanged(const char* source, const char* target, const char* expected,
                                   size_t expectedSize, size_t capacity);

// Copies the whole of `source` into a new file `target`, durably (the bytes
// and the new name reach the disk before it returns: on POSIX a flush of the
// file and a sync of the folder; on Windows one flush, which commits the
// new file's name with it), never replacing
// anything: NameTaken when a file or folder is called `target` already. The
// first `capacity` bytes copied go to `buffer` too, their count to `size`
// (as readFileStart reads them). On any failure the copy is removed.
FileFailure copyFileWithoutReplacing(const char* source, const char* target, char* buffer, size_t capacity,
                                     size_t& size);

// Gives `source` the name `target`, durably (a sync of the folder on POSIX,
// a flush of the renamed file on Windows), only if no file or folder is
// called `target` yet: it never replaces anything (NameTaken when one is).
FileFailure renameWithoutReplacing(const char* source, const char* target);

// Removes the file `name` (never a folder); false when nothing was removed.
bool removeFile(const char* name);

// When the regular file `name` (or the file a link of that name points to)
// was last written, as a number that grows with time (only comparable with
// another of these); false when it cannot be told, or `name` is a folder.
bool fileWriteTime(const char* name, uint64_t& time);

#ifndef _WIN32
// [SECTION] Watching file calls (POSIX build and the browser page's layer)

// Lets the tests see every call of the file functions above and fail any of
// them: `call` runs before the function reaches the system, with the
// function's name ("readFileStart", "writeFileDurably",
// "replaceFileIfUnchanged", "copyFileWithoutReplacing",
// "renameWithoutReplacing", "removeFile", "fileWriteTime")
// and the first name it was given; a non-zero result is an errno value the function then fails
// with, as if the system had answered so. Zero lets the call through.
// The POSIX layer also calls it with "flush" and a file's name before each
// flush it asks of the system (the bytes of a file written, or the folder
// entry of a file given a name): an errno fails that flush (EINVAL: the
// drive cannot flush, which is passed over), and a watch that takes its
// time there stands for a slow disk.
struct FileCallWatch {
    int (*call)(void* context, const char* function, const char* path) = nullptr;
    void* context = nullptr;
};

// Empty (every call goes through unseen) unless a test sets it.
extern FileCallWatch g_fileCallWatch;
#endif
