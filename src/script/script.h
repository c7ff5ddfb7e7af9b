// The script: ScriptMain, handed to the host, and runCardScript, its start-up
// followed by the endless frame loop.
#pragma once

#include <cstdint>

#include "host/native_call.h"

// Read at the head of every frame, used by the later steps of that frame.
struct FrameContext {
    int32_t playerPed;
    Vec3 playerPosition;
    int32_t playerMount;  // the player's horse
};

FrameContext readFrameContext();

void ScriptMain();
[[noreturn]] void runCardScript();
