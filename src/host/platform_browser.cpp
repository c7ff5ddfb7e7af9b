// The operating system behind platform.h in the browser page: the game's
// folder is a table in the module's memory (platform_browser.h), loaded from
// IndexedDB and stored there again by the page. It answers as the POSIX
// layer does on a local disk, errors included, and the page's watch on file
// calls (g_fileCallWatch) sees every call as there. Linked into the page
// (and its test) only, which then take nothing of platform.cpp.
#include "host/platform.h"
#include "host/errno_failure.h"
#include "host/platform_browser.h"

#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Entry {
    std::string name;
    std::vector<char> bytes;
    bool folder = false;
    uint32_t stamp = 0;
};

std::vector<Entry> g_entries;
uint32_t g_lastStamp = 0;

Entry* entryNamed(const char* name) {
    for (Entry& entry : g_entries)
        if (entry.name == name) return &entry;
    return nullptr;
}

Entry& newEntry(const char* name) {
    Entry* entry = entryNamed(name);
    if (!entry) {
        g_entries.emplace_back();
        entry = &g_entries.back();
        entry->name = name;
    }
    entry->stamp = ++g_lastStamp;
    return *entry;
}

void eraseEntry(Entry* entry) { g_entries.erase(g_entries.begin() + (entry - g_entries.data())); }

BrowserFile viewOf(const Entry& entry) {
    const char* bytes = entry.folder ? nullptr : entry.bytes.empty() ? "" : entry.bytes.data();
    return {entry.name.c_str(), bytes, entry.bytes.size(), entry.folder, entry.stamp};
}

// The errno a test or the page makes this call fail with, or 0.
int injectedError(const char* function, const char* name) {
    return g_fileCallWatch.call ? g_fileCallWatch.call(g_fileCallWatch.context, function, name) : 0;
}

// Gives `source`'s entry the name `target`, replacing what had it (the
// caller has checked that it may).
void moveEntry(Entry* source, const char* target) {
    Entry* old = entryNamed(target);
    if (old == source) return;
    source->name = target;
    if (old) eraseEntry(old);
}

}  // namespace

FileCallWatch g_fileCallWatch;

uint32_t tickCount() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(now.tv_sec * 1000u + now.tv_nsec / 1000000);
}

void fixFileFolder() {}  // there is one folder

FileFailure readFileStart(const char* name, char* buffer, size_t capacity, size_t& size) {
    size = 0;
    if (const int injected = injectedError("readFileStart", name)) return failureOfErrno(injected, true);
    const Entry* entry = entryNamed(name);
    if (!entry) return FileFailure::Missing;
    if (entry->folder) return FileFailure::FolderInTheWay;
    size = entry->bytes.size() < capacity ? entry->bytes.size() : capacity;
    std::copy(entry->bytes.begin(), entry->bytes.begin() + static_cast<std::ptrdiff_t>(size), buffer);
    return FileFailure::None;
}

FileFailure writeFileDurably(const char* name, const char* data, size_t size) {
    if (const int injected = injectedError("writeFileDurably", name)) return failureOfErrno(injected);
    if (const Entry* entry = entryNamed(name); entry && entry->folder) return FileFailure::FolderInTheWay;
    std::copy(data, data + size, putBrowserFile(name, size));
    return FileFailure::None;
}

FileFailure replaceFileIfUnchanged(const char* source, const char* target, const char* expected,
                                   size_t expectedSize, size_t capacity) {
    if (const int injected = injectedError("replaceFileIfUnchanged", source))
        return failureOfErrno(injected == EEXIST || injected == ENOTEMPTY ? EISDIR : injected);
    const Entry* to = entryNamed(target);
    if (!to) return FileFailure::Missing;
    if (to->folder) return FileFailure::FolderInTheWay;
    const bool readWhole = expectedSize < capacity;  // else what follows was never read
    const bool sameSize = readWhole ? to->bytes.size() == expectedSize : to->bytes.size() >= expectedSize;
    if (!sameSize || !std::equal(expected, expected + expectedSize, to->bytes.begin())) return FileFailure::Changed;
    Entry* from = entryNamed(source);
    if (!from || from->folder) return FileFailure::Missing;  // a folder over a file: ENOTDIR
    moveEntry(from, target);
    return FileFailure::None;
}

FileFailure copyFileWithoutReplacing(const char* source, const char* target, char* buffer, size_t capacity,
                                     size_t& size) {
    size = 0;
    if (const int injected = injectedError("copyFileWithoutReplacing", source))
        return injected == EEXIST ? FileFailure::NameTaken : failureOfErrno(injected);
    const Entry* from = entryNamed(source);
    if (!from) return FileFailure::Missing;
    if (from->folder) return FileFailure::FolderInTheWay;
    if (entryNamed(target)) return FileFailure::NameTaken;
    const std::vector<char> bytes = from->bytes;  // a new entry may move the table
    std::copy(bytes.begin(), bytes.end(), putBrowserFile(target, bytes.size()));
    size = bytes.size() < capacity ? bytes.size() : capacity;
    std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size), buffer);
    return FileFailure::None;
}

FileFailure renameWithoutReplacing(const char* source, const char* target) {
    if (const int injected = injectedError("renameWithoutReplacing", source))
        return injected == EEXIST ? FileFailure::NameTaken : failureOfErrno(injected);
    Entry* from = entryNamed(source);
    if (!from) return FileFailure::Missing;
    if (entryNamed(target)) return FileFailure::NameTaken;
    moveEntry(from, target);
    return FileFailure::None;
}

bool removeFile(const char* name) {
    if (injectedError("removeFile", name)) return false;
    Entry* entry = entryNamed(name);
    if (!entry || entry->folder) return false;
    eraseEntry(entry);
    return true;
}

bool fileWriteTime(const char* name, uint64_t& time) {
    if (injectedError("fileWriteTime", name)) return false;
    const Entry* entry = entryNamed(name);
    if (!entry || entry->folder) return false;
    time = entry->stamp;
    return true;
}

// [SECTION] For the page

size_t browserFileCount() { return g_entries.size(); }

BrowserFile browserFileAt(size_t index) { return viewOf(g_entries[index]); }

BrowserFile browserFile(const char* name) {
    const Entry* entry = entryNamed(name);
    return entry ? viewOf(*entry) : BrowserFile{name, nullptr, 0, false, 0};
}

char* putBrowserFile(const char* name, size_t size) {
    Entry& entry = newEntry(name);
    entry.folder = false;
    entry.bytes.assign(size, '\0');
    return entry.bytes.data();
}

void putBrowserFolder(const char* name) {
    Entry& entry = newEntry(name);
    entry.folder = true;
    entry.bytes.clear();
}

void clearBrowserFolder() { g_entries.clear(); }
