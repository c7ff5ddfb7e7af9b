// The list pages: the game's HUD set aside in every frame they run, buying
// for more than $50, equipping into the slot that
// opened the list, Select and Upgrade on the card under the frame after a
// move, the passive tabs and their grid limits, the Select prompt withheld
// for a card already in a passive slot, equipped marks, and the pause after
// an honoured Back.
#include <ostream>
#include <string>
#include <vector>

#include "menu_fixture.h"

namespace {

class MenuListTest : public MenuTest {
protected:
    // Column and row of the list's selection frame in the frame.
    std::pair<float, float> selection(int frame) const {
        const std::vector<const sim::Call*> left = spritesIn(frame, "crafting_highlight_l");
        if (left.empty()) return {-1.0f, -1.0f};
        return {left.back()->f(2), left.back()->f(3)};
    }
};

// [SECTION] The HUD set aside on every page

struct HeaderCase {
    const char* page;
    int slot;    // the loadout slot whose Select opens the list
    bool tiers;  // then Card Tiers from the list's first card
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.page; }

class MenuHeaderTest : public MenuListTest, public ::testing::WithParamInterface<HeaderCase> {};

// In a frame that runs only this page, the two HUD-context calls come once
// each, in order, before the background: without them the game's HUD would
// stay over the page.
TEST_P(MenuHeaderTest, EveryFrameOfThePageSetsTheHudAsideBeforeItsBackground) {
    const HeaderCase& c = GetParam();
    writeCollection({{kMomentToRecuperate, 1}, {kIronLung, 1}}, {0, 0, 0, 0});
    openListOfSlot(c.slot);
    if (c.tiers) step({MenuPrompt::OpenTiers});
    for (int n = 0; n < 2; ++n) {
        const int frame = step();
        ASSERT_EQ(pagesIn(frame), Pages{c.page});
        expectHudSetAsideBeforeBackground(frame);
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, MenuHeaderTest,
                         ::testing::Values(HeaderCase{"DEAD EYE ABILITIES", 0, false},
                                           HeaderCase{"RECOVERY ABILITIES", 1, false},
                                           HeaderCase{"CARD TIERS", 0, true}),
                         [](const ::testing::TestParamInfo<HeaderCase>& info) {
                             std::string name = info.param.page;
                             for (char& ch : name) ch = ch == ' ' ? '_' : ch;
                             return name;
                         });

struct BuyCase {
    int money;
    bool bought;
};

void PrintTo(const BuyCase& c, std::ostream* os) { *os << c.money << " cents"; }

class MenuBuyTest : public MenuListTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(MenuBuyTest, BuyingNeedsMoreThanFiftyDollars) {
    const BuyCase& c = GetParam();
    openListOfSlot(0);  // Dead Eye list, card 1 under the frame
    money = c.money;
    const int frame = step({MenuPrompt::Buy});

    EXPECT_TRUE(shownIn(frame, MenuPrompt::Buy));
    EXPECT_EQ(enabledIn(frame, MenuPrompt::Buy), c.bought);
    EXPECT_EQ(moneyTakenIn(frame), c.bought ? 5000 : 0);
    EXPECT_EQ(soundsIn(frame).size(), c.bought ? 1u : 0u);
    EXPECT_TRUE(drewText(frame, "Buy"));
    EXPECT_TRUE(drewText(frame, "$50"));
    // The card text of the same frame already shows the new tier.
    EXPECT_EQ(drewText(frame, "A Moment To Recuperate I"), c.bought);
    EXPECT_EQ(drewText(frame, "A Moment To Recuperate"), !c.bought);
    // From the next frame the card is owned: Select and Upgrade, no Buy.
    const int next = step({MenuPrompt::Buy});
    EXPECT_EQ(shownIn(next, MenuPrompt::SelectCard), c.bought);
    EXPECT_EQ(shownIn(next, MenuPrompt::Buy), !c.bought);
    EXPECT_EQ(moneyTakenIn(next), 0);

    idle(31);
    // Nothing owned, nothing to keep: no file is made for it.
    if (c.bought) EXPECT_EQ(savedNumbers().at(kMomentToRecuperate), 1);
    else EXPECT_EQ(readSave(), "<none>");
}

INSTANTIATE_TEST_SUITE_P(Money, MenuBuyTest, ::testing::Values(BuyCase{5000, false}, BuyCase{5001, true}),
                         [](const auto& info) { return "Cents" + std::to_string(info.param.money); });

TEST_F(MenuListTest, MoneyIsNeverTakenWhileBuyIsDisabled) {
    // A game that reports completion of a disabled prompt all the same.
    completesDisabledPrompts = true;
    openListOfSlot(0);
    money = 4000;
    const int frame = step({MenuPrompt::Buy});
    EXPECT_EQ(moneyTakenIn(frame), 0);
    idle(31);
    EXPECT_EQ(readSave(), "<none>");
}

TEST_F(MenuListTest, NameLineAndOfferLineFollowTheTier) {
    writeCollection({{kFocusFire, 2}, {kPaintItBlack, 3}}, {0, 0, 0, 0});
    int frame = openListOfSlot(0);
    // Not owned: the bare name, Buy for $50.
    EXPECT_TRUE(drewText(frame, "A Moment To Recuperate"));
    EXPECT_TRUE(drewText(frame, "$50"));

    // Tier II: the name followed by " II", the offer of tier III.
    pressed("INPUT_FRONTEND_RIGHT");
    frame = step();
    EXPECT_TRUE(drewText(frame, "Focus Fire II"));
    EXPECT_TRUE(drewText(frame, "$500"));
    EXPECT_EQ(spritesIn(frame, "pause_scroller_line_left").size(), 5u);  // four lines and the offer's

    // Tier III: no offer line and no line above it.
    pressed("INPUT_FRONTEND_RIGHT");
    frame = step();
    EXPECT_TRUE(drewText(frame, "Paint It Black III"));
    EXPECT_FALSE(drewText(frame, "Upgrade"));
    EXPECT_EQ(spritesIn(frame, "pause_scroller_line_left").size(), 4u);
}

TEST_F(MenuListTest, SelectEquipsTheCardIntoTheSlotThatOpenedTheList) {
    writeCollection({{kFocusFire, 1}, {kLiveForTheFight, 2}}, {0, 0, 0, 0});
    openListOfSlot(0);
    pressed("INPUT_FRONTEND_RIGHT");
    step({MenuPrompt::SelectCard});
    // Selecting the same card again changes nothing.
    step({MenuPrompt::SelectCard});
    waitOutBackPause();
    step({MenuPrompt::Back});

    // Slot 3 (empty) opens Recovery on column 3; Left reaches card 17.
    pressed("INPUT_FRONTEND_RIGHT");
    pressed("INPUT_FRONTEND_RIGHT");
    pressed("INPUT_FRONTEND_RIGHT");
    step({MenuPrompt::SelectSlot});
    pressed("INPUT_FRONTEND_LEFT");
    const int frame = step({MenuPrompt::SelectCard});
    EXPECT_TRUE(enabledIn(frame, MenuPrompt::SelectCard));

    idle(31);
    EXPECT_EQ(savedSlots(), (std::vector<int>{kFocusFire, 0, 0, kLiveForTheFight}));
}

// A move and Accept in one frame: Select, offered for the card highlighted
// before the move, acts on the card under the frame after it, if that one
// may be equipped.
struct MoveSelectCase {
    const char* name;
    int owned[2];  // cards owned at tier I (0: none)
    int slots[4];
    int slot;      // the loadout slot whose list is open
    const char* move;
    int column, row;  // the frame after the move
    int slotsAfter[4];
};

void PrintTo(const MoveSelectCase& c, std::ostream* os) { *os << c.name; }

const MoveSelectCase kMoveSelectCases[] = {
    {"DeadEyeEquipsTheOwnedCardMovedTo", {kMomentToRecuperate, kFocusFire}, {0, 0, 0, 0}, 0, "INPUT_FRONTEND_RIGHT", 1,
     0,
     {kFocusFire, 0, 0, 0}},
    {"DeadEyeIgnoresAnUnownedCardMovedTo", {kMomentToRecuperate, 0}, {0, 0, 0, 0}, 0, "INPUT_FRONTEND_RIGHT", 1, 0,
     {0, 0, 0, 0}},
    {"PassiveEquipsTheRowOneCardMovedTo", {kKickInTheButt, kGiftOfFocus}, {0, 0, 0, 0}, 1, "INPUT_FRONTEND_DOWN", 1, 1,
     {0, kGiftOfFocus, 0, 0}},
    {"PassiveIgnoresAnUnownedCardMovedTo", {kKickInTheButt, 0}, {0, 0, 0, 0}, 1, "INPUT_FRONTEND_RIGHT", 2, 0,
     {0, 0, 0, 0}},
    {"PassiveIgnoresACardMovedToInAnotherSlot", {kLiveForTheFight, kRideLikeTheWind}, {0, 0, 0, kRideLikeTheWind}, 2,
     "INPUT_FRONTEND_RIGHT", 3, 0, {0, 0, 0, kRideLikeTheWind}},
};

class MenuMoveSelectTest : public MenuListTest, public ::testing::WithParamInterface<MoveSelectCase> {};

TEST_P(MenuMoveSelectTest, SelectActsOnTheCardUnderTheFrameAfterTheMove) {
    const MoveSelectCase& c = GetParam();
    CardTier tiers[kCatalogueSize] = {};
    for (int card : c.owned) tiers[card] = card ? 1 : 0;
    writeSave(saveText(tiers, c.slots));
    openListOfSlot(c.slot);

    press(c.move);
    const int frame = pressed("INPUT_FRONTEND_ACCEPT");
    EXPECT_TRUE(enabledIn(frame, MenuPrompt::SelectCard));
    EXPECT_EQ(selection(frame), std::make_pair(listFrameX(c.column), listFrameY(c.row)));
    EXPECT_EQ(std::vector<int>(g_loadout, g_loadout + 4), std::vector<int>(c.slotsAfter, c.slotsAfter + 4));
    EXPECT_EQ(moneyTakenIn(frame), 0);
}

INSTANTIATE_TEST_SUITE_P(Moves, MenuMoveSelectTest, ::testing::ValuesIn(kMoveSelectCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuListTest, UpgradeAfterAMoveOpensCardTiersOnTheCardUnderTheFrame) {
    writeCollection({{kMomentToRecuperate, 1}, {kFocusFire, 2}}, {0, 0, 0, 0});
    openListOfSlot(0);

    // Right and Upgrade in one frame: CARD TIERS works on card 2.
    press("INPUT_FRONTEND_RIGHT");
    pressed("INPUT_JUMP");
    int frame = step();
    EXPECT_EQ(pagesIn(frame), Pages{"CARD TIERS"});
    EXPECT_TRUE(drewText(frame, "Focus Fire I"));
    EXPECT_FALSE(spritesIn(frame, "ability_card_focus_fire").empty());
    EXPECT_TRUE(spritesIn(frame, "ability_card_a_moment_to_recuperate").empty());

    // Back lands on the column moved to; from there Right and Upgrade onto
    // card 3, not owned, do nothing.
    frame = step({MenuPrompt::Back});
    EXPECT_FLOAT_EQ(selection(frame).first, listFrameX(1));
    press("INPUT_FRONTEND_RIGHT");
    frame = pressed("INPUT_JUMP");
    EXPECT_TRUE(enabledIn(frame, MenuPrompt::OpenTiers));
    EXPECT_EQ(pagesIn(step()), Pages{"DEAD EYE ABILITIES"});
}

TEST_F(MenuListTest, SelectIsWithheldForACardInAnyPassiveSlot) {
    writeCollection({{kKickInTheButt, 1}, {kLiveForTheFight, 1}, {kRideLikeTheWind, 1}},
                    {0, kKickInTheButt, 0, kRideLikeTheWind});
    int frame = openListOfSlot(1);  // Recovery, column 1: card 16, in the slot being edited
    EXPECT_EQ(pagesIn(frame).back(), "RECOVERY ABILITIES");
    EXPECT_FALSE(shownIn(frame, MenuPrompt::SelectCard));
    EXPECT_FALSE(enabledIn(frame, MenuPrompt::SelectCard));
    EXPECT_TRUE(shownIn(frame, MenuPrompt::OpenTiers));

    pressed("INPUT_FRONTEND_RIGHT");
    frame = step();  // card 17, free
    EXPECT_TRUE(shownIn(frame, MenuPrompt::SelectCard));
    pressed("INPUT_FRONTEND_RIGHT");
    frame = step({MenuPrompt::SelectCard});  // card 18, in slot 3
    EXPECT_FALSE(shownIn(frame, MenuPrompt::SelectCard));

    idle(31);
    EXPECT_EQ(savedSlots(), (std::vector<int>{0, kKickInTheButt, 0, kRideLikeTheWind}));
}

struct TabCase {
    const char* name;
    int slots[4];
    int slot;           // the loadout slot opened
    const char* switchBy;  // the control of the tab prompt (they stay out of the prompt bar)
    const char* before;
    const char* after;
};

void PrintTo(const TabCase& c, std::ostream* os) { *os << c.name; }

const TabCase kTabCases[] = {
    {"NextFromDefense", {0, 0, 0, kUnblinkingEye}, 3, "INPUT_GAME_MENU_TAB_RIGHT", "DEFENSE ABILITIES",
     "COMBAT ABILITIES"},
    {"NextFromRecovery", {0, 0, 0, 0}, 1, "INPUT_GAME_MENU_TAB_RIGHT", "RECOVERY ABILITIES", "DEFENSE ABILITIES"},
    {"PreviousFromCombat", {0, 0, kHorseman, 0}, 2, "INPUT_GAME_MENU_TAB_LEFT", "COMBAT ABILITIES",
     "DEFENSE ABILITIES"},
};

class MenuTabTest : public MenuListTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(MenuTabTest, TabsCycleAndPutTheFrameOnTheFirstCell) {
    const TabCase& c = GetParam();
    writeCollection({{kHorseman, 1}, {kUnblinkingEye, 1}}, c.slots);
    int frame = openListOfSlot(c.slot);
    EXPECT_EQ(pagesIn(frame).back(), c.before);
    // The tab prompts work but stay out of the prompt bar.
    EXPECT_TRUE(enabledIn(frame, MenuPrompt::Next));
    EXPECT_FALSE(shownIn(frame, MenuPrompt::Next));
    EXPECT_TRUE(enabledIn(frame, MenuPrompt::Previous));
    EXPECT_FALSE(shownIn(frame, MenuPrompt::Previous));

    frame = pressed(c.switchBy);
    EXPECT_EQ(pagesIn(frame), Pages{c.after});
    EXPECT_FLOAT_EQ(selection(frame).first, listFrameX(0));
    EXPECT_FLOAT_EQ(selection(frame).second, listFrameY(0));
}

INSTANTIATE_TEST_SUITE_P(Tabs, MenuTabTest, ::testing::ValuesIn(kTabCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuListTest, CombatRowOneHasTwoCells) {
    writeCollection({{kHorseman, 1}}, {0, kHorseman, 0, 0});
    openListOfSlot(1);  // Combat, column 1

    // Down from column 4 of row 0 keeps row 0: row 1 has no column 4.
    pressed("INPUT_FRONTEND_RIGHT");
    pressed("INPUT_FRONTEND_RIGHT");
    int frame = pressed("INPUT_FRONTEND_RIGHT");
    EXPECT_FLOAT_EQ(selection(frame).first, listFrameX(4));
    frame = pressed("INPUT_FRONTEND_DOWN");
    EXPECT_FLOAT_EQ(selection(frame).second, listFrameY(0));

    // From column 1, Down reaches row 1 (card 14); Right there wraps to column 0.
    for (int i = 0; i < 3; ++i) pressed("INPUT_FRONTEND_LEFT");
    frame = pressed("INPUT_FRONTEND_DOWN");
    EXPECT_EQ(selection(frame), std::make_pair(listFrameX(1), listFrameY(1)));
    frame = step();
    EXPECT_TRUE(drewText(frame, "Winning Streak"));
    frame = pressed("INPUT_FRONTEND_RIGHT");
    EXPECT_EQ(selection(frame), std::make_pair(listFrameX(0), listFrameY(1)));
    frame = step();
    EXPECT_TRUE(drewText(frame, "Hangman"));
}

TEST_F(MenuListTest, EquippedMarksShowOnTheCurrentTabOnly) {
    writeCollection({{kHorseman, 1}, {kEyeForAnEye, 1}}, {0, 0, kHorseman, kEyeForAnEye});
    int frame = openListOfSlot(1);  // Recovery: card 21 is row 1, column 0
    std::vector<const sim::Call*> ticks = spritesIn(frame, "tick");
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_FLOAT_EQ(ticks[0]->f(2), 0.407f + 0.01f / 2);
    EXPECT_FLOAT_EQ(ticks[0]->f(3), 0.133f + 0.2f + 0.017f / 2);

    pressed("INPUT_GAME_MENU_TAB_LEFT");  // Combat: card 8 is row 0, column 1
    frame = step();
    ticks = spritesIn(frame, "tick");
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_FLOAT_EQ(ticks[0]->f(2), 0.407f + 0.09f + 0.01f / 2);
    EXPECT_FLOAT_EQ(ticks[0]->f(3), 0.133f + 0.017f / 2);
}

TEST_F(MenuListTest, ThePauseAfterBackRunsFromTheGameTimeReadAgain) {
    openListOfSlot(0);
    // In the frame of the honoured Back, the game time read after Back was
    // polled is 500 ms later than the one read for the test.
    const int backFrame = host.frame();
    host.answer(h::getGameTimer, [this, backFrame](const sim::Call& c) {
        bool backPolled = false;
        for (const sim::Call* poll : host.callsTo(h::isPromptCompletedB, c.frame))
            backPolled |= poll->i(0) == handle(MenuPrompt::Back);
        return sim::Result::ofInt(gameTime + (c.frame == backFrame && backPolled ? 500 : 0));
    });
    EXPECT_EQ(step({MenuPrompt::Back}), backFrame);
    step({MenuPrompt::SelectSlot});

    // 1066 ms later the pause, 1500 ms from the first read, still holds.
    waitOutBackPause();
    step({MenuPrompt::Back});
    EXPECT_EQ(pagesIn(step()), Pages{"DEAD EYE ABILITIES"});
    gameTime += 500;
    step({MenuPrompt::Back});
    EXPECT_EQ(pagesIn(step()), Pages{"ABILITY LOADOUT"});
}

TEST_F(MenuListTest, BackIsPausedFor1000msAfterAnHonouredBack) {
    openListOfSlot(0);
    // The first Back is honoured at once (the list leads back in the next frame).
    step({MenuPrompt::Back});
    int frame = step({MenuPrompt::SelectSlot});
    EXPECT_EQ(pagesIn(frame), (Pages{"ABILITY LOADOUT", "DEAD EYE ABILITIES"}));

    // Within 1000 ms the list ignores Back; the loadout page itself does not pause.
    step({MenuPrompt::Back});
    EXPECT_EQ(pagesIn(step()), Pages{"DEAD EYE ABILITIES"});
    waitOutBackPause();
    step({MenuPrompt::Back});
    EXPECT_EQ(pagesIn(step({MenuPrompt::Back})), Pages{"ABILITY LOADOUT"});
    EXPECT_TRUE(pagesIn(step()).empty());
}

// The pause to the millisecond, on each page that has it: the guard is due
// only when its due time is strictly earlier than the game time, so a Back
// 1000 ms after the last honoured one is ignored and one 1001 ms after it is
// honoured.
struct BackPauseCase {
    const char* name;
    int slot;          // the loadout slot whose list is opened
    bool onCardTiers;  // both Backs on CARD TIERS (of the list's first card), else on the list
    int32_t afterMs;   // game time from the honoured Back to the next
    bool honoured;
};

void PrintTo(const BackPauseCase& c, std::ostream* os) { *os << c.name; }

const BackPauseCase kBackPauseCases[] = {
    {"DeadEyeListIgnoresBackAfter1000ms", 0, false, 1000, false},
    {"DeadEyeListHonoursBackAfter1001ms", 0, false, 1001, true},
    {"PassiveListIgnoresBackAfter1000ms", 1, false, 1000, false},
    {"PassiveListHonoursBackAfter1001ms", 1, false, 1001, true},
    {"CardTiersIgnoresBackAfter1000ms", 1, true, 1000, false},
    {"CardTiersHonoursBackAfter1001ms", 1, true, 1001, true},
};

class MenuBackPauseTest : public MenuListTest, public ::testing::WithParamInterface<BackPauseCase> {};

TEST_P(MenuBackPauseTest, BackIsHonouredOnlyMoreThan1000msAfterTheLastHonouredBack) {
    const BackPauseCase& c = GetParam();
    // Card 1 (Dead Eye list, column 0) and card 16 (Recovery tab, column 1) are owned.
    writeCollection({{kMomentToRecuperate, 1}, {kKickInTheButt, 1}}, {0, 0, 0, 0});
    openListOfSlot(c.slot);
    const std::string list = pagesIn(host.frame() - 1).back();
    const std::string page = c.onCardTiers ? "CARD TIERS" : list;
    const std::string leadsTo = c.onCardTiers ? list : "ABILITY LOADOUT";
    if (c.onCardTiers) step({MenuPrompt::OpenTiers});

    // The game time stands still within a frame and moves only as set here.
    frameStepMs = 0;
    const int32_t honouredAt = gameTime;
    step({MenuPrompt::Back});
    ASSERT_EQ(pagesIn(step()).back(), leadsTo) << "the first Back is honoured";
    // Back on the page again.
    step({c.onCardTiers ? MenuPrompt::OpenTiers : MenuPrompt::SelectSlot});
    ASSERT_EQ(pagesIn(step()).back(), page);

    gameTime = honouredAt + c.afterMs;
    step({MenuPrompt::Back});
    EXPECT_EQ(pagesIn(step()).back(), c.honoured ? leadsTo : page);
}

INSTANTIATE_TEST_SUITE_P(Pages, MenuBackPauseTest, ::testing::ValuesIn(kBackPauseCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
