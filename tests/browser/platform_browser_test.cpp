// The browser page's folder in memory answers the plug-in's file calls as a
// local disk does: what the save code counts on (a replace that takes the
// new bytes in one step, a rename that never replaces, a folder in the way)
// and what the page counts on (a new stamp for every new content).
#include <gtest/gtest.h>

#include <cerrno>

#include <string>

#include "host/platform.h"
#include "host/platform_browser.h"

namespace {

// Checks the plug-in's file calls against a folder held in memory. The folder is shared by the
// whole process, so SetUp empties it before each test. Tests seed it with put, which bypasses the
// write call, then make the call under test and look at the outcome through read, the file count
// or the stamp that browserFile reports. The last test also hooks the calls themselves, to log
// them and to make one fail.
class BrowserFolder : public ::testing::Test {
protected:
    void SetUp() override { clearBrowserFolder(); }

    // putBrowserFile makes the entry at its full size and returns the storage to fill.
    // string::copy adds no terminator, so exactly size() bytes are written.
    static void put(const char* name, const std::string& bytes) {
        bytes.copy(putBrowserFile(name, bytes.size()), bytes.size());
    }
    // Content longer than `capacity` comes back cut, not as a failure. The "<failed>" marker keeps
    // a failed read apart from an empty file, which reads as "".
    static std::string read(const char* name, size_t capacity = 64) {
        std::string buffer(capacity, '\0');
        size_t size = 0;
        if (readFileStart(name, buffer.data(), capacity, size) != FileFailure::None) return "<failed>";
        return buffer.substr(0, size);
    }
};

TEST_F(BrowserFolder, WritesReadsAndReadsOnlyTheStartAsked) {
    EXPECT_EQ(read("Cards.dat"), "<failed>");
    // Starts at a non-zero value so that the 0 expected below proves the failed read wrote it.
    size_t size = 7;
    char buffer[4];
    EXPECT_EQ(readFileStart("Cards.dat", buffer, sizeof buffer, size), FileFailure::Missing);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(writeFileDurably("Cards.dat", "123456", 6), FileFailure::None);
    EXPECT_EQ(read("Cards.dat"), "123456");
    EXPECT_EQ(read("Cards.dat", 4), "1234");
    EXPECT_EQ(writeFileDurably("Cards.dat", "ab", 2), FileFailure::None);  // truncated, as a new file
    EXPECT_EQ(read("Cards.dat"), "ab");
    EXPECT_EQ(writeFileDurably("Cards.dat", "", 0), FileFailure::None);  // an empty file is still a file
    EXPECT_EQ(read("Cards.dat"), "");
    // Even with zero length the entry must have a non-null pointer to its bytes.
    EXPECT_NE(browserFile("Cards.dat").bytes, nullptr);
}

// Relies on stamp 0 for a name with no file, which EveryNewContentHasANewStamp checks.
bool isMissing(const char* name) { return browserFile(name).stamp == 0; }

TEST_F(BrowserFolder, ReplaceTakesTheSourceWholeOnlyOverWhatWasReadAndRenameNeverReplaces) {
    put("Cards.dat", "old");
    put("Cards.dat.tmp", "new");
    EXPECT_EQ(renameWithoutReplacing("Cards.dat.tmp", "Cards.dat"), FileFailure::NameTaken);
    EXPECT_EQ(read("Cards.dat"), "old");
    // Anything but the bytes read is not replaced: other bytes, more of them.
    EXPECT_EQ(replaceFileIfUnchanged("Cards.dat.tmp", "Cards.dat", "olD", 3, 64), FileFailure::Changed);
    // Two bytes read into a buffer of 64 means the whole file was "ol". The file now holds three
    // bytes, so it counts as changed although its start matches.
    EXPECT_EQ(replaceFileIfUnchanged("Cards.dat.tmp", "Cards.dat", "ol", 2, 64), FileFailure::Changed);
    EXPECT_EQ(read("Cards.dat"), "old");
    // A read that filled its buffer saw only the start.
    EXPECT_EQ(replaceFileIfUnchanged("Cards.dat.tmp", "Cards.dat", "ol", 2, 2), FileFailure::None);
    EXPECT_EQ(read("Cards.dat"), "new");
    EXPECT_TRUE(isMissing("Cards.dat.tmp"));
    // The expected bytes do match the target here; the source went away with the replace above,
    // and that decides the result.
    EXPECT_EQ(replaceFileIfUnchanged("Cards.dat.tmp", "Cards.dat", "new", 3, 64), FileFailure::Missing);
    EXPECT_EQ(renameWithoutReplacing("Cards.dat", "Cards.dat.bad"), FileFailure::None);
    EXPECT_EQ(read("Cards.dat.bad"), "new");
    EXPECT_TRUE(isMissing("Cards.dat"));
    // Two moves have left a single entry, Cards.dat.bad: neither kept a copy under its old name.
    EXPECT_EQ(browserFileCount(), 1u);
}

TEST_F(BrowserFolder, ACopyNeverReplacesAndHandsBackTheStartOfWhatItCopied) {
    put("Cards.dat", "0 1 2 3");
    put("Cards.dat.bad", "older");
    char start[4];
    size_t size = 9;
    EXPECT_EQ(copyFileWithoutReplacing("Cards.dat", "Cards.dat.bad", start, sizeof start, size), FileFailure::NameTaken);
    EXPECT_EQ(read("Cards.dat.bad"), "older");
    EXPECT_EQ(copyFileWithoutReplacing("Cards.dat", "Cards.dat.bad2", start, sizeof start, size), FileFailure::None);
    // The buffer takes 4 of the 7 bytes and `size` reports those 4, while the copy itself is
    // complete.
    EXPECT_EQ(std::string(start, size), "0 1 ");
    EXPECT_EQ(read("Cards.dat.bad2"), "0 1 2 3");
    EXPECT_EQ(read("Cards.dat"), "0 1 2 3");
    EXPECT_EQ(copyFileWithoutReplacing("Cards.dat.tmp", "Cards.dat.bad3", start, sizeof start, size),
              FileFailure::Missing);
}

TEST_F(BrowserFolder, AFolderIsInTheWayAndIsNeverRemoved) {
    putBrowserFolder("Cards.dat");
    put("Cards.dat.tmp", "new");
    char buffer[8];
    size_t size = 0;
    EXPECT_EQ(readFileStart("Cards.dat", buffer, sizeof buffer, size), FileFailure::FolderInTheWay);
    EXPECT_EQ(writeFileDurably("Cards.dat", "x", 1), FileFailure::FolderInTheWay);
    EXPECT_EQ(replaceFileIfUnchanged("Cards.dat.tmp", "Cards.dat", "", 0, 8), FileFailure::FolderInTheWay);
    // A rename reports a folder as a taken name, unlike the read, write and replace above, which
    // name the folder as the cause.
    EXPECT_EQ(renameWithoutReplacing("Cards.dat.tmp", "Cards.dat"), FileFailure::NameTaken);
    EXPECT_FALSE(removeFile("Cards.dat"));
    EXPECT_TRUE(browserFile("Cards.dat").folder);
    EXPECT_TRUE(removeFile("Cards.dat.tmp"));
    EXPECT_FALSE(removeFile("Cards.dat.tmp"));
}

TEST_F(BrowserFolder, EveryNewContentHasANewStamp) {
    EXPECT_EQ(browserFile("Cards.dat").stamp, 0u);
    writeFileDurably("Cards.dat", "a", 1);
    const uint32_t written = browserFile("Cards.dat").stamp;
    // The stamp must follow the write and not a comparison of contents, or the page would miss
    // this one.
    writeFileDurably("Cards.dat", "a", 1);  // the same bytes written again
    const uint32_t rewritten = browserFile("Cards.dat").stamp;
    writeFileDurably("Cards.dat.tmp", "b", 1);
    replaceFileIfUnchanged("Cards.dat.tmp", "Cards.dat", "a", 1, 8);
    const uint32_t replaced = browserFile("Cards.dat").stamp;
    EXPECT_NE(written, 0u);
    EXPECT_NE(rewritten, written);
    EXPECT_NE(replaced, rewritten);
    EXPECT_EQ(read("Cards.dat"), "b");
}

TEST_F(BrowserFolder, TheWatchSeesEveryCallAndCanFailIt) {
    struct Seen {
        std::string calls;
    } seen;
    // The watch is a function with a context pointer, so the lambda captures nothing and reaches
    // `seen` through the context. A result of 0 lets the call go ahead; an errno value makes it
    // fail, here ENOSPC as DiskFull.
    g_fileCallWatch = {[](void* context, const char* function, const char* name) {
                           static_cast<Seen*>(context)->calls += std::string(function) + " " + name + ";";
                           return std::string(function) == "replaceFileIfUnchanged" ? ENOSPC : 0;
                       },
                       &seen};
    writeFileDurably("Cards.dat.tmp", "new", 3);
    EXPECT_EQ(replaceFileIfUnchanged("Cards.dat.tmp", "Cards.dat", "", 0, 8), FileFailure::DiskFull);
    // Unhooked before `seen` goes out of scope, since the watch holds its address.
    g_fileCallWatch = {};
    EXPECT_EQ(seen.calls, "writeFileDurably Cards.dat.tmp;replaceFileIfUnchanged Cards.dat.tmp;");
    // The failed replace must leave both names as they were: no target created, and the source
    // still whole.
    EXPECT_TRUE(isMissing("Cards.dat"));
    EXPECT_EQ(read("Cards.dat.tmp"), "new");
}

}  // namespace
