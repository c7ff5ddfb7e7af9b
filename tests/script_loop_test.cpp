// The script as the host runs it: registration, the frame loop's fixed steps,
// one yield per frame, and a second start in the same process that begins
// from "Cards.dat" alone.
#include <sstream>
#include <string>
#include <vector>

#include "plugin_fixture.h"
#include "scenario.h"

namespace {

using ScriptLoopTest = PluginTest;

TEST_F(ScriptLoopTest, LoadingRegistersAndUnloadingUnregisters) {
    host.load();
    EXPECT_TRUE(host.registered());
    // Loading makes no native call: the entry only registers.
    EXPECT_TRUE(host.calls().empty());
    host.unload();
    EXPECT_FALSE(host.registered());
}

TEST_F(ScriptLoopTest, EveryFrameReadsTheFrameContextThenResetsTheDeadEyeMode) {
    host.answer(h::getPlayerPed, sim::Result::ofInt(77));
    host.runFrames(4);
    for (int frame = 1; frame < 4; ++frame) {
        std::vector<uint64_t> order;
        for (const sim::Call* call : host.callsInFrame(frame))
            if (call->hash == h::getPlayerPed || call->hash == h::getEntityPosition ||
                call->hash == h::getPlayerMount || call->hash == h::setDeadEyeModeValue)
                order.push_back(call->hash);
        // The head of the frame reads ped, position and horse once each; the
        // mode reset comes later (card effects may set the value again after it).
        ASSERT_GE(order.size(), 4u) << "frame " << frame;
        EXPECT_EQ(order[0], h::getPlayerPed);
        EXPECT_EQ(order[1], h::getEntityPosition);
        EXPECT_EQ(order[2], h::getPlayerMount);
        EXPECT_EQ(order[3], h::setDeadEyeModeValue);
        EXPECT_EQ(host.count(h::getEntityPosition, frame), 1);
        EXPECT_EQ(host.count(h::getPlayerMount, frame), 1);

        const sim::Call* position = host.callsTo(h::getEntityPosition, frame)[0];
        EXPECT_EQ(position->i(0), 77);
        EXPECT_EQ(position->i(1), 1);
        EXPECT_EQ(position->i(2), 0);
        EXPECT_EQ(host.callsTo(h::getPlayerMount, frame)[0]->i(0), 0);

        const sim::Call* reset = host.callsTo(h::setDeadEyeModeValue, frame)[0];
        EXPECT_EQ(reset->raw(0), 0u);
        EXPECT_EQ(reset->raw(1), 1u);
    }
}

TEST_F(ScriptLoopTest, OnePassPerFrame) {
    host.runFrames(10);
    EXPECT_EQ(host.frame(), 10);
    // Start-up and the first pass share frame 0; then one pass per frame.
    for (int frame = 0; frame < 10; ++frame) EXPECT_EQ(host.count(h::getPlayerMount, frame), 1) << frame;
}

// Plays a scenario in a fresh host and world, as a new session of the game
// in the same process; the log lands in `log`.
bool playSession(const char* text, std::string& log) {
    sim::Scenario scenario;
    std::vector<std::string> errors;
    if (!sim::parseScenario(text, "session.scenario", scenario, errors)) {
        log = errors.empty() ? "bad scenario" : errors[0];
        return false;
    }
    std::ostringstream out;
    const bool ok = sim::runScenario(scenario, sim::ScenarioOptions{}, out).ok();
    log = out.str();
    return ok;
}

// The script started a second time in one process (nothing resets the
// plug-in in between): it starts with the menu closed, the selection on the
// Dead Eye slot and the collection of the "Cards.dat" it finds, nothing of
// the session before.
TEST(ScriptRestartTest, ASecondStartBeginsFromCardsDatAlone) {
    std::string log;
    // The first session owns Focus Fire II and Sharpshooter II, equips both
    // and leaves the menu open on the second passive slot.
    ASSERT_TRUE(playSession("save-file \"0 0 2 0 0 0 0 0 0 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 "
                            "2 9 0 0 \"\n"
                            "wait 6\nplace player at vendor\ntarget vendor\nwait 1\ncomplete \"Ability Cards\"\n"
                            "expect text \"Focus Fire II\"\ntarget nothing\npress right\npress right\nwait 2\n"
                            "expect page \"ABILITY LOADOUT\"\nexpect text \"Empty \"\n",
                            log))
        << log;

    // The second finds a "Cards.dat" that owns Dead Eye card 1 only, and
    // ends early (a file that simply ends early loads cleanly).
    EXPECT_TRUE(playSession("save-file \"0 1 \"\nwait 6\nexpect page none\n"
                            "place player at vendor\ntarget vendor\nwait 1\ncomplete \"Ability Cards\"\n"
                            "target nothing\nwait 2\n"
                            "expect text \"Your Active Ability Card is activated while in Dead Eye\"\n"
                            "expect text \"Empty \"\n"
                            "wait 1000 ms\n"
                            "expect saved tier 1 1\nexpect saved tier 2 0\nexpect saved tier 9 0\n"
                            "expect saved slot 0 0\nexpect saved slot 1 0\n",
                            log))
        << log;
    resetCollection();  // the collection as the program starts, for the next test
}

}  // namespace
