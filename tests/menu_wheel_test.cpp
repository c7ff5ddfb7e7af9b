// The loadout overlay on the weapon wheel: drawn only while the wheel is
// open, hidden for the rest of an opening once the wheel's next page is
// chosen, and showing each slot's card with its tier frame and numeral.
#include <ostream>
#include <string>
#include <vector>

#include "menu_fixture.h"

namespace {

class MenuWheelTest : public MenuTest {
protected:
    // The backdrop stands for the whole overlay: it is drawn even when all four slots are empty,
    // so its absence means nothing of the overlay was meant to show.
    bool overlayDrawn(int frame) const { return !spritesIn(frame, "help_text_bg").empty(); }
};

// Sizes are fractions of the screen. The expectations below start from a left or top edge and add
// half the size, because the draw call takes the sprite's centre: the card in slot 0 is expected
// at 0.74 + 0.0283 = 0.7683.
constexpr float kCardWidth = 0.0566667f, kCardHeight = 0.1566667f;
constexpr float kFrameWidth = 0.0509091f;

TEST_F(MenuWheelTest, NothingIsDrawnWhileTheWheelIsClosed) {
    start();
    const int frame = step();
    EXPECT_EQ(host.count(h::drawTexture, frame), 0);
    // A closed wheel must not even ask for textures, so the check covers the request as well as
    // the drawing.
    EXPECT_EQ(host.count(h::requestTextureDict, frame), 0);
    EXPECT_EQ(host.count(h::displayText, frame), 0);
}

TEST_F(MenuWheelTest, AnEmptyLoadoutShowsTheBackdropAndFourCardBacks) {
    start();
    wheelOpen = true;
    const int frame = step();

    const std::vector<const sim::Call*> backdrop = spritesIn(frame, "help_text_bg");
    ASSERT_EQ(backdrop.size(), 1u);
    EXPECT_EQ(backdrop[0]->s(0), "feeds");
    EXPECT_FLOAT_EQ(backdrop[0]->f(2), 0.86f);
    EXPECT_FLOAT_EQ(backdrop[0]->f(3), 0.108f);
    EXPECT_EQ(backdrop[0]->i(7), 0);
    EXPECT_EQ(backdrop[0]->i(10), 230);

    const std::vector<const sim::Call*> backs = spritesIn(frame, "ability_card_back");
    // ASSERT rather than EXPECT, since the loop indexes four entries and must not run on a shorter
    // list.
    ASSERT_EQ(backs.size(), 4u);
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_NEAR(backs[slot]->f(2), 0.74f + 0.06f * slot + kCardWidth / 2, 1e-6) << slot;
        EXPECT_NEAR(backs[slot]->f(3), 0.03f + kCardHeight / 2, 1e-6) << slot;
    }
    EXPECT_TRUE(spritesIn(frame, "ability_card_no_color").empty());
    EXPECT_TRUE(textsIn(frame).empty());
}

struct SlotCase {
    const char* name;
    int slot;
    int card;
    int tier;
    const char* texture;
    int red, green, blue;  // the frame's tint
    const char* numeral;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SlotCase; failures then show the case's name instead of its raw bytes.
void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.name; }

// Each name becomes part of a test name, so it must be unique and hold only letters and digits.
const SlotCase kSlotCases[] = {
    {"DeadEyeTierIII", 0, kPaintItBlack, 3, "ability_card_paint_it_black", 204, 80, 80, "III"},
    {"DeadEyeTierI", 0, kPaintItBlack, 1, "ability_card_paint_it_black", 222, 168, 166, "I"},
    {"RecoveryTierIInSlot2", 2, kKickInTheButt, 1, "ability_card_kick_in_the_butt", 189, 209, 158, "I"},
    {"DefenseTierIIInSlot3", 3, kUnblinkingEye, 2, "ability_card_the_unblinking_eye", 36, 137, 157, "II"},
};

class MenuWheelSlotTest : public MenuTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(MenuWheelSlotTest, ACardShowsItsFrameImageAndNumeralInItsColumn) {
    const SlotCase& c = GetParam();
    int slots[4] = {0, 0, 0, 0};
    slots[c.slot] = c.card;
    // The collection is written before the start so that the plug-in finds it when it loads.
    writeCollection({{c.card, c.tier}}, slots);
    start();
    wheelOpen = true;
    const int frame = step();

    // Columns are 0.06 apart. For slot 2 the offset is 0.12, which puts the frame's centre near
    // 0.8885 and the card's near 0.8883.
    const float dx = 0.06f * c.slot;
    const std::vector<const sim::Call*> frames = spritesIn(frame, "ability_card_no_color");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_NEAR(frames[0]->f(2), 0.743f + dx + kFrameWidth / 2, 1e-6);
    EXPECT_EQ(frames[0]->i(7), c.red);
    EXPECT_EQ(frames[0]->i(8), c.green);
    EXPECT_EQ(frames[0]->i(9), c.blue);
    EXPECT_EQ(frames[0]->i(10), 255);

    const std::vector<const sim::Call*> card = spritesIn(frame, c.texture);
    ASSERT_EQ(card.size(), 1u);
    EXPECT_NEAR(card[0]->f(2), 0.74f + dx + kCardWidth / 2, 1e-6);
    // The frame lies under the card.
    EXPECT_LT(frames[0], card[0]);

    const sim::Call* numeral = textCall(frame, c.numeral);
    ASSERT_NE(numeral, nullptr);
    EXPECT_NEAR(sim::placeText(numeral->s(0), numeral->f(1)).x, 0.7685f + dx, 1e-6);
    EXPECT_FLOAT_EQ(numeral->f(2), 0.1563f);
    // The filled slot shows its card in place of a back, leaving three of the four.
    EXPECT_EQ(spritesIn(frame, "ability_card_back").size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Slots, MenuWheelSlotTest, ::testing::ValuesIn(kSlotCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuWheelTest, TheWheelsNextPageHidesTheOverlayUntilTheWheelCloses) {
    start();
    wheelOpen = true;
    EXPECT_TRUE(overlayDrawn(step()));

    nextWheelPage = true;
    EXPECT_FALSE(overlayDrawn(step()));
    // The signal is gone in this frame, yet the overlay must stay hidden: the choice is
    // remembered, not read afresh.
    nextWheelPage = false;
    EXPECT_FALSE(overlayDrawn(step()));

    wheelOpen = false;
    // One frame has to run with the wheel closed, or the plug-in would never see it close and the
    // overlay would stay hidden.
    step();
    wheelOpen = true;
    EXPECT_TRUE(overlayDrawn(step()));

    // Reported while the wheel is closed, the next page is forgotten in that frame.
    wheelOpen = false;
    nextWheelPage = true;
    step();
    nextWheelPage = false;
    wheelOpen = true;
    EXPECT_TRUE(overlayDrawn(step()));
}

TEST_F(MenuWheelTest, TheOverlayIsDrawnOverTheOpenMenu) {
    start();
    wheelOpen = true;
    const int frame = openMenu();
    EXPECT_TRUE(overlayDrawn(frame));
    // The overlay comes before the page, which draws its background first.
    EXPECT_LT(spritesIn(frame, "help_text_bg")[0], spritesIn(frame, "credit_background")[0]);
}

}  // namespace
