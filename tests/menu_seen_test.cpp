// What the player sees on the menu and the wheel in a few places no other
// test looks: a second-row card's tier frame on a passive list, the wrap of
// the first row, the pause menu kept shut on CARD TIERS, card 1's numeral on
// the loadout, and the overlay needing both the wheel's control and its
// screen.
#include <string>
#include <vector>

#include "menu_fixture.h"

namespace {

class MenuSeenTest : public MenuTest {
protected:
    bool playerMenuDisabledIn(int frame) const {
        for (const sim::Call* call : host.callsTo(h::disableControl, frame))
            if (call->u(1) == sim::joaat("INPUT_PLAYER_MENU")) return true;
        return false;
    }
    bool overlayDrawn(int frame) const { return !spritesIn(frame, "help_text_bg").empty(); }
};

TEST_F(MenuSeenTest, ASecondRowCardsTierFrameIsDrawnOnThatCard) {
    // Recovery, row 1: Eye for an Eye (column 0) and Cold Blooded (column 3).
    writeCollection({{kEyeForAnEye, 2}, {kColdBlooded, 1}}, {0, 0, 0, 0});
    const int frame = openListOfSlot(1);
    ASSERT_EQ(pagesIn(frame).back(), "RECOVERY ABILITIES");
    const std::vector<const sim::Call*> frames = spritesIn(frame, "ability_card_no_color");
    ASSERT_EQ(frames.size(), 2u);  // the highlighted card (Iron Lung) is not owned: no panel frame
    for (int i = 0; i < 2; ++i) {
        const int column = i == 0 ? 0 : 3;
        EXPECT_FLOAT_EQ(frames[i]->f(2), 0.421f + listColumnDx(column) + 0.047f / 2) << i;
        EXPECT_FLOAT_EQ(frames[i]->f(3), 0.147f + listRowDy(1) + 0.125f / 2) << i;
    }
    // Recovery's tints, tier II then tier I.
    EXPECT_EQ(frames[0]->i(7), 113);
    EXPECT_EQ(frames[1]->i(7), 189);
}

TEST_F(MenuSeenTest, RightFromTheLastColumnOfAPassiveListsFirstRowWrapsToTheFirst) {
    openListOfSlot(1);  // on column 1, the slot's
    for (int i = 0; i < 4; ++i) pressed("INPUT_FRONTEND_RIGHT");
    int frame = step();
    ASSERT_FLOAT_EQ(spritesIn(frame, "crafting_highlight_l").back()->f(2), listFrameX(5));
    frame = pressed("INPUT_FRONTEND_RIGHT");
    EXPECT_FLOAT_EQ(spritesIn(frame, "crafting_highlight_l").back()->f(2), listFrameX(0));
    EXPECT_FLOAT_EQ(spritesIn(frame, "crafting_highlight_l").back()->f(3), listFrameY(0));
    frame = step();
    EXPECT_TRUE(drewText(frame, "Iron Lung"));
}

TEST_F(MenuSeenTest, CardTiersKeepsThePauseMenuShutEveryFrameItShows) {
    writeCollection({{kFocusFire, 1}}, {0, 0, 0, 0});
    openListOfSlot(0);
    pressed("INPUT_FRONTEND_RIGHT");  // Focus Fire
    step();
    step({MenuPrompt::OpenTiers});
    for (int i = 0; i < 3; ++i) {
        const int frame = i == 1 ? pressed("INPUT_FRONTEND_RIGHT") : step();
        ASSERT_EQ(pagesIn(frame), Pages{"CARD TIERS"});
        EXPECT_TRUE(playerMenuDisabledIn(frame)) << "frame " << i;
    }
}

TEST_F(MenuSeenTest, TheLoadoutNamesCardOneWithItsTier) {
    writeCollection({{kMomentToRecuperate, 2}}, {kMomentToRecuperate, 0, 0, 0});
    start();
    const int frame = openMenu();
    EXPECT_TRUE(drewText(frame, "A Moment To Recuperate II"));
}

TEST_F(MenuSeenTest, TheOverlayNeedsTheWheelsControlAndItsScreenTogether) {
    start();
    press("INPUT_OPEN_WHEEL_MENU");  // the control alone
    EXPECT_FALSE(overlayDrawn(step()));
    world.wheelScreenWithoutControl = true;  // the screen alone
    EXPECT_FALSE(overlayDrawn(step()));
    world.wheelScreenWithoutControl = false;
    wheelOpen = true;  // both
    EXPECT_TRUE(overlayDrawn(step()));
}

}  // namespace
