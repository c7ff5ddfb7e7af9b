// The vendor camp: one of eight camps drawn at start-up, the vendor ped, her
// prop set (present only near the player) and her blip, and the prompt that
// opens the ability menu while the player targets a ped of her model.
#pragma once

#include <cstdint>

#include "host/native_call.h"

struct CampPlacement {
    float x, y, z;
    int32_t heading;  // degrees, passed unchanged (also above 360)
};

// The tables are declared without their length: camp.cpp defines them with
// as many rows as it lists and checks that count against kCampCount, so a
// missing or extra row does not compile.
constexpr int kCampCount = 8;
extern const CampPlacement kCampPropPlacements[];
extern const CampPlacement kVendorPlacements[];

// The camp's state, chosen at start-up and kept for the life of the script.
struct VendorCamp {
    int32_t campIndex;         // 0..7, row of both placement tables
    uint32_t campPropSetHash;  // hash of the camp's prop set name
    int32_t campPropSet;       // handle of the last prop set created
};

// Draws the camp, waits (one frame at a time) for the vendor's model, then
// places the vendor, the prop set and the blip.
VendorCamp setUpVendorCamp();

// The part of setUpVendorCamp after the draw: sets up camp `campIndex` (0..7).
VendorCamp placeVendorCamp(int32_t campIndex);

// Removes the prop set at 200.0 or more from the player, places it again below.
void updateCampPresence(VendorCamp& camp, Vec3 playerPosition);

// Offers the vendor prompt while the player targets a ped of the vendor's
// model; completing it opens the menu on the loadout page and, when no
// session handle is held, takes one and starts the clipboard scenario.
void handleVendorInteraction(int32_t playerPed, int32_t& menuSessionHandle);
