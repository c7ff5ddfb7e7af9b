// Watches the plug-in's file calls through the platform layer, and fails
// or acts on any of them where a test says.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/platform.h"

// One call of a file function of the platform layer.
struct FileCall {
    std::string function;
    std::string path;
    int32_t gameTime;
};

// Sees the plug-in's file calls through the platform layer for as long as it
// lives; `fault` answers an errno to fail a call with (0 lets it through).
class FileWatch {
public:
    std::vector<FileCall> calls;
    std::function<int(const std::string& function, const std::string& path)> fault;

    explicit FileWatch(const int32_t& gameTime) : gameTime_(gameTime) { g_fileCallWatch = {&FileWatch::watch, this}; }
    ~FileWatch() { g_fileCallWatch = {}; }

    // Game times of the calls of `function`.
    std::vector<int32_t> timesOf(const char* function) const {
        std::vector<int32_t> times;
        for (const FileCall& call : calls)
            if (call.function == function) times.push_back(call.gameTime);
        return times;
    }

    // The calls that could change a file on disk.
    int writes() const {
        int count = 0;
        for (const FileCall& call : calls) count += call.function != "readFileStart" && call.function != "fileWriteTime";
        return count;
    }

private:
    static int watch(void* context, const char* function, const char* path) {
        FileWatch& files = *static_cast<FileWatch*>(context);
        files.calls.push_back({function, path, files.gameTime_});
        return files.fault ? files.fault(function, path) : 0;
    }
    const int32_t& gameTime_;
};
