// AbilityCardsSaveErrors.exe: the real plug-in's saving under real Win32
// errors, one table of rows, in one Windows process.
//
//   AbilityCardsSaveErrors.exe AbilityCards.asi TABLE
//
// Each row of TABLE (tests/wine/save_errors.table says how one is written)
// plays the table's road in a game folder of its own (rows\<name>\ under the
// current directory) with the files the row puts there first. Between the
// plug-in and KERNEL32 sits this program: once LoadLibrary has mapped the
// plug-in, the entries of its import table for the file functions point at
// the hooks below. A hook fails a call with a real Win32 error (SetLastError
// and the function's failure value) or delays it, as the row says: by
// function, by the file name of a path the call takes (a handle's path for
// the calls that take a handle), from its n-th call, for a number of calls or
// for a span of frames; every other call goes through to Windows. The hooks
// also keep the rules Windows keeps and Wine does not (run as root, as here,
// Wine keeps none of them):
//   - a read-only file cannot be opened for writing, overwritten, deleted
//     (DeleteFileW) or replaced by a rename: access denied;
//   - a hidden or system file cannot be overwritten (CREATE_ALWAYS,
//     TRUNCATE_EXISTING) by a call that does not give those attributes
//     again: access denied;
//   - a file another program deleted while it still has it open is "delete
//     pending" until that program closes it: every call naming it is denied
//     access (the row's delete-pending line; the file goes at the end).
// Then each row checks the save line the menu drew (the road's
// `expect save-line` lines, filled in from the row), the files named
// "Cards.dat*" in its folder afterwards, and how often the plug-in made a
// call.
//
// Exit status: 0 when every row did as expected, 1 when any did not, 2 for
// bad arguments, a table that cannot be read or a host that cannot be loaded.
//
// Index:
//   [SECTION] The table
//   [SECTION] Reading the table
//   [SECTION] The row being played
//   [SECTION] Windows' own rules
//   [SECTION] Hooks
//   [SECTION] The import table
//   [SECTION] Playing a row
//   [SECTION] Main
#include <windows.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "load_host.h"
#include "runner_api.h"

// [SECTION] The table

namespace {

// Win32 errors a row can give, by name.
struct ErrorName {
    const char* name;
    DWORD code;
};

constexpr ErrorName kErrorNames[] = {
    {"ERROR_INVALID_FUNCTION", ERROR_INVALID_FUNCTION},
    {"ERROR_FILE_NOT_FOUND", ERROR_FILE_NOT_FOUND},
    {"ERROR_PATH_NOT_FOUND", ERROR_PATH_NOT_FOUND},
    {"ERROR_ACCESS_DENIED", ERROR_ACCESS_DENIED},
    {"ERROR_WRITE_PROTECT", ERROR_WRITE_PROTECT},
    {"ERROR_SHARING_VIOLATION", ERROR_SHARING_VIOLATION},
    {"ERROR_LOCK_VIOLATION", ERROR_LOCK_VIOLATION},
    {"ERROR_HANDLE_DISK_FULL", ERROR_HANDLE_DISK_FULL},
    {"ERROR_NOT_SUPPORTED", ERROR_NOT_SUPPORTED},
    {"ERROR_INVALID_PARAMETER", ERROR_INVALID_PARAMETER},
    {"ERROR_DISK_FULL", ERROR_DISK_FULL},
    {"ERROR_DISK_QUOTA_EXCEEDED", 1295},  // missing from older MinGW headers
};

// What a rule does to the calls it matches.
enum class RuleKind {
    Fail,           // fails them with `error`
    Delay,          // lets them through after `ms` milliseconds
    DeletePending,  // fails them with access denied: the file is delete pending
    Count,          // counts them; the row expects `expected`
};

// Which calls a rule matches, and what it does to them.
struct Rule {
    RuleKind kind = RuleKind::Fail;
    std::string function;  // a hooked function's name, or "*"
    std::string file;      // a file name ("Cards.dat.tmp"), or "*"
    DWORD error = 0;       // Fail
    DWORD ms = 0;          // Delay
    int firstCall = 1;     // the first matching call it acts on (1: the first)
    int callCount = -1;    // how many it acts on from there; -1: all
    int firstFrame = 0;    // it matches calls from the start of this frame...
    int endFrame = INT_MAX;  // ...to the start of this one
    int expected = 0;      // Count
    int line = 0;          // in the table
    int seen = 0;          // matching calls so far in the row's run
    int acted = 0;         // of those, the ones it failed or delayed
};

// A file or folder a row puts in its game folder before the run.
struct RowFile {
    std::string name;
    std::string text;  // a file's bytes
    bool folder = false;
    DWORD attributes = 0;  // FILE_ATTRIBUTE_READONLY, _HIDDEN, _SYSTEM; 0 for none
};

// What a file of the game folder must be after the run.
struct RowAfter {
    std::string name;
    enum class Is { Text, Folder, Absent, Any } is = Is::Text;
    std::string text;
};

struct Row {
    std::string name;
    int line = 0;
    std::vector<RowFile> files;
    std::vector<Rule> rules;
    std::string saveLine = "none";     // the save line while the trouble lasts ("none": no line)
    std::string endSaveLine;           // the save line at the end of the road; empty: as saveLine
    std::vector<RowAfter> after;
};

struct Table {
    std::string path;
    std::string road;  // scenario lines, with $line and $end-line where the save line is checked
    std::map<std::string, std::string> texts;  // named file contents
    std::vector<Row> rows;
};

// [SECTION] Reading the table

// Splits a line into words: blanks separate, double quotes keep a text
// together, '#' outside quotes starts a comment. False on an open quote.
bool splitTableWords(const std::string& line, std::vector<std::string>& words) {
    words.clear();
    for (size_t at = 0; at < line.size();) {
        const char ch = line[at];
        if (ch == ' ' || ch == '\t' || ch == '\r') {
            ++at;
        } else if (ch == '#') {
            break;
        } else if (ch == '"') {
            const size_t end = line.find('"', at + 1);
            if (end == std::string::npos) return false;
            words.push_back(line.substr(at + 1, end - at - 1));
            at = end + 1;
        } else {
            const size_t end = line.find_first_of(" \t\r#", at);
            words.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end == std::string::npos ? line.size() : end;
        }
    }
    return true;
}

bool readNumber(const std::string& word, int& value) {
    char* end = nullptr;
    const long read = std::strtol(word.c_str(), &end, 10);
    if (word.empty() || *end != '\0' || read < 0 || read > INT_MAX) return false;
    value = static_cast<int>(read);
    return true;
}

// "22-120": frames from 22 to (not including) 120.
bool readFrames(const std::string& word, int& first, int& end) {
    const size_t dash = word.find('-');
    return dash != std::string::npos && readNumber(word.substr(0, dash), first) &&
           readNumber(word.substr(dash + 1), end) && end > first;
}

// A file's content: a text the table names; false for another word.
bool readContent(const Table& table, const std::string& word, std::string& content) {
    const auto named = table.texts.find(word);
    if (named == table.texts.end()) return false;
    content = named->second;
    return true;
}

// The words after a rule's subject: [call N] [calls K] [frames A-B].
bool readRuleLimits(const std::vector<std::string>& words, size_t at, Rule& rule) {
    for (; at + 1 < words.size(); at += 2) {
        const std::string& word = words[at];
        const std::string& value = words[at + 1];
        const bool read = word == "call"     ? readNumber(value, rule.firstCall) && rule.firstCall > 0
                          : word == "calls"  ? readNumber(value, rule.callCount)
                          : word == "frames" ? readFrames(value, rule.firstFrame, rule.endFrame)
                                             : false;
        if (!read) return false;
    }
    return at == words.size();
}

// Reads one line of a row; "" when it fits, else what was expected.
std::string readRowLine(const Table& table, const std::vector<std::string>& words, Row& row, int line) {
    const std::string& word = words[0];
    const size_t count = words.size();
    Rule rule;
    rule.line = line;
    if (word == "file" && count >= 3) {
        RowFile file;
        file.name = words[1];
        if (!readContent(table, words[2], file.text)) return "file <name> <a text the table names> [read-only] ...";
        for (size_t at = 3; at < count; ++at) {
            const DWORD attribute = words[at] == "read-only" ? FILE_ATTRIBUTE_READONLY
                                    : words[at] == "hidden"  ? FILE_ATTRIBUTE_HIDDEN
                                    : words[at] == "system"  ? FILE_ATTRIBUTE_SYSTEM
                                                             : 0;
            if (!attribute) return "file <name> <a text the table names> [read-only] [hidden] [system]";
            file.attributes |= attribute;
        }
        row.files.push_back(file);
        return "";
    }
    if (word == "folder" && count == 2) {
        row.files.push_back({words[1], "", true});
        return "";
    }
    if (word == "fail" && count >= 4) {
        rule.function = words[1];
        rule.file = words[2];
        for (const ErrorName& error : kErrorNames)
            if (words[3] == error.name) rule.error = error.code;
        if (!rule.error || !readRuleLimits(words, 4, rule))
            return "fail <function|*> <file|*> <ERROR_...> [call N] [calls K] [frames A-B]";
        row.rules.push_back(rule);
        return "";
    }
    if (word == "delay" && count >= 4) {
        rule.kind = RuleKind::Delay;
        rule.function = words[1];
        rule.file = words[2];
        int ms = 0;
        if (!readNumber(words[3], ms) || !readRuleLimits(words, 4, rule))
            return "delay <function|*> <file|*> <milliseconds> [call N] [calls K] [frames A-B]";
        rule.ms = static_cast<DWORD>(ms);
        row.rules.push_back(rule);
        return "";
    }
    if (word == "delete-pending" && count >= 2) {
        rule.kind = RuleKind::DeletePending;
        rule.function = "*";
        rule.file = words[1];
        if (!readRuleLimits(words, 2, rule)) return "delete-pending <file> [frames A-B]";
        row.rules.push_back(rule);
        row.files.push_back({words[1], "left over"});
        return "";
    }
    if (word == "calls" && count >= 4) {
        rule.kind = RuleKind::Count;
        rule.function = words[1];
        rule.file = words[2];
        if (!readNumber(words[3], rule.expected) || !readRuleLimits(words, 4, rule))
            return "calls <function|*> <file|*> <count> [frames A-B]";
        row.rules.push_back(rule);
        return "";
    }
    if ((word == "line" || word == "end-line") && count == 2) {
        (word == "line" ? row.saveLine : row.endSaveLine) = words[1];
        return "";
    }
    if (word == "after" && count == 3) {
        RowAfter after;
        after.name = words[1];
        after.is = words[2] == "folder"   ? RowAfter::Is::Folder
                   : words[2] == "absent" ? RowAfter::Is::Absent
                   : words[2] == "any"    ? RowAfter::Is::Any
                                          : RowAfter::Is::Text;
        if (after.is == RowAfter::Is::Text && !readContent(table, words[2], after.text))
            return "after <name> <a text the table names>|folder|absent|any";
        row.after.push_back(after);
        return "";
    }
    return "a row's line: file, folder, delete-pending, fail, delay, calls, line, end-line or after";
}

// Reads the table; false with every bad line told.
bool readTable(const std::string& path, Table& table) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::printf("%s: cannot read the table\n", path.c_str());
        return false;
    }
    table.path = path;
    bool ok = true;
    bool inRoad = false;
    std::string line;
    std::vector<std::string> words;
    for (int number = 1; std::getline(in, line); ++number) {
        std::string problem;
        if (inRoad) {
            inRoad = line != "end";
            if (inRoad) table.road += line + "\n";
            continue;
        }
        if (!splitTableWords(line, words)) problem = "a quoted text is not closed";
        else if (words.empty()) continue;
        else if (words[0] == "road" && words.size() == 1) inRoad = true;
        else if (words[0] == "text" && words.size() == 3) table.texts[words[1]] = words[2];
        else if (words[0] == "row" && words.size() == 2) {
            table.rows.emplace_back();
            table.rows.back().name = words[1];
            table.rows.back().line = number;
        } else if (table.rows.empty()) problem = "road, text or row";
        else problem = readRowLine(table, words, table.rows.back(), number);
        if (problem.empty()) continue;
        std::printf("%s:%d: expected: %s\n", path.c_str(), number, problem.c_str());
        ok = false;
    }
    if (table.road.find("$line") == std::string::npos) {
        std::printf("%s: the road checks no save line ($line)\n", path.c_str());
        ok = false;
    }
    return ok;
}

// [SECTION] The row being played
// The hooks run on the script fiber, in the runner's one thread; they read
// and count through these.

Row* g_row = nullptr;  // the row being played; null between rows
int g_frame = -1;      // the frame being played (0: the start-up frame); -1 before the first

// The paths of the files the plug-in has open, by handle; emptied at each load.
std::map<HANDLE, std::wstring> g_openFiles;

// The KERNEL32 functions the hooks stand in for, one row each: each has a
// hook (hook<name>, below) and its real address as the plug-in's import
// table had it (g_real<name>).
#define ABILITYCARDS_HOOKED_FUNCTIONS(X) \
    X(CreateFileW)                       \
    X(ReadFile)                          \
    X(WriteFile)                         \
    X(FlushFileBuffers)                  \
    X(CloseHandle)                       \
    X(MoveFileExW)                       \
    X(SetFileInformationByHandle)        \
    X(DeleteFileW)                       \
    X(GetFileAttributesW)                \
    X(GetFileAttributesExW)              \
    X(SetFileAttributesW)                \
    X(GetFinalPathNameByHandleW)

#define ABILITYCARDS_REAL_FUNCTION(name) decltype(&name) g_real##name = nullptr;
ABILITYCARDS_HOOKED_FUNCTIONS(ABILITYCARDS_REAL_FUNCTION)
#undef ABILITYCARDS_REAL_FUNCTION

// The file name of a path: what follows its last separator, in ASCII
// (another letter reads as '?'; the plug-in's names are ASCII).
std::string fileNameOf(const WCHAR* path) {
    if (!path) return "";
    const WCHAR* name = path;
    for (const WCHAR* at = path; *at; ++at)
        if (*at == L'\\' || *at == L'/') name = at + 1;
    std::string narrow;
    for (; *name; ++name) narrow += *name < 128 ? static_cast<char>(*name) : '?';
    return narrow;
}

std::wstring pathOfHandle(HANDLE file) {
    const auto open = g_openFiles.find(file);
    return open == g_openFiles.end() ? std::wstring() : open->second;
}

// One call of the plug-in: its function and the file names of the paths it
// takes (a handle's path stands for the handle).
struct FileCall {
    const char* function;
    std::string names[2];
};

bool matches(const Rule& rule, const FileCall& call) {
    if (rule.function != "*" && rule.function != call.function) return false;
    if (g_frame < rule.firstFrame || g_frame >= rule.endFrame) return false;
    if (rule.file == "*") return true;
    for (const std::string& name : call.names)
        if (!name.empty() && lstrcmpiA(name.c_str(), rule.file.c_str()) == 0) return true;
    return false;
}

// What the row does to this call: the error it fails with, or 0 to let it
// through (after any delay).
DWORD injectedError(const FileCall& call) {
    if (!g_row) return 0;
    DWORD error = 0;
    for (Rule& rule : g_row->rules) {
        if (!matches(rule, call)) continue;
        ++rule.seen;
        const bool acts =
            rule.seen >= rule.firstCall && (rule.callCount < 0 || rule.seen < rule.firstCall + rule.callCount);
        if (!acts) continue;
        if (rule.kind != RuleKind::Count) ++rule.acted;
        if (rule.kind == RuleKind::Delay) Sleep(rule.ms);
        if (rule.kind == RuleKind::Fail && !error) error = rule.error;
        if (rule.kind == RuleKind::DeletePending && !error) error = ERROR_ACCESS_DENIED;
    }
    return error;
}

// [SECTION] Windows' own rules
// What Windows refuses where Wine, run as root, lets the call through. Each
// returns the error Windows gives, or 0.

bool isWriteAccess(DWORD access) {
    return (access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0;
}

bool overwrites(DWORD disposition) { return disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING; }

// The attributes of an existing file (never a folder) at `path`; 0 when there is none.
DWORD fileAttributes(const WCHAR* path) {
    const DWORD attributes = path ? GetFileAttributesW(path) : INVALID_FILE_ATTRIBUTES;  // this program's own call
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return 0;
    return attributes | FILE_ATTRIBUTE_NORMAL;  // so that a plain file is not 0
}

DWORD windowsRefusesOpen(const WCHAR* path, DWORD access, DWORD disposition, DWORD flags) {
    const DWORD attributes = fileAttributes(path);
    if ((attributes & FILE_ATTRIBUTE_READONLY) && (isWriteAccess(access) || overwrites(disposition)))
        return ERROR_ACCESS_DENIED;
    const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    if (overwrites(disposition) && (attributes & kept & ~flags)) return ERROR_ACCESS_DENIED;
    return 0;
}

DWORD windowsRefusesRemoving(const WCHAR* path) {
    return (fileAttributes(path) & FILE_ATTRIBUTE_READONLY) ? ERROR_ACCESS_DENIED : 0;
}

// [SECTION] Hooks
// Each one tells the row of the call, fails it with the row's error or the
// error Windows would give, else calls the real function.

// Fails a call as Windows does: the error for GetLastError, and the
// function's value for a failure.
template <typename Failure>
Failure failWith(DWORD error, Failure failure) {
    SetLastError(error);
    return failure;
}

HANDLE WINAPI hookCreateFileW(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                              DWORD disposition, DWORD flags, HANDLE templateFile) {
    DWORD error = injectedError({"CreateFileW", {fileNameOf(path)}});
    if (!error) error = windowsRefusesOpen(path, access, disposition, flags);
    if (error) return failWith(error, INVALID_HANDLE_VALUE);
    HANDLE file = g_realCreateFileW(path, access, share, security, disposition, flags, templateFile);
    if (file != INVALID_HANDLE_VALUE) g_openFiles[file] = path;
    return file;
}

// A call on a handle, failed or let through: the error to fail with, or 0.
DWORD handleCallError(const char* function, HANDLE file) {
    return injectedError({function, {fileNameOf(pathOfHandle(file).c_str())}});
}

BOOL WINAPI hookReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD read, LPOVERLAPPED overlapped) {
    if (DWORD error = handleCallError("ReadFile", file)) {
        if (read) *read = 0;
        return failWith(error, FALSE);
    }
    return g_realReadFile(file, buffer, size, read, overlapped);
}

BOOL WINAPI hookWriteFile(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped) {
    if (DWORD error = handleCallError("WriteFile", file)) {
        if (written) *written = 0;
        return failWith(error, FALSE);
    }
    return g_realWriteFile(file, data, size, written, overlapped);
}

BOOL WINAPI hookFlushFileBuffers(HANDLE file) {
    if (DWORD error = handleCallError("FlushFileBuffers", file)) return failWith(error, FALSE);
    return g_realFlushFileBuffers(file);
}

// Never failed: it only forgets the handle's path.
BOOL WINAPI hookCloseHandle(HANDLE handle) {
    g_openFiles.erase(handle);
    return g_realCloseHandle(handle);
}

BOOL WINAPI hookMoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) {
    DWORD error = injectedError({"MoveFileExW", {fileNameOf(from), fileNameOf(to)}});
    if (!error && (flags & MOVEFILE_REPLACE_EXISTING)) error = windowsRefusesRemoving(to);
    if (error) return failWith(error, FALSE);
    return g_realMoveFileExW(from, to, flags);
}

// The classes of SetFileInformationByHandle that rename.
constexpr int kFileRenameInfo = 3;
constexpr int kFileRenameInfoEx = 22;
constexpr DWORD kRenameReplaceIfExists = 0x1;  // FILE_RENAME_FLAG_REPLACE_IF_EXISTS

// FILE_RENAME_INFO on 64-bit Windows: a flags word (or the boolean of the
// older class), the root folder, the new name's size in bytes and the name.
struct RenameInfoHead {
    DWORD flags;
    HANDLE rootDirectory;
    DWORD fileNameBytes;
    WCHAR fileName[1];
};

BOOL WINAPI hookSetFileInformationByHandle(HANDLE file, FILE_INFO_BY_HANDLE_CLASS infoClass, LPVOID info,
                                           DWORD size) {
    const int kind = static_cast<int>(infoClass);
    const bool renames = (kind == kFileRenameInfo || kind == kFileRenameInfoEx) && size >= sizeof(RenameInfoHead);
    const RenameInfoHead* rename = renames ? static_cast<const RenameInfoHead*>(info) : nullptr;
    const std::wstring target = rename ? std::wstring(rename->fileName, rename->fileNameBytes / sizeof(WCHAR)) : L"";
    DWORD error = injectedError(
        {"SetFileInformationByHandle", {fileNameOf(pathOfHandle(file).c_str()), fileNameOf(target.c_str())}});
    // The older class has a boolean where the newer has the flags.
    const DWORD replaceFlag = kind == kFileRenameInfo ? 0xFF : kRenameReplaceIfExists;
    if (!error && rename && (rename->flags & replaceFlag)) error = windowsRefusesRemoving(target.c_str());
    if (error) return failWith(error, FALSE);
    return g_realSetFileInformationByHandle(file, infoClass, info, size);
}

BOOL WINAPI hookDeleteFileW(LPCWSTR path) {
    DWORD error = injectedError({"DeleteFileW", {fileNameOf(path)}});
    if (!error) error = windowsRefusesRemoving(path);
    if (error) return failWith(error, FALSE);
    return g_realDeleteFileW(path);
}

DWORD WINAPI hookGetFileAttributesW(LPCWSTR path) {
    if (DWORD error = injectedError({"GetFileAttributesW", {fileNameOf(path)}}))
        return failWith(error, INVALID_FILE_ATTRIBUTES);
    return g_realGetFileAttributesW(path);
}

BOOL WINAPI hookGetFileAttributesExW(LPCWSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID info) {
    if (DWORD error = injectedError({"GetFileAttributesExW", {fileNameOf(path)}})) return failWith(error, FALSE);
    return g_realGetFileAttributesExW(path, level, info);
}

BOOL WINAPI hookSetFileAttributesW(LPCWSTR path, DWORD attributes) {
    if (DWORD error = injectedError({"SetFileAttributesW", {fileNameOf(path)}})) return failWith(error, FALSE);
    return g_realSetFileAttributesW(path, attributes);
}

DWORD WINAPI hookGetFinalPathNameByHandleW(HANDLE file, LPWSTR path, DWORD size, DWORD flags) {
    if (DWORD error = handleCallError("GetFinalPathNameByHandleW", file)) return failWith(error, 0);
    return g_realGetFinalPathNameByHandleW(file, path, size, flags);
}

// [SECTION] The import table

// A KERNEL32 function the plug-in may import, its hook and where its real
// address goes.
struct HookedFunction {
    const char* name;
    void* hook;
    void** real;
};

#define HOOKED(name) {#name, reinterpret_cast<void*>(hook##name), reinterpret_cast<void**>(&g_real##name)},
const HookedFunction kHookedFunctions[] = {ABILITYCARDS_HOOKED_FUNCTIONS(HOOKED)};
#undef HOOKED

// Points the plug-in's KERNEL32 imports that have a hook at it; `patched`
// gets their names. False when the module has no import table to patch.
bool patchImports(HMODULE module, std::vector<std::string>& patched) {
    BYTE* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) return false;
    const auto* dll = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
    for (; dll->Name; ++dll) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + dll->Name), "KERNEL32.dll") != 0) continue;
        auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + dll->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const char* name = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData)->Name;
            for (const HookedFunction& function : kHookedFunctions) {
                if (std::strcmp(name, function.name) != 0) continue;
                DWORD protection = 0;
                if (!VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &protection))
                    return false;
                *function.real = reinterpret_cast<void*>(slots->u1.Function);
                slots->u1.Function = reinterpret_cast<ULONG_PTR>(function.hook);
                VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
                patched.push_back(name);
            }
        }
    }
    return true;
}

// [SECTION] Playing a row

// The plug-in's file, and what loading it did in the row being played.
struct PluginFile {
    std::wstring path;
    int loads = 0;
    int unloads = 0;
    std::vector<std::string> patched;  // its imports that go through the hooks
    bool patchFailed = false;
};

void* loadPlugin(void* context) {
    PluginFile* plugin = static_cast<PluginFile*>(context);
    ++plugin->loads;
    HMODULE module = LoadLibraryW(plugin->path.c_str());
    if (!module) {
        std::printf("LoadLibrary of the plug-in failed: error %lu\n", GetLastError());
        return nullptr;
    }
    g_openFiles.clear();
    plugin->patched.clear();
    plugin->patchFailed = !patchImports(module, plugin->patched);
    return module;
}

int unloadPlugin(void* context, void* module) {
    ++static_cast<PluginFile*>(context)->unloads;
    return FreeLibrary(static_cast<HMODULE>(module)) ? 1 : 0;
}

// A delete-pending file goes when the program that holds it closes it: at
// the end of its span, or after the run.
void endDeletePending(const Rule& rule) {
    const std::wstring name(rule.file.begin(), rule.file.end());
    DeleteFileW(name.c_str());
}

void onFrameStart(void*, int frame) {
    g_frame = frame;
    if (!g_row) return;
    for (const Rule& rule : g_row->rules)
        if (rule.kind == RuleKind::DeletePending && rule.endFrame == frame) endDeletePending(rule);
}

std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Puts the row's files in its game folder (the current directory); false
// with what failed.
bool setUpFiles(const Row& row, std::string& problem) {
    for (const RowFile& file : row.files) {
        const std::wstring name = wide(file.name);
        if (file.folder) {
            if (!CreateDirectoryW(name.c_str(), nullptr)) problem = "cannot make the folder " + file.name;
        } else {
            std::ofstream out(file.name, std::ios::binary | std::ios::trunc);
            out << file.text;
            if (!out) problem = "cannot write " + file.name;
        }
        if (!problem.empty()) return false;
        if (!file.attributes) continue;
        if (!SetFileAttributesW(name.c_str(), file.attributes) ||
            (GetFileAttributesW(name.c_str()) & file.attributes) != file.attributes) {
            problem = "cannot give " + file.name + " its attributes here";
            return false;
        }
    }
    return true;
}

// The road with the row's save lines in it.
std::string roadOf(const Table& table, const Row& row) {
    auto quoted = [](const std::string& line) { return line == "none" ? line : "\"" + line + "\""; };
    std::string road = "game-folder as-left\n" + table.road;
    const std::pair<const char*, std::string> marks[] = {
        {"$end-line", quoted(row.endSaveLine.empty() ? row.saveLine : row.endSaveLine)},
        {"$line", quoted(row.saveLine)},
    };
    for (const auto& mark : marks)
        for (size_t at = road.find(mark.first); at != std::string::npos; at = road.find(mark.first, at))
            road.replace(at, std::strlen(mark.first), mark.second);
    return road;
}

// The entries of the current directory named "Cards.dat" or "Cards.dat.<anything>".
std::vector<std::string> saveFilesHere() {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(L"Cards.dat*", &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = fileNameOf(found.cFileName);
        if (lstrcmpiA(name.c_str(), "Cards.dat") == 0 || name.compare(0, 10, "Cards.dat.") == 0) names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

std::string readWhole(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Checks the files left in the game folder; adds a line to `problems` for each miss.
void checkFilesAfter(const Row& row, std::vector<std::string>& problems) {
    for (const std::string& name : saveFilesHere()) {
        bool listed = false;
        for (const RowAfter& after : row.after) listed = listed || lstrcmpiA(after.name.c_str(), name.c_str()) == 0;
        if (!listed) problems.push_back(name + " is left in the game folder");
    }
    for (const RowAfter& after : row.after) {
        const DWORD attributes = GetFileAttributesW(wide(after.name).c_str());
        const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
        const bool folder = exists && (attributes & FILE_ATTRIBUTE_DIRECTORY);
        if (after.is == RowAfter::Is::Any) continue;
        if (after.is == RowAfter::Is::Absent && exists) problems.push_back(after.name + " exists, expected none");
        if (after.is == RowAfter::Is::Folder && !folder) problems.push_back(after.name + " is not a folder");
        if (after.is != RowAfter::Is::Text) continue;
        if (!exists || folder) {
            const std::string is = exists ? " is a folder" : " is missing";
            problems.push_back(after.name + is + ", expected '" + after.text + "'");
        } else if (readWhole(after.name) != after.text) {
            problems.push_back(after.name + " holds '" + readWhole(after.name) + "', expected '" + after.text + "'");
        }
    }
}

// Plays one row in rows\<name>\ under `top`; returns what went wrong (empty:
// the row did as expected, and could be played as written).
std::vector<std::string> playRow(const Table& table, Row& row, const std::wstring& top, RunScenarioFn runScenario,
                                 PluginFile& plugin) {
    std::vector<std::string> problems;
    const std::wstring rows = top + L"\\rows";
    const std::wstring folder = rows + L"\\" + wide(row.name);
    const std::wstring scenario = rows + L"\\" + wide(row.name) + L".scenario";
    CreateDirectoryW(rows.c_str(), nullptr);
    std::string problem;
    if (!CreateDirectoryW(folder.c_str(), nullptr)) problem = "cannot make its game folder";
    std::ofstream(scenario.c_str(), std::ios::binary) << roadOf(table, row);
    if (problem.empty() && !SetCurrentDirectoryW(folder.c_str())) problem = "cannot enter its game folder";
    if (problem.empty()) setUpFiles(row, problem);
    if (!problem.empty()) {
        SetCurrentDirectoryW(top.c_str());
        return {problem};
    }

    plugin.loads = plugin.unloads = 0;
    g_row = &row;
    g_frame = -1;
    PluginLoader loader = {loadPlugin, unloadPlugin, onFrameStart, &plugin};
    std::string scenarioPath;
    for (WCHAR ch : scenario) scenarioPath += static_cast<char>(ch);  // the temporary folder's path is ASCII
    const int status = runScenario(scenarioPath.c_str(), &loader);
    std::fflush(stdout);
    g_row = nullptr;
    for (const Rule& rule : row.rules)
        if (rule.kind == RuleKind::DeletePending && rule.endFrame > g_frame) endDeletePending(rule);

    if (status == 2) problems.push_back("the road could not be played");
    else if (status != 0) problems.push_back("the road's expectations (above)");
    if (plugin.loads != 1 || plugin.unloads != 1) {
        problems.push_back("the plug-in was loaded " + std::to_string(plugin.loads) + " and unloaded " +
                           std::to_string(plugin.unloads) + " times, expected once each");
    }
    const size_t slash = plugin.path.find_last_of(L"\\/");
    if (GetModuleHandleW(plugin.path.substr(slash == std::wstring::npos ? 0 : slash + 1).c_str())) {
        problems.push_back("the plug-in is still loaded after the run");
    }
    if (plugin.patchFailed) problems.push_back("the plug-in's import table could not be patched");
    for (const Rule& rule : row.rules) {
        bool imported = rule.function == "*";
        for (const std::string& name : plugin.patched) imported = imported || name == rule.function;
        // A row whose trouble never happened tests nothing.
        const std::string where = "line " + std::to_string(rule.line) + ": ";
        if (!imported) problems.push_back(where + "the plug-in does not import " + rule.function);
        else if (rule.kind != RuleKind::Count && rule.acted == 0) problems.push_back(where + "no call of the run matched");
        if (rule.kind == RuleKind::Count && rule.seen != rule.expected)
            problems.push_back("the plug-in called " + rule.function + " on " + rule.file + " " +
                               std::to_string(rule.seen) + " times, expected " + std::to_string(rule.expected));
    }
    checkFilesAfter(row, problems);
    SetCurrentDirectoryW(top.c_str());
    return problems;
}

}  // namespace

// [SECTION] Main

int main(int argc, char** argv) {
    if (argc != 3) {
        std::printf("usage: %s AbilityCards.asi TABLE\n",
                    argc > 0 ? argv[0] : "AbilityCardsSaveErrors.exe");
        return 2;
    }
    Table table;
    if (!readTable(argv[2], table)) return 2;

    PluginFile plugin;
    WCHAR full[MAX_PATH];
    const std::wstring given = wide(argv[1]);
    if (!GetFullPathNameW(given.c_str(), MAX_PATH, full, nullptr)) return 2;
    plugin.path = full;
    WCHAR top[MAX_PATH];
    if (!GetCurrentDirectoryW(MAX_PATH, top)) return 2;

    const RunScenarioFn runScenario = loadHost();
    if (!runScenario) return 2;

    int played = 0;
    std::vector<std::string> failed;
    for (Row& row : table.rows) {
        ++played;
        std::printf("== %s (%s:%d)\n", row.name.c_str(), table.path.c_str(), row.line);
        std::fflush(stdout);
        const std::vector<std::string> problems = playRow(table, row, top, runScenario, plugin);
        if (played == 1) {
            std::printf("the plug-in's file calls through the hooks:");
            for (const std::string& name : plugin.patched) std::printf(" %s", name.c_str());
            std::printf("\n");
        }
        for (const std::string& problem : problems) std::printf("FAILED: %s\n", problem.c_str());
        if (!problems.empty()) failed.push_back(row.name);
        std::fflush(stdout);
    }
    std::printf("%d row(s), %zu not as expected", played, failed.size());
    for (size_t i = 0; i < failed.size(); ++i) std::printf("%s%s", i ? ", " : ": ", failed[i].c_str());
    std::printf("\n");
    return failed.empty() && played > 0 ? 0 : 1;
}
