// Tier marks through the substitute host: the tinted frames behind loadout
// slots and on the CARD TIERS page, and the numerals on loadout cards.
#include <gtest/gtest.h>

#include <vector>

#include "cards/cards.h"
#include "host.h"
#include "markup.h"
#include "natives_known.h"
#include "ui/tier_marks.h"

namespace {

namespace h = sim::hashes;

// A frame as drawn: left edge, top and tint, read back from the draw call.
struct Frame {
    float left, top;
    int32_t red, green, blue, alpha;
};

struct TierMarksTest : ::testing::Test {
    sim::Host host;
    AbilityCard catalogue[kCatalogueSize] = {};

    TierMarksTest() {
        // Texture dictionaries count as loaded from the start, so a frame that is absent comes
        // from the card, slot or tier under test and not from loading.
        host.answer(h::hasTextureDictLoaded, sim::Result::ofBool(true));
        // Categories by CardId run, as in the game's catalogue; 34..39 empty.
        for (CardId id = 0; id < kCatalogueSize; ++id) {
            // Ids that match no run below keep None. That covers id 0, which stands for an empty
            // slot, as well as the records after the last card.
            CardCategory category = CardCategory::None;
            if (id >= 1 && id <= 6) category = CardCategory::DeadEye;
            else if (id >= 7 && id <= 14) category = CardCategory::Combat;
            else if (id >= 15 && id <= 24) category = CardCategory::Recovery;
            else if (id >= 25 && id <= 33) category = CardCategory::Defense;
            catalogue[id] = AbilityCard{"", "", "", "", "", "", "", category, "ability_cards", "ability_card_back"};
        }
        resetCollection();
    }
    ~TierMarksTest() override { resetCollection(); }

    // Turns each recorded texture draw back into a Frame, in draw order, and checks on the way
    // that all share one texture and size. These checks are EXPECT because the fatal ASSERT macros
    // only compile in functions returning void.
    std::vector<Frame> frames() const {
        std::vector<Frame> drawn;
        for (const sim::Call* c : host.callsTo(h::drawTexture)) {
            EXPECT_EQ(c->s(0), "ability_cards");
            EXPECT_EQ(c->s(1), "ability_card_no_color");
            EXPECT_FLOAT_EQ(c->f(4), 0.163f);
            EXPECT_FLOAT_EQ(c->f(5), 0.463f);
            // The draw call takes the centre of the picture, so half the size comes off each
            // coordinate: a centre x of 0.5725 with width 0.163 gives a left edge of 0.491.
            drawn.push_back(Frame{c->f(2) - c->f(4) / 2, c->f(3) - c->f(5) / 2, c->i(7), c->i(8), c->i(9), c->i(10)});
        }
        return drawn;
    }
};

// A wrong number of frames ends this helper before the loop can index past the shorter list; the
// calling test still goes on to its next case. Alpha is compared with 255 itself, not with the
// expected frame's value.
void expectFrames(const std::vector<Frame>& actual, const std::vector<Frame>& expected, const char* what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t n = 0; n < expected.size(); ++n) {
        EXPECT_NEAR(actual[n].left, expected[n].left, 1e-5) << what << " frame " << n;
        EXPECT_NEAR(actual[n].top, expected[n].top, 1e-5) << what << " frame " << n;
        EXPECT_EQ(actual[n].red, expected[n].red) << what << " frame " << n;
        EXPECT_EQ(actual[n].green, expected[n].green) << what << " frame " << n;
        EXPECT_EQ(actual[n].blue, expected[n].blue) << what << " frame " << n;
        EXPECT_EQ(actual[n].alpha, 255) << what << " frame " << n;
    }
}

// Valid tiers run from 1 to 3. Tiers 0 and 4, and category values cast from outside the table,
// must give null and not a neighbouring entry.
TEST_F(TierMarksTest, TintTableByCategoryAndTierHasNoEntryOutsideIt) {
    const TierTint* tint = findTierTint(CardCategory::DeadEye, 1);
    ASSERT_NE(tint, nullptr);
    EXPECT_EQ(tint->red, 222);
    tint = findTierTint(CardCategory::Defense, 3);
    ASSERT_NE(tint, nullptr);
    EXPECT_EQ(tint->green, 101);
    EXPECT_EQ(findTierTint(CardCategory::None, 1), nullptr);
    EXPECT_EQ(findTierTint(static_cast<CardCategory>(5), 1), nullptr);
    EXPECT_EQ(findTierTint(static_cast<CardCategory>(-1), 1), nullptr);
    EXPECT_EQ(findTierTint(CardCategory::Combat, 0), nullptr);
    EXPECT_EQ(findTierTint(CardCategory::Combat, 4), nullptr);
    EXPECT_STREQ(tierNumeralText(1), "I");
    EXPECT_STREQ(tierNumeralText(3), "III");
    EXPECT_EQ(tierNumeralText(0), nullptr);
    EXPECT_EQ(tierNumeralText(4), nullptr);
}

TEST_F(TierMarksTest, SlotFrameOnlyForAnOwnedPassiveCard) {
    struct Case {
        const char* what;
        CardId card;
        CardTier tier;
        // The slot picks the card and the column picks the place on screen, 0.179 further right
        // per column. The cases with a bad slot keep a good column, so only the slot can suppress
        // the frame.
        int32_t slot, column;
        std::vector<Frame> frames;
    };
    const Case cases[] = {
        {"tier II Recovery in slot 2", kKickInTheButt, 2, 2, 2, {{0.491f, 0.204f, 113, 180, 125, 255}}},
        {"tier I Combat in slot 1", kGunslingersChoice, 1, 1, 1, {{0.312f, 0.204f, 245, 226, 183, 255}}},
        {"tier III Defense in slot 3", kNeverWithoutOne, 3, 3, 3, {{0.67f, 0.204f, 10, 101, 122, 255}}},
        {"empty slot", 0, 0, 1, 1, {}},
        {"not owned", kHorseman, 0, 1, 1, {}},
        {"Dead Eye card", kFocusFire, 3, 1, 1, {}},
        {"damaged tier", kSharpshooter, 7, 1, 1, {}},
        {"damaged card id", 99, 0, 2, 2, {}},
        {"slot outside the loadout", kKickInTheButt, 2, 4, 2, {}},
        {"negative slot", kKickInTheButt, 2, -1, 2, {}},
    };
    for (const Case& c : cases) {
        resetCollection();
        host.clearCalls();
        if (c.slot >= 0 && c.slot < kLoadoutSlots) g_loadout[c.slot] = c.card;
        else g_loadout[2] = c.card;  // the card is there, just not in the slot asked for
        // Card 99 has no tier entry; the guard keeps the test's own write inside the array while
        // the bad id still sits in the loadout.
        if (c.card >= 0 && c.card < kCatalogueSize) g_cardTier[c.card] = c.tier;
        drawSlotTierMarks(catalogue, c.slot, c.column);
        expectFrames(frames(), c.frames, c.what);
        // Frames and numerals come from separate functions, so this one must draw no text.
        EXPECT_EQ(host.count(h::displayText), 0) << c.what;
    }
}

// Unlike the frame, the numeral also appears for a Dead Eye card: card 3 at tier 3 in slot 0 shows
// III. Tiers 0 and 5 show nothing.
TEST_F(TierMarksTest, SlotNumeralIsTheTierInBlackOnTheCard) {
    struct Case {
        CardId card;
        CardTier tier;
        int32_t slot;
        const char* numeral;  // null: nothing drawn
        float x;
    };
    const Case cases[] = {
        {16, 2, 2, "II", 0.5735f}, {3, 3, 0, "III", 0.2155f}, {28, 1, 3, "I", 0.7525f},
        {0, 0, 1, nullptr, 0},     {10, 0, 1, nullptr, 0},    {10, 5, 1, nullptr, 0},
    };
    for (const Case& c : cases) {
        resetCollection();
        host.clearCalls();
        g_loadout[c.slot] = c.card;
        g_cardTier[c.card] = c.tier;
        drawSlotTierNumeral(c.slot, c.slot);
        if (!c.numeral) {
            // Stricter than counting texts: not even a colour or scale call may be made when there
            // is no numeral.
            EXPECT_TRUE(host.calls().empty()) << "card " << c.card;
            continue;
        }
        ASSERT_EQ(host.count(h::displayText), 1) << c.numeral;
        const sim::Call* colour = host.last(h::setTextColor);
        EXPECT_EQ(colour->i(0), 0);
        EXPECT_EQ(colour->i(1), 0);
        EXPECT_EQ(colour->i(2), 0);
        EXPECT_EQ(colour->i(3), 255);
        EXPECT_FLOAT_EQ(host.last(h::setTextScale)->f(0), 0.4f);
        const sim::Call* draw = host.last(h::displayText);
        // Centred text reaches the draw call at 2x - 1, so a middle of 0.5735 is passed as 0.147.
        // The placement is converted back before it is compared with the case.
        const sim::TextPlacement placed = sim::placeText(draw->s(0), draw->f(1));
        EXPECT_TRUE(placed.centred) << c.numeral;
        EXPECT_EQ(placed.faceMarkup, std::string("<FONT FACE='$title' COLOR='#%04X'>") + c.numeral + "</FONT>");
        EXPECT_NEAR(placed.x, c.x, 1e-5) << c.numeral;
        EXPECT_FLOAT_EQ(draw->f(2), 0.58f);
    }
    // A slot outside the loadout has no card and no numeral.
    host.clearCalls();
    // Card 0 gets a valid tier on purpose: if slot 7 were read as holding card 0, a II would be
    // drawn and the check below would fail.
    g_cardTier[0] = 2;
    drawSlotTierNumeral(7, 1);
    EXPECT_TRUE(host.calls().empty());
}

// The row depends on the card and its tier alone, so the loadout stays empty here. Columns start
// at 0.223 and step by 0.179, and tier II draws two frames, each in its own tier's tint. Record 36
// has tier 3 but category None, which shows that a tier without a category draws nothing.
TEST_F(TierMarksTest, CardTiersRowShowsEveryTierReachedInItsColumnsTint) {
    struct Case {
        const char* what;
        CardId card;
        CardTier tier;
        std::vector<Frame> frames;
    };
    const Case cases[] = {
        {"tier III Defense",
         30,
         3,
         {{0.223f, 0.204f, 143, 183, 193, 255},
          {0.402f, 0.204f, 36, 137, 157, 255},
          {0.581f, 0.204f, 10, 101, 122, 255}}},
        {"tier II Dead Eye", kSlowAndSteady, 2,
         {{0.223f, 0.204f, 222, 168, 166, 255}, {0.402f, 0.204f, 215, 131, 131, 255}}},
        {"tier I Recovery", kPeakCondition, 1, {{0.223f, 0.204f, 189, 209, 158, 255}}},
        {"tier 0 still shows tier I", kTheShortGame, 0, {{0.223f, 0.204f, 245, 226, 183, 255}}},
        {"empty card", 0, 0, {}},
        {"empty record after the cards", 36, 3, {}},
        {"card id outside the catalogue", -3, 0, {}},
    };
    for (const Case& c : cases) {
        resetCollection();
        host.clearCalls();
        // Id -3 has no tier entry to set, yet it is still passed to the drawing call below, which
        // must cope with it.
        if (c.card >= 0 && c.card < kCatalogueSize) g_cardTier[c.card] = c.tier;
        drawCardTierMarks(catalogue, c.card);
        expectFrames(frames(), c.frames, c.what);
    }
}

}  // namespace
