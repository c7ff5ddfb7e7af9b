// A working directory in memory for the long-running tests (soak, chaos):
// they save "Cards.dat" thousands of times, and on a disk each replacement of
// the file waits for the journal (milliseconds), in memory it does not. Where
// /dev/shm is missing the test stays in the directory it was given.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

class MemoryDirectory {
public:
    // Enters a fresh directory under /dev/shm; `home` is where to go back to.
    explicit MemoryDirectory(std::string home) : home_(std::move(home)) {
        char pattern[] = "/dev/shm/abilitycards-test-XXXXXX";
        if (const char* dir = mkdtemp(pattern)) {
            if (chdir(dir) == 0) dir_ = dir;
        }
    }

    ~MemoryDirectory() {
        if (dir_.empty()) return;
        std::string command = "rm -rf '" + dir_ + "'";
        if (chdir(home_.c_str()) != 0 || std::system(command.c_str()) != 0) std::abort();
    }

    MemoryDirectory(const MemoryDirectory&) = delete;
    MemoryDirectory& operator=(const MemoryDirectory&) = delete;

private:
    std::string home_;
    std::string dir_;  // empty when no directory could be made
};
