// The script as the host runs it: registration, the frame loop's fixed steps
// and one yield per frame.
#include <vector>

#include "plugin_fixture.h"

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

}  // namespace
