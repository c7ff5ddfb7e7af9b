// A fixture that runs the whole plug-in in the simulated world
// (sim/world/world.h), which answers every native as the game does. Textures
// and models are loaded already; the game timer is the plug-in fixture's
// (`gameTime`, advanced `frameStepMs` at the start of every frame but the
// first). Every native the plug-in calls must be one the world knows, called
// with the game's number of arguments: anything else fails the test.
//
//   world.mounted = true;              // between frames, as the game would change it
//   host.runFrames(1);
//   EXPECT_EQ(host.last(h::isPedMounted)->i(0), kPlayerPed);
#pragma once

#include "plugin_fixture.h"
#include "world.h"

class WorldTest : public PluginTest {
protected:
    sim::World world;
    const int32_t kPlayerPed;  // the world's player
    const int32_t kHorsePed;   // the player's horse

    WorldTest() : kPlayerPed(attach()), kHorsePed(world.playerHorse) {}

    void TearDown() override {
        PluginTest::TearDown();
        for (const std::string& error : world.errors) ADD_FAILURE() << error;
    }

    // What a fixture adds at the start of every frame, after the world's own start.
    virtual void beforeFrame() {}

    sim::WorldPed& player() { return *sim::findPed(world, world.playerPed); }

private:
    // Attaches the world with the timer of the plug-in fixture; returns the player's ped.
    int32_t attach() {
        sim::attachWorld(world, host);
        world.modelLoadFrames = -1;
        world.dictLoadFrames = -1;
        world.frameStepMs = 0;
        host.onFrameStart = [this](int frame) {
            if (frame > 0) gameTime += frameStepMs;
            world.gameTime = gameTime;
            sim::beginWorldFrame(world, frame);
            beforeFrame();
        };
        return world.playerPed;
    }
};
