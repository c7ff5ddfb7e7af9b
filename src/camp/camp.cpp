// The vendor camp: one of eight camps, drawn once at start-up with the only
// rand call of the plug-in. The vendor "CS_MP_TRAVELLINGSALESWOMAN" stands at
// her row of kVendorPlacements; the camp's prop set and the map blip "Madam
// Nazar" at the same row of kCampPropPlacements. Every frame the prop set is
// removed while the player is 200.0 or more from the camp and placed again
// below that; the vendor and the blip are left as they are. While the player
// targets any ped of the vendor's model the "Ability Cards" prompt is offered
// with that ped, and completing it opens the menu on the loadout page.
//
// Index: [SECTION] Camp tables, [SECTION] Set-up, [SECTION] Presence,
//        [SECTION] Vendor interaction
#include "camp/camp.h"

#include <cstdlib>
#include <iterator>

#include "host/host_api.h"
#include "host/natives.h"
#include "menu/menu.h"
#include "ui/prompts.h"

namespace {

constexpr const char* kVendorModel = "CS_MP_TRAVELLINGSALESWOMAN";
constexpr const char* kCampPropSetName = "PG_MP005_COLLECTORWAGONCAMP01";
constexpr const char* kVendorGroup = "REL_GANG_DUTCHS";
constexpr int32_t kVendorConfigFlag = 26;
constexpr Hash kBlipStyle = 0x63351D54;
constexpr const char* kBlipSprite = "blip_mp_travelling_saleswoman";
constexpr const char* kBlipName = "Madam Nazar";
constexpr const char* kMenuScenario = "WORLD_HUMAN_CLIPBOARD";
constexpr float kCampPresenceRadius = 200.0f;  // world units; the prop set is present strictly inside it

}  // namespace

// [SECTION] Camp tables

// Where each camp's prop set stands; the blip and the distance rule use it too.
const CampPlacement kCampPropPlacements[] = {
    {-348.647f, 87.741f, 43.606f, 10},      {-117.900f, 1473.246f, 112.206f, -40},
    {-2061.920f, 475.871f, 117.563f, -45},  {2563.480f, -154.481f, 41.631f, 170},
    {2759.875f, 1727.067f, 148.774f, 514},  {1147.134f, 267.725f, 100.397f, 240},
    {1354.928f, -1772.174f, 68.392f, 450},  {1393.434f, 1310.570f, 164.369f, 447},
};
static_assert(std::size(kCampPropPlacements) == kCampCount, "one prop set placement per camp");

// Where the vendor stands at each camp.
const CampPlacement kVendorPlacements[] = {
    {-350.313f, 84.304f, 43.645f, 102},     {-121.022f, 1472.371f, 112.246f, 64},
    {-2065.803f, 474.759f, 117.629f, 51},   {2565.809f, -151.668f, 41.691f, 251},
    {2762.788f, 1729.158f, 148.844f, 259},  {1144.975f, 271.045f, 100.098f, 322},
    {1358.255f, -1774.0236f, 68.978f, 186}, {1396.752f, 1308.407f, 164.364f, 186},
};
static_assert(std::size(kVendorPlacements) == kCampCount, "one vendor placement per camp");

namespace {

Vec3 placementPosition(const CampPlacement& placement) { return Vec3{placement.x, placement.y, placement.z}; }

// Headings go to the game as they are in the tables, also above 360.
float placementHeading(const CampPlacement& placement) { return static_cast<float>(placement.heading); }

int32_t createCampPropSet(const VendorCamp& camp) {
    const CampPlacement& props = kCampPropPlacements[camp.campIndex];
    return createPropSet(camp.campPropSetHash, placementPosition(props), placementHeading(props));
}

}  // namespace

// [SECTION] Set-up

VendorCamp placeVendorCamp(int32_t campIndex) {
    VendorCamp camp{};
    camp.campIndex = campIndex;
    camp.campPropSetHash = hashName(kCampPropSetName);
    requestPropSet(camp.campPropSetHash);

    // The vendor, once her model has loaded (the game keeps running meanwhile).
    const Hash model = hashName(kVendorModel);
    requestModel(model);
    while (!hasModelLoaded(model)) scriptWait(0);
    const CampPlacement& vendor = kVendorPlacements[campIndex];
    const int32_t ped = createPed(model, placementPosition(vendor), placementHeading(vendor));
    native283978A1(ped);
    native0D06D522(ped);
    setPedConfigFlag(ped, kVendorConfigFlag, true);
    setPedRelationshipGroup(ped, hashName(kVendorGroup));

    camp.campPropSet = createCampPropSet(camp);

    const CampPlacement& props = kCampPropPlacements[campIndex];
    const int32_t blip = createBlipAtPoint(kBlipStyle, placementPosition(props));
    setBlipSprite(blip, hashName(kBlipSprite));
    setBlipName(blip, createTextValue(kBlipName));
    return camp;
}

VendorCamp setUpVendorCamp() { return placeVendorCamp(std::rand() % kCampCount); }

// [SECTION] Presence

void updateCampPresence(VendorCamp& camp, Vec3 playerPosition) {
    const Vec3 campPosition = placementPosition(kCampPropPlacements[camp.campIndex]);
    const float distance = getDistanceBetweenPoints(campPosition, playerPosition);
    // Presence is always asked of the game: campPropSet keeps the handle of
    // a deleted prop set until the next creation replaces it.
    if (distance >= kCampPresenceRadius) {
        if (doesPropSetExist(camp.campPropSet)) deletePropSet(camp.campPropSet);
    } else if (!doesPropSetExist(camp.campPropSet)) {
        camp.campPropSet = createCampPropSet(camp);
    }
}

// [SECTION] Vendor interaction

void handleVendorInteraction(int32_t playerPed, int32_t& menuSessionHandle) {
    if (!isPlayerTargeting()) return;
    int32_t target = 0;
    if (!getPlayerTarget(&target)) return;
    if (!nativeCF817691(target)) return;
    // Any ped of the vendor's model will do, not only the one placed at start-up.
    if (!isEntityModel(target, hashName(kVendorModel))) return;

    setPromptEnabled(g_promptVendor, true);
    setPromptVisible(g_promptVendor, true);
    setPromptGroup(g_promptVendor, getPedPromptGroup(target));
    if (!isPromptCompletedA(g_promptVendor)) return;

    g_menuScreen = MenuScreen::Loadout;
    // A completion while the menu is open keeps the handle already held.
    if (menuSessionHandle == 0) {
        menuSessionHandle = acquireMenuSessionHandle();
        startPedScenario(playerPed, hashName(kMenuScenario));
    }
}
