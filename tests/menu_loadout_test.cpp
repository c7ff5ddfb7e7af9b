// The ABILITY LOADOUT page and the menu controller's transitions around it:
// opening at the vendor, the selection frame and help line, Remove, Select
// into the lists (same frame, acting from the next), and closing with Back.
#include <ostream>
#include <string>
#include <vector>

#include "menu_fixture.h"

namespace {

using MenuLoadoutTest = MenuTest;

constexpr const char* kDeadEyeHelp = "Your Active Ability Card is activated while in Dead Eye";
constexpr const char* kPassiveHelp = "You can have up to 3 Passive Ability Cards active at the same time";

// Centre x of the selection frame's left side over loadout column c.
float loadoutFrameX(int column) {
    const FramePiece& left = kCardColumns.selectionFrame[0];
    return left.x + loadoutColumnDx(column) + left.width / 2;
}

TEST_F(MenuLoadoutTest, OpeningDrawsTheLoadoutInTheSameFrameOnTheDeadEyeSlot) {
    start();
    EXPECT_TRUE(pagesIn(step()).empty());

    const int frame = openMenu();
    EXPECT_EQ(pagesIn(frame), Pages{"ABILITY LOADOUT"});
    EXPECT_TRUE(drewText(frame, kDeadEyeHelp));
    for (MenuPrompt prompt : {MenuPrompt::SelectSlot, MenuPrompt::Remove, MenuPrompt::Back}) {
        EXPECT_TRUE(enabledIn(frame, prompt));
        EXPECT_TRUE(shownIn(frame, prompt));
    }
    // The two calls of every menu frame, in order, before the background.
    expectHudSetAsideBeforeBackground(frame);
    // The player menu is kept off while the page is open.
    bool playerMenuDisabled = false;
    for (const sim::Call* call : host.callsTo(h::disableControl, frame))
        playerMenuDisabled |= call->u(1) == sim::joaat("INPUT_PLAYER_MENU");
    EXPECT_TRUE(playerMenuDisabled);

    const std::vector<const sim::Call*> frameLeft = spritesIn(frame, "crafting_highlight_l");
    ASSERT_EQ(frameLeft.size(), 1u);
    EXPECT_FLOAT_EQ(frameLeft[0]->f(2), loadoutFrameX(0));
}

TEST_F(MenuLoadoutTest, TheFrameMovesWithTheInputAndTheHelpLineFollowsOneFrameLater) {
    start();
    openMenu();

    int frame = pressed("INPUT_FRONTEND_RIGHT");
    EXPECT_FLOAT_EQ(spritesIn(frame, "crafting_highlight_l").at(0)->f(2), loadoutFrameX(1));
    EXPECT_TRUE(drewText(frame, "Empty "));
    EXPECT_TRUE(drewText(frame, kDeadEyeHelp));

    frame = step();
    EXPECT_TRUE(drewText(frame, kPassiveHelp));

    // Left from column 0 wraps to the last slot.
    pressed("INPUT_FRONTEND_LEFT");
    frame = pressed("INPUT_FRONTEND_LEFT");
    EXPECT_FLOAT_EQ(spritesIn(frame, "crafting_highlight_l").at(0)->f(2), loadoutFrameX(3));
}

TEST_F(MenuLoadoutTest, TheSlotsShowTheirCardsTiersAndTheNameLine) {
    writeCollection({{kPaintItBlack, 2}, {kKickInTheButt, 1}}, {kPaintItBlack, 0, kKickInTheButt, 0});
    start();
    const int frame = openMenu();

    // The Dead Eye slot: tinted frame (Dead Eye, tier II), card, name line.
    const std::vector<const sim::Call*> frames = spritesIn(frame, "ability_card_no_color");
    ASSERT_FALSE(frames.empty());
    EXPECT_FLOAT_EQ(frames[0]->f(2), 0.133f + 0.163f / 2);
    EXPECT_EQ(frames[0]->i(7), 215);
    EXPECT_EQ(frames[0]->i(8), 131);
    EXPECT_EQ(frames[0]->i(9), 131);
    EXPECT_EQ(spritesIn(frame, "ability_card_paint_it_black").size(), 1u);
    EXPECT_TRUE(drewText(frame, "Paint It Black II"));
    // The passive card of slot 2 stands in the third column.
    const std::vector<const sim::Call*> kick = spritesIn(frame, "ability_card_kick_in_the_butt");
    ASSERT_EQ(kick.size(), 1u);
    EXPECT_FLOAT_EQ(kick[0]->f(2), 0.488f + 0.17f / 2);
}

TEST_F(MenuLoadoutTest, RemoveEmptiesTheSlotAndDrawsItEmptyInTheSameFrame) {
    writeCollection({{kPaintItBlack, 2}}, {kPaintItBlack, 0, 0, 0});
    start();
    int frame = openMenu();
    EXPECT_TRUE(drewText(frame, "Paint It Black II"));

    frame = step({MenuPrompt::Remove});
    EXPECT_TRUE(drewText(frame, "Empty "));
    EXPECT_TRUE(spritesIn(frame, "ability_card_paint_it_black").empty());
    // The Dead Eye slot shows the card back where the card stood.
    bool backInSlotZero = false;
    for (const sim::Call* back : spritesIn(frame, "ability_card_back"))
        backInSlotZero |= back->f(2) == 0.13f + 0.17f / 2;
    EXPECT_TRUE(backInSlotZero);
    EXPECT_TRUE(soundsIn(frame).empty());

    idle(31);
    EXPECT_EQ(savedNumbers().at(40), 0);
    EXPECT_EQ(savedNumbers().at(kPaintItBlack), 2);  // the card stays owned
}

struct SelectCase {
    const char* name;
    int column;  // loadout column under the frame when Select completes
    int slots[4];
    const char* page;
    int listColumn;
};

void PrintTo(const SelectCase& c, std::ostream* os) { *os << c.name; }

const SelectCase kSelectCases[] = {
    {"DeadEyeSlot", 0, {0, 0, 0, 0}, "DEAD EYE ABILITIES", 0},
    {"EmptyPassiveSlotOpensRecovery", 1, {0, 0, 0, 0}, "RECOVERY ABILITIES", 1},
    {"CombatCardOpensCombat", 2, {0, 0, kHorseman, 0}, "COMBAT ABILITIES", 2},
    {"RecoveryCardOpensRecovery", 2, {0, 0, kLiveForTheFight, 0}, "RECOVERY ABILITIES", 2},
    {"DefenseCardOpensDefense", 3, {0, 0, 0, kUnblinkingEye}, "DEFENSE ABILITIES", 3},
};

class MenuSelectSlotTest : public MenuTest, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(MenuSelectSlotTest, SelectOpensTheSlotsListInTheSameFrameOnItsColumn) {
    const SelectCase& c = GetParam();
    writeCollection({{kHorseman, 1}, {kLiveForTheFight, 1}, {kUnblinkingEye, 1}}, c.slots);
    const int frame = openListOfSlot(c.column);
    EXPECT_EQ(pagesIn(frame), (Pages{"ABILITY LOADOUT", c.page}));
    const std::vector<const sim::Call*> frameLeft = spritesIn(frame, "crafting_highlight_l");
    ASSERT_EQ(frameLeft.size(), 2u);  // the loadout's, then the list's
    EXPECT_FLOAT_EQ(frameLeft[1]->f(2), listFrameX(c.listColumn));
    EXPECT_FLOAT_EQ(frameLeft[1]->f(3), listFrameY(0));
}

INSTANTIATE_TEST_SUITE_P(Slots, MenuSelectSlotTest, ::testing::ValuesIn(kSelectCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One press of Accept completes every enabled prompt on it: on the loadout
// it opens a list, which the same press must not act on.
struct OnePressCase {
    const char* name;
    int column;       // loadout slot under the frame
    int ownedCard;    // owned at tier I (0: none)
    const char* page;
    int listCard;     // the card highlighted when the list opens
    int secondPrice;  // cents the second press takes
    int slotAfter;    // the slot's card after the second press
};

void PrintTo(const OnePressCase& c, std::ostream* os) { *os << c.name; }

const OnePressCase kOnePressCases[] = {
    {"DeadEyeSlotBuysOnTheNextPress", 0, 0, "DEAD EYE ABILITIES", kMomentToRecuperate, 5000, 0},
    {"PassiveSlotEquipsOnTheNextPress", 2, kLiveForTheFight, "RECOVERY ABILITIES", kLiveForTheFight, 0,
     kLiveForTheFight},
};

class MenuOnePressTest : public MenuTest, public ::testing::WithParamInterface<OnePressCase> {};

TEST_P(MenuOnePressTest, APressThatOpensAListIsNotActedOnByTheList) {
    const OnePressCase& c = GetParam();
    writeCollection({{c.ownedCard, c.ownedCard ? 1 : 0}}, {0, 0, 0, 0});
    start();
    openMenu();
    for (int move = 0; move < c.column; ++move) {
        pressed("INPUT_FRONTEND_RIGHT");
    }
    money = 60000;

    int frame = pressed("INPUT_FRONTEND_ACCEPT");
    EXPECT_EQ(pagesIn(frame), (Pages{"ABILITY LOADOUT", c.page}));
    EXPECT_EQ(moneyTakenIn(frame), 0);
    EXPECT_TRUE(soundsIn(frame).empty());
    EXPECT_EQ(g_cardTier[c.listCard], c.ownedCard ? 1 : 0);
    EXPECT_EQ(g_loadout[c.column], 0);
    // The list still offers its prompts in that frame: Buy for an unowned
    // card, Select for an owned one.
    EXPECT_TRUE(enabledIn(frame, c.ownedCard ? MenuPrompt::SelectCard : MenuPrompt::Buy));

    frame = pressed("INPUT_FRONTEND_ACCEPT");
    EXPECT_EQ(pagesIn(frame), Pages{c.page});
    EXPECT_EQ(moneyTakenIn(frame), c.secondPrice);
    EXPECT_EQ(g_cardTier[c.listCard], 1);
    EXPECT_EQ(g_loadout[c.column], c.slotAfter);
}

INSTANTIATE_TEST_SUITE_P(Slots, MenuOnePressTest, ::testing::ValuesIn(kOnePressCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuLoadoutTest, ANavigationControlHeldWithTheOpeningPressMovesTheListFromTheNextFrame) {
    start();
    openMenu();
    pressed("INPUT_FRONTEND_RIGHT");

    // Passive slot 1 opens Recovery on column 1, which has a cell below it.
    press("INPUT_FRONTEND_ACCEPT");
    int frame = pressed("INPUT_FRONTEND_DOWN");
    EXPECT_EQ(pagesIn(frame), (Pages{"ABILITY LOADOUT", "RECOVERY ABILITIES"}));
    std::vector<const sim::Call*> frameLeft = spritesIn(frame, "crafting_highlight_l");
    ASSERT_EQ(frameLeft.size(), 2u);
    EXPECT_FLOAT_EQ(frameLeft[1]->f(2), listFrameX(1));
    EXPECT_FLOAT_EQ(frameLeft[1]->f(3), listFrameY(0));
    // The list asked for the control all the same, and played no sound.
    int downQueries = 0;
    for (const sim::Call* call : host.callsTo(h::isControlJustPressed, frame))
        downQueries += call->u(1) == sim::joaat("INPUT_FRONTEND_DOWN");
    EXPECT_EQ(downQueries, 1);
    EXPECT_TRUE(soundsIn(frame).empty());

    frame = pressed("INPUT_FRONTEND_DOWN");
    EXPECT_FLOAT_EQ(spritesIn(frame, "crafting_highlight_l").at(0)->f(3), listFrameY(1));
}

TEST_F(MenuLoadoutTest, BackClosesTheMenuAndReopeningKeepsTheColumn) {
    start();
    openMenu();
    pressed("INPUT_FRONTEND_RIGHT");
    pressed("INPUT_FRONTEND_RIGHT");

    int frame = step({MenuPrompt::Back});
    // In order: the handle is given back, the player's tasks are cleared,
    // and the menu call of closing is made.
    std::vector<uint64_t> closing;
    for (const sim::Call* call : host.callsInFrame(frame))
        if (call->hash == h::releaseMenuSessionHandle || call->hash == h::clearPedTasks ||
            (call->hash == h::native8BC7C1F9 && call->u(0) == kMenuSceneHash))
            closing.push_back(call->hash);
    EXPECT_EQ(closing, (std::vector<uint64_t>{h::releaseMenuSessionHandle, h::clearPedTasks, h::native8BC7C1F9}));
    EXPECT_EQ(host.callsTo(h::releaseMenuSessionHandle, frame)[0]->i(0), sessionHandle());
    EXPECT_EQ(host.callsTo(h::clearPedTasks, frame)[0]->i(0), kPlayerPed);

    frame = step();
    EXPECT_TRUE(pagesIn(frame).empty());
    EXPECT_EQ(host.count(h::native4CC5F2FC, frame), 0);

    frame = openMenu();
    EXPECT_EQ(host.count(h::acquireMenuSessionHandle), 2);
    EXPECT_FLOAT_EQ(spritesIn(frame, "crafting_highlight_l").at(0)->f(2), loadoutFrameX(2));
}

TEST_F(MenuLoadoutTest, SelectAndBackInOneFrameCloseThenOpenTheList) {
    start();
    openMenu();

    const int frame = step({MenuPrompt::Back, MenuPrompt::SelectSlot});
    EXPECT_EQ(host.count(h::releaseMenuSessionHandle, frame), 1);
    EXPECT_EQ(host.count(h::clearPedTasks, frame), 1);
    // Select has set the list after the closing: the list runs in this frame.
    EXPECT_EQ(pagesIn(frame), (Pages{"ABILITY LOADOUT", "DEAD EYE ABILITIES"}));
    const sim::Call* closingCall = nullptr;
    for (const sim::Call* call : host.callsTo(h::native8BC7C1F9, frame))
        if (call->u(0) == kMenuSceneHash) closingCall = call;
    ASSERT_NE(closingCall, nullptr);
    EXPECT_LT(closingCall, textCall(frame, "DEAD EYE ABILITIES"));
}

// The vendor may open the menu again while a list is shown; the loadout page
// then starts with the list's column and row.
TEST_F(MenuLoadoutTest, ReopeningOverAListNeverReachesOutsideTheSlotsOrTheTab) {
    writeCollection({{kFocusFire, 1}, {kHorseman, 1}, {kKickInTheButt, 1}, {kUnblinkingEye, 1}},
                    {kFocusFire, kKickInTheButt, kHorseman, kUnblinkingEye});
    start();
    openMenu();
    // The Dead Eye list, moved to its last column (5).
    step({MenuPrompt::SelectSlot});
    pressed("INPUT_FRONTEND_LEFT");

    // Reopened on a column that is no slot: an empty name line, and Remove
    // leaves every slot as it was.
    int frame = openMenu();
    EXPECT_EQ(pagesIn(frame), Pages{"ABILITY LOADOUT"});
    EXPECT_TRUE(drewText(frame, "Empty "));
    step({MenuPrompt::Remove});
    idle(31);
    EXPECT_EQ(savedSlots(), (std::vector<int>{kFocusFire, kKickInTheButt, kHorseman, kUnblinkingEye}));

    // Right wraps column 5 to 0, a second Right reaches slot 1, whose
    // Recovery list is then left on row 1, column 3.
    pressed("INPUT_FRONTEND_RIGHT");
    pressed("INPUT_FRONTEND_RIGHT");
    step({MenuPrompt::SelectSlot});  // Recovery list, column 1
    pressed("INPUT_FRONTEND_RIGHT");
    pressed("INPUT_FRONTEND_RIGHT");
    frame = pressed("INPUT_FRONTEND_DOWN");
    EXPECT_FLOAT_EQ(spritesIn(frame, "crafting_highlight_l").at(0)->f(3), listFrameY(1));

    // Reopened on column 3; Select on the Defense card's slot opens the
    // Defense tab on row 0, not on the cell below, which holds no card.
    openMenu();
    frame = step({MenuPrompt::SelectSlot});
    EXPECT_EQ(pagesIn(frame), (Pages{"ABILITY LOADOUT", "DEFENSE ABILITIES"}));
    EXPECT_FLOAT_EQ(spritesIn(frame, "crafting_highlight_l").at(1)->f(3), listFrameY(0));
    money = 5001;
    step({MenuPrompt::Buy});
    idle(31);
    const std::vector<int> saved = savedNumbers();
    EXPECT_EQ(saved.at(28), 1);  // Defense row 0, column 3
    for (int id = 34; id < 40; ++id) EXPECT_EQ(saved.at(id), 0) << id;
}

}  // namespace
