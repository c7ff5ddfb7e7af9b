// Menu navigation through the substitute host: one step per press with
// wrap-around, the crossed sounds, and the controls navigateColumns disables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host.h"
#include "natives_known.h"
#include "ui/navigation.h"

namespace {

namespace h = sim::hashes;

// Fixture that ties the key state in `pressed` to the two key queries of the host. A test fills
// `pressed`, sets the global indices, calls navigateColumns or navigateRows, then reads back the
// index and the recorded calls.
struct NavigationTest : ::testing::Test {
    sim::Host host;
    // Controls reported pressed this frame, by name.
    std::vector<std::string> pressed;

    // Both answers capture `this` and look at `pressed` when the query arrives, so a test can
    // change the keys between calls without registering the answers again.
    NavigationTest() {
        // Left is only seen through the disabled-control query, the other
        // directions only through the plain one.
        host.answer(h::isDisabledControlJustPressed,
                    [this](const sim::Call& c) { return sim::Result::ofBool(isPressed(c, {"INPUT_FRONTEND_LEFT"})); });
        host.answer(h::isControlJustPressed, [this](const sim::Call& c) {
            return sim::Result::ofBool(isPressed(c, {"INPUT_FRONTEND_RIGHT", "INPUT_FRONTEND_UP", "INPUT_FRONTEND_DOWN"}));
        });
    }
    ~NavigationTest() override {
        // The indices are globals and outlive the fixture, so they go back to 0 or the next test
        // would start from this one's position.
        g_columnIndex = 0;
        g_rowIndex = 0;
    }

    // True only when argument 0 is 0 and argument 1 is the hash of a name found in both lists.
    // With Left pressed, the plain query still says false, because its list lacks that name, so
    // reading a key through the wrong query shows up as a missing step.
    bool isPressed(const sim::Call& c, std::vector<std::string> readableHere) const {
        if (c.i(0) != 0) return false;
        for (const std::string& name : pressed)
            for (const std::string& readable : readableHere)
                if (name == readable && c.u(1) == sim::joaat(name.c_str())) return true;
        return false;
    }

    // Returns the sound names in call order and checks the fixed arguments on the way. The checks
    // are EXPECT because ASSERT cannot be used in a function that returns a value.
    std::vector<std::string> sounds() const {
        std::vector<std::string> played;
        for (const sim::Call* c : host.callsTo(h::playSoundFrontend)) {
            EXPECT_EQ(c->s(1), "PAUSE_MENU_SOUNDSET");
            EXPECT_EQ(c->raw(2), 1u);
            EXPECT_EQ(c->raw(3), 0u);
            played.push_back(c->s(0));
        }
        return played;
    }
};

TEST_F(NavigationTest, OneStepPerPressWithWrapAroundAndCrossedSounds) {
    struct Case {
        const char* what;
        // True runs navigateColumns on g_columnIndex, false runs navigateRows on g_rowIndex.
        bool columns;
        // maxIndex is the last valid index, not a count: with 3, Right goes from 3 to 0 and Left
        // from 0 to 3.
        int32_t maxIndex, start;
        std::vector<std::string> pressed;
        int32_t expected;
        std::vector<std::string> sounds;
    };
    const Case cases[] = {
        {"left from 0 wraps", true, 3, 0, {"INPUT_FRONTEND_LEFT"}, 3, {"NAV_RIGHT"}},
        {"left steps", true, 3, 2, {"INPUT_FRONTEND_LEFT"}, 1, {"NAV_RIGHT"}},
        {"right from max wraps", true, 3, 3, {"INPUT_FRONTEND_RIGHT"}, 0, {"NAV_LEFT"}},
        {"right steps", true, 5, 4, {"INPUT_FRONTEND_RIGHT"}, 5, {"NAV_LEFT"}},
        {"both keys: left then right", true, 5, 2, {"INPUT_FRONTEND_LEFT", "INPUT_FRONTEND_RIGHT"}, 2,
         {"NAV_RIGHT", "NAV_LEFT"}},
        {"both keys from 0: 0 -> 5 -> 0", true, 5, 0, {"INPUT_FRONTEND_LEFT", "INPUT_FRONTEND_RIGHT"}, 0,
         {"NAV_RIGHT", "NAV_LEFT"}},
        {"no input", true, 3, 2, {}, 2, {}},
        {"above max: left only decrements", true, 5, 7, {"INPUT_FRONTEND_LEFT"}, 6, {"NAV_RIGHT"}},
        {"above max: right wraps", true, 5, 7, {"INPUT_FRONTEND_RIGHT"}, 0, {"NAV_LEFT"}},
        {"up from 0 wraps", false, 1, 0, {"INPUT_FRONTEND_UP"}, 1, {"NAV_RIGHT"}},
        {"down from max wraps", false, 1, 1, {"INPUT_FRONTEND_DOWN"}, 0, {"NAV_LEFT"}},
        {"up with max 0 stays, still sounds", false, 0, 0, {"INPUT_FRONTEND_UP"}, 0, {"NAV_RIGHT"}},
        {"down with max 0 stays, still sounds", false, 0, 0, {"INPUT_FRONTEND_DOWN"}, 0, {"NAV_LEFT"}},
        {"both vertical keys", false, 1, 0, {"INPUT_FRONTEND_UP", "INPUT_FRONTEND_DOWN"}, 0,
         {"NAV_RIGHT", "NAV_LEFT"}},
        // Each axis reads only its own keys.
        {"columns ignore up", true, 3, 1, {"INPUT_FRONTEND_UP"}, 1, {}},
        {"rows ignore left and right", false, 1, 0, {"INPUT_FRONTEND_LEFT", "INPUT_FRONTEND_RIGHT"}, 0, {}},
    };
    for (const Case& c : cases) {
        // The host keeps recording across cases, so without this sounds() would also return those
        // of earlier cases.
        host.clearCalls();
        pressed = c.pressed;
        // The axis not under test gets 9, which is above each maxIndex in the table and is no
        // case's expected result, so a stray write to it cannot go unnoticed.
        g_columnIndex = c.columns ? c.start : 9;
        g_rowIndex = c.columns ? 9 : c.start;
        const int32_t result = c.columns ? navigateColumns(c.maxIndex) : navigateRows(c.maxIndex);
        EXPECT_EQ(result, c.expected) << c.what;
        EXPECT_EQ(c.columns ? g_columnIndex : g_rowIndex, c.expected) << c.what;
        EXPECT_EQ(c.columns ? g_rowIndex : g_columnIndex, 9) << c.what << ": the other axis is untouched";
        EXPECT_EQ(sounds(), c.sounds) << c.what;
    }
}

TEST_F(NavigationTest, ColumnsDisableFourControlsEveryFrameRowsNone) {
    const char* disabled[] = {"INPUT_FRONTEND_LEFT", "INPUT_OPEN_JOURNAL", "INPUT_OPEN_SATCHEL_MENU",
                              "INPUT_REVEAL_HUD"};
    navigateColumns(3);
    std::vector<const sim::Call*> calls = host.callsTo(h::disableControl);
    // Stops the test here on a wrong count, since the loop below indexes four entries.
    ASSERT_EQ(calls.size(), 4u);
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(calls[n]->i(0), 0);
        EXPECT_EQ(calls[n]->u(1), sim::joaat(disabled[n])) << disabled[n];
        EXPECT_EQ(calls[n]->raw(2), 1u);
    }
    // They are disabled before Left is read.
    const std::vector<sim::Call>& all = host.calls();
    // If Left is never read, leftRead stays 0 and the comparison fails, as no unsigned index is
    // below 0. With disables at 0 to 3 and the read at 4, it holds as 3 < 4.
    size_t lastDisable = 0, leftRead = 0;
    for (size_t n = 0; n < all.size(); ++n) {
        if (all[n].hash == h::disableControl) lastDisable = n;
        if (all[n].hash == h::isDisabledControlJustPressed) leftRead = n;
    }
    EXPECT_LT(lastDisable, leftRead);

    // Drops the four disables recorded above, so the count of 0 speaks for navigateRows alone.
    host.clearCalls();
    navigateRows(1);
    EXPECT_EQ(host.count(h::disableControl), 0);
}

}  // namespace
