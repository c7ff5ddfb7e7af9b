// The game's folder in the browser page: its files kept in the module's
// memory by the page's platform layer (platform_browser.cpp, linked into the
// page in place of the POSIX one), so that the plug-in's file calls cost
// what a look-up in a small table costs. The page loads the folder from
// IndexedDB before a session starts and stores it again after a frame that
// changed it; only it calls these functions, never the plug-in.
//
// Names are bare file names, as the plug-in's. A "folder" entry stands for a
// folder of that name found in the stored folder: the plug-in's calls meet
// it as they would a folder on a disk, and it is stored back as it was.
#pragma once

#include <cstddef>
#include <cstdint>

struct BrowserFile {
    const char* name;
    const char* bytes;   // nullptr for a folder
    size_t size;
    bool folder;
    uint32_t stamp;      // a new one for every new content under the name
};

// Every entry of the folder, in no particular order; valid until the next
// change of the folder.
size_t browserFileCount();
BrowserFile browserFileAt(size_t index);

// The entry called `name`; a stamp of 0 and no bytes when there is none.
BrowserFile browserFile(const char* name);

// Makes `name` a file of `size` bytes (a new content, whatever it held) and
// returns where its bytes are, for the caller to fill before any other call.
char* putBrowserFile(const char* name, size_t size);

// Makes `name` a folder entry (as loaded from the stored folder).
void putBrowserFolder(const char* name);

// Empties the folder.
void clearBrowserFolder();
