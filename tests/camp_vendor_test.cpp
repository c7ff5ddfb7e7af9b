// The vendor camp through the substitute host: set-up at the drawn camp with
// the wait for the vendor's model, the prop set's presence by distance, and
// the prompt that opens the menu.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "camp/camp.h"
#include "menu/menu.h"
#include "plugin_fixture.h"
#include "ui/prompts.h"

namespace {

// Runs the vendor camp against a host that answers each native with a scripted result and logs the
// call with its frame. Tests set the answers first, then run frames or call a camp function
// directly, and finally read the log. CampTest supplies the common answers and keeps a small model
// of which prop sets exist, so that creation, existence and deletion agree with one another. Two
// parameterised suites build on it, one for distances by frame and one for the checks behind the
// vendor prompt. The open menu page is a global that the interaction tests both read and set.
constexpr int32_t kVendorPed = 42;
constexpr int32_t kBlip = 77;
constexpr int32_t kPlayerPed = 7;
// Handles count up from here: the start-up prop set is 500 and the first one created after it is
// 501. The presence cases name these numbers.
constexpr int32_t kFirstPropSet = 500;

// The fixture's world, plus prop sets that exist from creation to deletion
// and a distance to the camp scripted frame by frame.
struct CampTest : PluginTest {
    std::vector<int32_t> propSets;  // existing prop sets
    int32_t nextPropSet = kFirstPropSet;
    std::vector<float> distances;  // by frame; the last one holds afterwards

    // The three prop set answers and the distance answer capture `this`, so they read the members
    // at the time of the call. A test can therefore fill `distances` after construction.
    CampTest() {
        host.answer(h::getPlayerPed, sim::Result::ofInt(kPlayerPed));
        host.answer(h::getEntityPosition, sim::Result::ofVec3(1.0f, 2.0f, 3.0f));
        host.answer(h::createPed, sim::Result::ofInt(kVendorPed));
        host.answer(h::createBlipAtPoint, sim::Result::ofInt(kBlip));
        host.answer(h::createPropSet, [this](const sim::Call&) {
            propSets.push_back(nextPropSet);
            return sim::Result::ofInt(nextPropSet++);
        });
        // Existence is looked up in the list, so a handle stops existing as soon as deletePropSet
        // has run.
        host.answer(h::doesPropSetExist, [this](const sim::Call& c) {
            return sim::Result::ofBool(std::count(propSets.begin(), propSets.end(), c.i(0)) > 0);
        });
        host.answer(h::deletePropSet, [this](const sim::Call& c) {
            propSets.erase(std::remove(propSets.begin(), propSets.end(), c.i(0)), propSets.end());
            return sim::Result::none();
        });
        // With no script the player is 5000 units away, well outside the 200 within which the prop
        // set is kept. Otherwise the frame number picks the entry, held at the last: with {10,
        // 300}, frame 5 still gives 300.
        host.answer(h::getDistanceBetweenPoints, [this](const sim::Call& c) {
            if (distances.empty()) return sim::Result::ofFloat(5000.0f);
            return sim::Result::ofFloat(distances[std::min<size_t>(c.frame, distances.size() - 1)]);
        });
    }

    // The player targets `target`, a ped of the vendor's model.
    void targetVendorModelPed(int32_t target) {
        host.answer(h::isPlayerTargeting, sim::Result::ofBool(true));
        // The native returns its ped through argument 1 and its success as the result, so the
        // answer has to supply both.
        host.answer(h::getPlayerTarget, [target](const sim::Call& c) {
            c.writeInt(1, target);
            return sim::Result::ofBool(true);
        });
        host.answer(h::nativeCF817691, sim::Result::ofBool(true));
        host.answer(h::isEntityModel, [target](const sim::Call& c) {
            return sim::Result::ofBool(c.i(0) == target && c.u(1) == sim::joaat("CS_MP_TRAVELLINGSALESWOMAN"));
        });
        // The group number is derived from the ped, 999 giving 1999, so a test can tell whose
        // group was asked for.
        host.answer(h::getPedPromptGroup, [](const sim::Call& c) { return sim::Result::ofInt(c.i(0) + 1000); });
    }

    // The row of a placement table at this position, or -1.
    static int rowAt(const CampPlacement* table, float x, float y, float z) {
        // Compares floats exactly. That works because a placement's coordinates are expected to
        // reach the native unaltered; a rounded or shifted value gives -1.
        for (int row = 0; row < kCampCount; ++row)
            if (table[row].x == x && table[row].y == y && table[row].z == z) return row;
        return -1;
    }

    static std::vector<int> framesOf(const std::vector<const sim::Call*>& calls) {
        std::vector<int> frames;
        for (const sim::Call* c : calls) frames.push_back(c->frame);
        return frames;
    }
};

// The count is asserted first because the checks below index arguments up to 8. A failed ASSERT
// leaves this helper only, and the calling test carries on.
void expectPropSetAt(const sim::Call& c, const CampPlacement& row) {
    ASSERT_EQ(c.argc, 9);
    EXPECT_EQ(c.u(0), sim::joaat("PG_MP005_COLLECTORWAGONCAMP01"));
    EXPECT_FLOAT_EQ(c.f(1), row.x);
    EXPECT_FLOAT_EQ(c.f(2), row.y);
    EXPECT_FLOAT_EQ(c.f(3), row.z);
    EXPECT_EQ(c.raw(4), 0u);
    EXPECT_FLOAT_EQ(c.f(5), static_cast<float>(row.heading));
    EXPECT_FLOAT_EQ(c.f(6), 1.0f);
    EXPECT_EQ(c.raw(7), 1u);
    EXPECT_EQ(c.raw(8), 1u);
}

// [SECTION] Set-up

TEST_F(CampTest, StartUpPlacesVendorPropSetAndBlipAtOneCampRow) {
    host.runFrames(1);
    const sim::Call* ped = host.last(h::createPed);
    ASSERT_NE(ped, nullptr);
    // The camp is drawn at random, so the row is recovered from where the ped was put. Everything
    // else is then compared with that row.
    const int row = rowAt(kVendorPlacements, ped->f(1), ped->f(2), ped->f(3));
    ASSERT_GE(row, 0) << "the vendor stands at a row of the vendor table";
    EXPECT_EQ(ped->u(0), sim::joaat("CS_MP_TRAVELLINGSALESWOMAN"));
    EXPECT_FLOAT_EQ(ped->f(4), static_cast<float>(kVendorPlacements[row].heading));
    EXPECT_EQ(ped->raw(5), 1u);
    EXPECT_EQ(ped->raw(6), 0u);

    // The prop set and the blip share the same row of the prop table.
    const CampPlacement& props = kCampPropPlacements[row];
    // Takes the first creation, which is the one made by the set-up. With the default distance of
    // 5000 the same frame goes on to remove that set.
    expectPropSetAt(*host.callsTo(h::createPropSet)[0], props);
    const sim::Call* blip = host.last(h::createBlipAtPoint);
    EXPECT_EQ(blip->u(0), 0x63351D54u);
    EXPECT_FLOAT_EQ(blip->f(1), props.x);
    EXPECT_FLOAT_EQ(blip->f(2), props.y);
    EXPECT_FLOAT_EQ(blip->f(3), props.z);

    // The whole set-up, in order, with the vendor's and the blip's handles.
    const uint64_t campNatives[] = {h::requestPropSet, h::requestModel,      h::hasModelLoaded,
                                    h::createPed,      h::native283978A1,    h::native0D06D522,
                                    h::setPedConfigFlag, h::setPedRelationshipGroup, h::createPropSet,
                                    h::createBlipAtPoint, h::setBlipSprite,  h::setBlipName};
    // Keeps the first twelve logged calls to the listed natives, in log order. Calls to other
    // natives may come between them, and later calls to the same ones are ignored.
    std::vector<const sim::Call*> sequence;
    for (const sim::Call& c : host.calls())
        if (std::find(std::begin(campNatives), std::end(campNatives), c.hash) != std::end(campNatives) &&
            sequence.size() < std::size(campNatives))
            sequence.push_back(&c);
    // Stops here if a step is missing, because the lines below index the sequence up to 11.
    ASSERT_EQ(sequence.size(), std::size(campNatives));
    for (size_t n = 0; n < sequence.size(); ++n) EXPECT_EQ(sequence[n]->hash, campNatives[n]) << n;
    EXPECT_EQ(sequence[0]->u(0), sim::joaat("PG_MP005_COLLECTORWAGONCAMP01"));
    EXPECT_EQ(sequence[1]->u(0), sim::joaat("CS_MP_TRAVELLINGSALESWOMAN"));
    EXPECT_EQ(sequence[1]->raw(1), 0u);
    // From here the index is the step's place in campNatives: 4 to 7 act on the ped that createPed
    // returned, 10 and 11 on the blip.
    EXPECT_EQ(sequence[4]->i(0), kVendorPed);
    EXPECT_EQ(sequence[4]->raw(1), 1u);
    EXPECT_EQ(sequence[5]->i(0), kVendorPed);
    EXPECT_EQ(sequence[5]->raw(1), 0u);
    EXPECT_EQ(sequence[6]->i(0), kVendorPed);
    EXPECT_EQ(sequence[6]->i(1), 26);
    EXPECT_EQ(sequence[6]->raw(2), 1u);
    EXPECT_EQ(sequence[7]->i(0), kVendorPed);
    EXPECT_EQ(sequence[7]->u(1), sim::joaat("REL_GANG_DUTCHS"));
    EXPECT_EQ(sequence[10]->i(0), kBlip);
    EXPECT_EQ(sequence[10]->u(1), sim::joaat("blip_mp_travelling_saleswoman"));
    EXPECT_EQ(sequence[10]->raw(2), 1u);
    EXPECT_EQ(sequence[11]->i(0), kBlip);
    EXPECT_EQ(sequence[11]->s(1), "Madam Nazar");
}

TEST_F(CampTest, StartUpWaitsFrameByFrameForTheVendorsModel) {
    // The model is reported missing in frames 0 to 2 and present from frame 3 on.
    host.answerPerFrame(h::hasModelLoaded, [](int frame) { return sim::Result::ofBool(frame >= 3); });
    host.runFrames(5);
    EXPECT_EQ(host.count(h::requestModel), 1);
    // One poll per frame until the model is there; no frame pass before that.
    for (int frame = 0; frame <= 3; ++frame) EXPECT_EQ(host.count(h::hasModelLoaded, frame), 1) << frame;
    // Polling ends with the first success, so frame 4 asks no more.
    EXPECT_EQ(host.count(h::hasModelLoaded, 4), 0);
    EXPECT_EQ(framesOf(host.callsTo(h::createPed)), std::vector<int>{3});
    // getPlayerMount serves as the sign of a normal frame pass. None runs in frame 2 and one runs
    // in frame 3, so the pass follows in the very frame in which the wait ends.
    EXPECT_EQ(host.count(h::getPlayerMount, 2), 0);
    EXPECT_EQ(host.count(h::getPlayerMount, 3), 1);
}

TEST_F(CampTest, CampFourPassesHeadingsAbove360Unchanged) {
    // Called directly with a fixed row, which bypasses the draw and needs no frames.
    const VendorCamp camp = placeVendorCamp(4);
    EXPECT_EQ(camp.campIndex, 4);
    EXPECT_EQ(camp.campPropSet, kFirstPropSet);
    EXPECT_EQ(camp.campPropSetHash, sim::joaat("PG_MP005_COLLECTORWAGONCAMP01"));

    const sim::Call* ped = host.last(h::createPed);
    ASSERT_NE(ped, nullptr);
    EXPECT_FLOAT_EQ(ped->f(1), 2762.788f);
    EXPECT_FLOAT_EQ(ped->f(2), 1729.158f);
    EXPECT_FLOAT_EQ(ped->f(3), 148.844f);
    EXPECT_EQ(ped->f(4), 259.0f);
    const sim::Call* props = host.last(h::createPropSet);
    EXPECT_FLOAT_EQ(props->f(1), 2759.875f);
    EXPECT_FLOAT_EQ(props->f(2), 1727.067f);
    EXPECT_FLOAT_EQ(props->f(3), 148.774f);
    // Compared exactly: a heading reduced to one turn would arrive as 514 - 360 = 154 and fail.
    EXPECT_EQ(props->f(5), 514.0f);
    const sim::Call* blip = host.last(h::createBlipAtPoint);
    EXPECT_FLOAT_EQ(blip->f(1), 2759.875f);
}

// The start-up's one draw from the C library's generator, over many seeds:
// it reaches eight camps, no more, each far from the map's origin, with the
// vendor a few units from her prop set and the blip on it.
TEST_F(CampTest, TheDrawReachesEightCampsAwayFromTheOrigin) {
    constexpr int kCampsOnTheMap = 8;
    constexpr float kNearestCampToTheOrigin = 300.0f;  // world units; the camps lie far out
    constexpr float kVendorBesideHerCamp = 6.0f;       // world units
    // Positions that repeat collapse into one entry, so the size of the set is the number of
    // distinct camps drawn.
    std::set<std::vector<float>> camps;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        // Fixed seeds make the run repeatable with a given C library, so a camp that is not
        // reached fails every time and not just now and then.
        std::srand(seed);
        setUpVendorCamp();
        const sim::Call* vendor = host.last(h::createPed);
        const sim::Call* props = host.last(h::createPropSet);
        const sim::Call* blip = host.last(h::createBlipAtPoint);
        ASSERT_TRUE(vendor && props && blip);
        const float x = props->f(1), y = props->f(2), z = props->f(3);
        SCOPED_TRACE("camp at " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z));
        EXPECT_GT(std::hypot(x, y, z), kNearestCampToTheOrigin);
        // For row 4 the offsets are about 2.9, 2.1 and 0.1, a distance of about 3.6. A vendor
        // paired with another camp's prop set should land far over the limit.
        EXPECT_LT(std::hypot(vendor->f(1) - x, vendor->f(2) - y, vendor->f(3) - z), kVendorBesideHerCamp);
        EXPECT_EQ(std::vector<float>({blip->f(1), blip->f(2), blip->f(3)}), std::vector<float>({x, y, z}));
        camps.insert({x, y, z});
        // Without this, a seed that created nothing would still find the previous seed's calls
        // through last().
        host.clearCalls();
    }
    // Equality checks both sides: a camp that the draw cannot reach and a ninth position both
    // fail.
    EXPECT_EQ(camps.size(), static_cast<size_t>(kCampsOnTheMap));
}

// [SECTION] Presence

struct PresenceCase {
    // Also becomes the test's name once its other characters are replaced, so it must stay unique
    // within the suite.
    const char* what;
    // The number of entries is also the number of frames run.
    std::vector<float> distances;  // by frame
    std::vector<int> createFrames;  // after the start-up creation
    std::vector<int> deleteFrames;
    // 500 stands for the start-up set and 501 for the first one created again.
    std::vector<int32_t> deleted;  // handles, in order
};

// GoogleTest finds this by argument-dependent lookup and prints the label instead of the struct's
// raw bytes.
void PrintTo(const PresenceCase& c, std::ostream* os) { *os << c.what; }

struct CampPresenceTest : CampTest, ::testing::WithParamInterface<PresenceCase> {};

TEST_P(CampPresenceTest, PropSetIsPresentOnlyStrictlyWithin200) {
    const PresenceCase& c = GetParam();
    distances = c.distances;
    host.runFrames(static_cast<int>(c.distances.size()));

    const sim::Call* ped = host.last(h::createPed);
    ASSERT_NE(ped, nullptr);
    const int row = rowAt(kVendorPlacements, ped->f(1), ped->f(2), ped->f(3));
    ASSERT_GE(row, 0);
    const CampPlacement& camp = kCampPropPlacements[row];

    // Every frame measures from the camp to the player.
    EXPECT_EQ(host.count(h::getDistanceBetweenPoints), static_cast<int>(c.distances.size()));
    const sim::Call* distance = host.last(h::getDistanceBetweenPoints);
    EXPECT_FLOAT_EQ(distance->f(0), camp.x);
    EXPECT_FLOAT_EQ(distance->f(1), camp.y);
    EXPECT_FLOAT_EQ(distance->f(2), camp.z);
    // 1, 2, 3 is the player's position as the fixture answers it; the camp's own position fills
    // the first three arguments.
    EXPECT_FLOAT_EQ(distance->f(3), 1.0f);
    EXPECT_FLOAT_EQ(distance->f(4), 2.0f);
    EXPECT_FLOAT_EQ(distance->f(5), 3.0f);
    EXPECT_EQ(distance->raw(6), 1u);

    // Creations again use the start-up placement and heading.
    std::vector<const sim::Call*> creations = host.callsTo(h::createPropSet);
    // The extra one is the start-up creation, which happens even when the player is far away.
    // Asserting the count also makes sure there is an element to erase on the next line.
    ASSERT_EQ(creations.size(), 1 + c.createFrames.size());
    creations.erase(creations.begin());
    EXPECT_EQ(framesOf(creations), c.createFrames);
    for (const sim::Call* creation : creations) expectPropSetAt(*creation, camp);

    std::vector<const sim::Call*> deletions = host.callsTo(h::deletePropSet);
    EXPECT_EQ(framesOf(deletions), c.deleteFrames);
    // Compared before the loop, which uses one index for both lists.
    ASSERT_EQ(deletions.size(), c.deleted.size());
    for (size_t n = 0; n < deletions.size(); ++n) {
        EXPECT_EQ(deletions[n]->i(0), c.deleted[n]);
        EXPECT_EQ(deletions[n]->raw(1), 1u);
        EXPECT_EQ(deletions[n]->raw(2), 1u);
    }
}

// In "leave and come back", frame 2 at 250 deletes set 500, frame 3 at 300 finds nothing left to
// delete, and frame 4 at 199.9 creates a set again. "far at start-up" deletes in frame 0 the set
// made in that same frame. At exactly 200 the set goes, so the limit itself counts as far.
INSTANTIATE_TEST_SUITE_P(
    Distances, CampPresenceTest,
    ::testing::Values(PresenceCase{"near from the start", {10, 10, 10, 10}, {}, {}, {}},
                      PresenceCase{"just below 200 stays", {10, 199.99f, 199.99f}, {}, {}, {}},
                      PresenceCase{"exactly 200 is far", {10, 200.0f, 200.0f, 200.0f}, {}, {1}, {500}},
                      PresenceCase{"leave and come back", {10, 10, 250, 300, 199.9f, 100, 100}, {4}, {2}, {500}},
                      PresenceCase{"far at start-up", {5000, 5000, 100, 100}, {2}, {0}, {500}},
                      PresenceCase{"leave twice", {10, 300, 10, 300, 300}, {2}, {1, 3}, {500, 501}}),
    [](const ::testing::TestParamInfo<PresenceCase>& info) {
        std::string name = info.param.what;
        // GoogleTest test names may not hold spaces or punctuation, so "leave twice" becomes
        // "leave_twice". The cast is needed because isalnum is undefined for negative char values.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// [SECTION] Vendor interaction

struct TargetCase {
    // Used as the test name without conversion, so it may hold letters, digits and underscores and
    // nothing else.
    const char* what;
    bool targeting, targetFound, targetChecked, vendorModel;
    // The checks stop at the first failure, so this is the position of the failing check, or 4
    // when the last one is reached.
    int checksMade;  // how many of the four checks run
    bool offered;
};

void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.what; }

struct VendorTargetTest : CampTest, ::testing::WithParamInterface<TargetCase> {};

TEST_P(VendorTargetTest, PromptIsOfferedOnlyWhenAllFourChecksPass) {
    const TargetCase& c = GetParam();
    host.answer(h::isPlayerTargeting, sim::Result::ofBool(c.targeting));
    host.answer(h::getPlayerTarget, [&c](const sim::Call& call) {
        // The ped is written even when the result is false. Code that ignored the result would go
        // on with 999 and run more checks than the case allows.
        call.writeInt(1, 999);
        return sim::Result::ofBool(c.targetFound);
    });
    host.answer(h::nativeCF817691, sim::Result::ofBool(c.targetChecked));
    host.answer(h::isEntityModel, sim::Result::ofBool(c.vendorModel));
    host.answer(h::getPedPromptGroup, [](const sim::Call& call) { return sim::Result::ofInt(call.i(0) + 1000); });
    host.runFrames(2);

    const uint64_t checks[] = {h::isPlayerTargeting, h::getPlayerTarget, h::nativeCF817691, h::isEntityModel};
    // Looks at frame 1, the one after start-up. For "no_target" checksMade is 2, so the first two
    // natives are called once each and the last two not at all.
    for (int n = 0; n < 4; ++n) EXPECT_EQ(host.count(checks[n], 1), n < c.checksMade ? 1 : 0) << n;
    if (c.checksMade == 4) {
        const sim::Call* model = host.last(h::isEntityModel);
        EXPECT_EQ(model->i(0), 999);
        EXPECT_EQ(model->u(1), sim::joaat("CS_MP_TRAVELLINGSALESWOMAN"));
    }

    // The vendor prompt's last switches of the frame (the reset comes first).
    int32_t enabled = -1, visible = -1;
    // Each match overwrites the one before, which leaves the final switch of the frame. The
    // starting -1 equals neither expected value, so a prompt that is not switched at all fails
    // too.
    for (const sim::Call* call : host.callsTo(h::setPromptEnabled, 1))
        if (call->i(0) == g_promptVendor) enabled = call->i(1);
    for (const sim::Call* call : host.callsTo(h::setPromptVisible, 1))
        if (call->i(0) == g_promptVendor) visible = call->i(1);
    EXPECT_EQ(enabled, c.offered ? 1 : 0);
    EXPECT_EQ(visible, c.offered ? 1 : 0);
    // Completion is asked for just when the prompt is on offer; otherwise it must not be polled.
    EXPECT_EQ(host.count(h::isPromptCompletedA, 1), c.offered ? 1 : 0);
    if (c.offered) {
        const sim::Call* group = host.last(h::setPromptGroup);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->i(0), g_promptVendor);
        // Shows that the prompt joins the group of the ped being targeted and not that of the ped
        // placed at start-up, which is 42.
        EXPECT_EQ(group->i(1), 999 + 1000);
        EXPECT_EQ(group->raw(2), 0u);
    } else {
        EXPECT_EQ(host.count(h::setPromptGroup), 0);
    }
}

// Each of the first four rows fails one check further along while the checks after it would pass,
// so a skipped check shows up. "other_model" runs all four and still offers nothing, which is why
// checksMade and offered are separate.
INSTANTIATE_TEST_SUITE_P(Checks, VendorTargetTest,
                         ::testing::Values(TargetCase{"not_targeting", false, true, true, true, 1, false},
                                           TargetCase{"no_target", true, false, true, true, 2, false},
                                           TargetCase{"target_fails_check", true, true, false, true, 3, false},
                                           TargetCase{"other_model", true, true, true, false, 4, false},
                                           TargetCase{"vendor_model", true, true, true, true, 4, true}),
                         [](const ::testing::TestParamInfo<TargetCase>& info) { return std::string(info.param.what); });

TEST_F(CampTest, CompletingOpensTheLoadoutAndTakesOneSessionWhileOpen) {
    // A ped of the vendor's model other than the one placed at start-up.
    targetVendorModelPed(999);
    // Frame 2 opens the menu and frame 5 completes the prompt again while it is open.
    host.answerPerFrame(h::isPromptCompletedA, [](int frame) { return sim::Result::ofBool(frame == 2 || frame == 5); });
    host.answer(h::acquireMenuSessionHandle, sim::Result::ofInt(321));
    // Frames 0 and 1 offer the prompt without its being completed, so the menu must still be
    // closed.
    host.runFrames(2);
    EXPECT_EQ(g_menuScreen, MenuScreen::Closed);

    host.runFrames(1);
    EXPECT_EQ(g_menuScreen, MenuScreen::Loadout);
    EXPECT_EQ(framesOf(host.callsTo(h::acquireMenuSessionHandle)), std::vector<int>{2});
    const sim::Call* scenario = host.last(h::startPedScenario);
    ASSERT_NE(scenario, nullptr);
    EXPECT_EQ(scenario->frame, 2);
    EXPECT_EQ(scenario->i(0), kPlayerPed);
    EXPECT_EQ(scenario->u(1), sim::joaat("WORLD_HUMAN_CLIPBOARD"));
    EXPECT_EQ(scenario->i(2), -1);
    EXPECT_EQ(scenario->raw(3), 1u);
    EXPECT_EQ(scenario->raw(4), 1u);
    EXPECT_EQ(scenario->raw(5), 0u);
    EXPECT_EQ(scenario->raw(6), 1u);

    // Completed again while the menu is open (on another page): back to the
    // loadout, but the handle already held is kept and the scenario not restarted.
    g_menuScreen = MenuScreen::CardTiers;
    // Runs frames 3, 4 and 5, the last being the second completion.
    host.runFrames(3);
    EXPECT_EQ(g_menuScreen, MenuScreen::Loadout);
    EXPECT_EQ(host.count(h::acquireMenuSessionHandle), 1);
    EXPECT_EQ(host.count(h::startPedScenario), 1);
}

TEST_F(CampTest, SessionHandleIsTakenOnlyWhenNoneIsHeld) {
    targetVendorModelPed(999);
    host.answer(h::isPromptCompletedA, sim::Result::ofBool(true));
    host.answer(h::acquireMenuSessionHandle, sim::Result::ofInt(321));
    struct Case {
        int32_t held, after;
        int acquired;
    };
    // Zero alone means that no handle is held. The -1 row shows that a negative handle is kept
    // like any other and is not replaced by 321.
    const Case cases[] = {{0, 321, 1}, {55, 55, 0}, {-1, -1, 0}};
    for (const Case& c : cases) {
        // The counts below are per case, so calls logged by the previous case have to go.
        host.clearCalls();
        g_menuScreen = MenuScreen::Closed;
        int32_t session = c.held;
        // Called directly with a local handle, which the function changes in place.
        handleVendorInteraction(kPlayerPed, session);
        EXPECT_EQ(g_menuScreen, MenuScreen::Loadout) << c.held;
        EXPECT_EQ(session, c.after);
        EXPECT_EQ(host.count(h::acquireMenuSessionHandle), c.acquired) << c.held;
        // The scenario starts just when a handle is acquired, so both counts share one expected
        // value.
        EXPECT_EQ(host.count(h::startPedScenario), c.acquired) << c.held;
    }
    // The page is a global and would otherwise stay on the loadout after this test ends.
    g_menuScreen = MenuScreen::Closed;
}

}  // namespace
