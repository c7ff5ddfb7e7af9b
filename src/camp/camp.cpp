// The vendor camp.
#include "camp/camp.h"

#include "host/natives.h"

const CampPlacement kCampPropPlacements[kCampCount] = {};
const CampPlacement kVendorPlacements[kCampCount] = {};

VendorCamp setUpVendorCamp() { return VendorCamp{}; }
void updateCampPresence(VendorCamp&, Vec3) {}
void handleVendorInteraction(int32_t, int32_t&) {}
