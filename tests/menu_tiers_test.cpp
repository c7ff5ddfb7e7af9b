// The CARD TIERS page: the tier under the frame, the offer of the next tier
// only, upgrades that need more money than the price, and Back to the list
// the card came from.
#include <ostream>
#include <string>
#include <vector>

#include "menu_fixture.h"

namespace {

constexpr const char* kCardName = "A Moment To Recuperate";  // Dead Eye card 1
constexpr const char* kCardTexture = "ability_card_a_moment_to_recuperate";
const char* const kNumerals[] = {"I", "II", "III"};

class MenuTiersTest : public MenuTest {
protected:
    // Opens CARD TIERS for the Dead Eye card 1 owned at `tier`; returns the
    // first frame that draws the page.
    int openTiersOfCardOne(int tier) {
        writeCollection({{kMomentToRecuperate, tier}}, {0, 0, 0, 0});
        start();
        openMenu();
        step({MenuPrompt::SelectSlot});
        step({MenuPrompt::OpenTiers});
        return step();
    }

    // Presses Right in each of `times` frames; returns the last.
    int moveRight(int times) {
        int frame = -1;
        for (int i = 0; i < times; ++i) frame = pressed("INPUT_FRONTEND_RIGHT");
        return frame;
    }

    // The card's own picture drawn at `left` in the frame.
    bool drewCardAt(int frame, float left) const {
        for (const sim::Call* card : spritesIn(frame, kCardTexture))
            if (card->f(2) == left + 0.17f / 2) return true;
        return false;
    }
};

TEST_F(MenuTiersTest, EntryShowsTierIAndTheGlintOverTheNextTier) {
    const int frame = openTiersOfCardOne(1);
    EXPECT_EQ(pagesIn(frame), Pages{"CARD TIERS"});
    EXPECT_TRUE(drewText(frame, std::string(kCardName) + " I"));
    EXPECT_TRUE(drewText(frame,
                         "While Dead Eye is active you slowly regenerate health. Taking any damage will\n"
                         "cancel Dead Eye"));
    EXPECT_FLOAT_EQ(spritesIn(frame, "crafting_highlight_l").at(0)->f(2), 0.212f + 0.015f / 2);
    const std::vector<const sim::Call*> glint = spritesIn(frame, "ability_card_glint");
    ASSERT_EQ(glint.size(), 1u);
    EXPECT_FLOAT_EQ(glint[0]->f(2), 0.403f + 0.165f / 2);
    EXPECT_FALSE(shownIn(frame, MenuPrompt::Upgrade));
    EXPECT_TRUE(drewCardAt(frame, 0.22f));
    EXPECT_FALSE(drewCardAt(frame, 0.399f));
}

// The selection frame moves over the three tier columns only, wrapping:
// Right on Tier III comes back to Tier I, Left on Tier I goes to Tier III,
// each on its tier's name line; no press puts it on a column past them.
TEST_F(MenuTiersTest, TheFrameWrapsOverTheThreeTiersOnly) {
    auto frameAt = [&](int frame) { return spritesIn(frame, "crafting_highlight_l").at(0)->f(2); };
    int frame = openTiersOfCardOne(1);
    const float tierOne = frameAt(frame);
    const float tierTwo = frameAt(moveRight(1));
    frame = moveRight(1);
    const float tierThree = frameAt(frame);
    EXPECT_LT(tierOne, tierTwo);
    EXPECT_LT(tierTwo, tierThree);
    EXPECT_TRUE(drewText(frame, std::string(kCardName) + " III"));

    frame = moveRight(1);
    EXPECT_FLOAT_EQ(frameAt(frame), tierOne) << "Right on Tier III";
    EXPECT_TRUE(drewText(frame, std::string(kCardName) + " I"));
    frame = pressed("INPUT_FRONTEND_LEFT");
    EXPECT_FLOAT_EQ(frameAt(frame), tierThree) << "Left on Tier I";
    EXPECT_TRUE(drewText(frame, std::string(kCardName) + " III"));
}

struct OfferCase {
    int tier;
    int column;
    const char* price;  // null: no offer on this column
};

void PrintTo(const OfferCase& c, std::ostream* os) { *os << "tier " << c.tier << ", column " << c.column; }

const OfferCase kOfferCases[] = {
    {1, 0, nullptr}, {1, 1, "$350"},  {1, 2, nullptr},  // only the tier right above is sold
    {2, 1, nullptr}, {2, 2, "$500"},                    //
    {3, 1, nullptr}, {3, 2, nullptr},                   // nothing left to sell
};

class MenuTierOfferTest : public MenuTiersTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(MenuTierOfferTest, OnlyTheNextTierIsOffered) {
    const OfferCase& c = GetParam();
    int frame = openTiersOfCardOne(c.tier);
    if (c.column > 0) frame = moveRight(c.column);

    // The name line carries the numeral of the column, whatever the tier owned.
    EXPECT_TRUE(drewText(frame, std::string(kCardName) + " " + kNumerals[c.column]));
    EXPECT_EQ(shownIn(frame, MenuPrompt::Upgrade), c.price != nullptr);
    EXPECT_EQ(drewText(frame, "Upgrade"), c.price != nullptr);
    for (const char* price : {"$350", "$500"}) {
        const bool offered = c.price && std::string(price) == c.price;
        EXPECT_EQ(drewText(frame, price), offered) << price;
    }
}

INSTANTIATE_TEST_SUITE_P(TierAndColumn, MenuTierOfferTest, ::testing::ValuesIn(kOfferCases),
                         [](const auto& info) {
                             return "Tier" + std::to_string(info.param.tier) + "Column" +
                                    std::to_string(info.param.column);
                         });

struct UpgradeCase {
    int tier;  // owned before
    int column;
    int price;
    float newCardLeft;  // where the card image of the new tier stands
};

void PrintTo(const UpgradeCase& c, std::ostream* os) { *os << "tier " << c.tier << ", price " << c.price; }

const UpgradeCase kUpgradeCases[] = {
    {1, 1, 35000, 0.399f},
    {2, 2, 50000, 0.578f},
};

class MenuUpgradeTest : public MenuTiersTest, public ::testing::WithParamInterface<UpgradeCase> {};

TEST_P(MenuUpgradeTest, AnUpgradeNeedsMoreMoneyThanItsPrice) {
    const UpgradeCase& c = GetParam();
    openTiersOfCardOne(c.tier);
    moveRight(c.column);

    // Exactly the price: shown, disabled, nothing bought.
    money = c.price;
    int frame = step({MenuPrompt::Upgrade});
    EXPECT_TRUE(shownIn(frame, MenuPrompt::Upgrade));
    EXPECT_FALSE(enabledIn(frame, MenuPrompt::Upgrade));
    EXPECT_EQ(moneyTakenIn(frame), 0);
    EXPECT_FALSE(drewCardAt(frame, c.newCardLeft));

    // One cent more: the price is taken, the sound plays, and the same frame
    // already draws the card at its new tier with its numeral.
    money = c.price + 1;
    frame = step({MenuPrompt::Upgrade});
    EXPECT_TRUE(enabledIn(frame, MenuPrompt::Upgrade));
    EXPECT_EQ(moneyTakenIn(frame), c.price);
    EXPECT_EQ(soundsIn(frame), std::vector<std::string>{"PURCHASE"});
    EXPECT_TRUE(drewCardAt(frame, c.newCardLeft));
    // From the next frame this column offers nothing more.
    frame = step({MenuPrompt::Upgrade});
    EXPECT_FALSE(shownIn(frame, MenuPrompt::Upgrade));
    EXPECT_EQ(moneyTakenIn(frame), 0);

    idle(31);
    EXPECT_EQ(savedNumbers().at(kMomentToRecuperate), c.tier + 1);
}

INSTANTIATE_TEST_SUITE_P(Tiers, MenuUpgradeTest, ::testing::ValuesIn(kUpgradeCases),
                         [](const auto& info) { return "ToTier" + std::to_string(info.param.tier + 1); });

TEST_F(MenuTiersTest, MoneyIsNeverTakenWhileUpgradeIsDisabled) {
    // A game that reports completion of a disabled prompt all the same.
    completesDisabledPrompts = true;
    openTiersOfCardOne(1);
    moveRight(1);
    money = 35000;
    const int frame = step({MenuPrompt::Upgrade});
    EXPECT_EQ(moneyTakenIn(frame), 0);
    EXPECT_TRUE(soundsIn(frame).empty());
    idle(31);
    EXPECT_EQ(savedNumbers().at(kMomentToRecuperate), 1);
}

struct BackCase {
    const char* name;
    int card;
    int slot;    // the loadout slot whose list shows the card
    int slots[4];
    bool left;   // the card is reached by one Left on its list
    const char* page;
    int listColumn;
    const char* held;  // a navigation control pressed with Back, or null
};

void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }

const BackCase kBackCases[] = {
    {"LastDeadEyeCard", kSlipperyBastard, 0, {0, 0, 0, 0}, true, "DEAD EYE ABILITIES", 5, nullptr},
    {"PassiveCard", kHorseman, 1, {0, kHorseman, 0, 0}, false, "COMBAT ABILITIES", 1, nullptr},
    // The list entered by Back does not move with a control held with it.
    {"PassiveCardWithRightHeld", kHorseman, 1, {0, kHorseman, 0, 0}, false, "COMBAT ABILITIES", 1,
     "INPUT_FRONTEND_RIGHT"},
};

class MenuTiersBackTest : public MenuTiersTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(MenuTiersBackTest, BackReturnsInTheSameFrameToTheListOnItsColumn) {
    const BackCase& c = GetParam();
    writeCollection({{c.card, 1}}, c.slots);
    openListOfSlot(c.slot);
    if (c.left) pressed("INPUT_FRONTEND_LEFT");
    step({MenuPrompt::OpenTiers});
    EXPECT_EQ(pagesIn(step()), Pages{"CARD TIERS"});

    if (c.held) press(c.held);
    const int frame = step({MenuPrompt::Back});
    EXPECT_EQ(pagesIn(frame), (Pages{"CARD TIERS", c.page}));
    EXPECT_FLOAT_EQ(spritesIn(frame, "crafting_highlight_l").at(1)->f(2), listFrameX(c.listColumn));
}

INSTANTIATE_TEST_SUITE_P(Cards, MenuTiersBackTest, ::testing::ValuesIn(kBackCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTiersTest, BackWithin1000msOfAnHonouredBackIsIgnored) {
    openTiersOfCardOne(1);
    // Back to the list, Back to the loadout after the pause, then into the
    // list and CARD TIERS again at once.
    step({MenuPrompt::Back});
    waitOutBackPause();
    step({MenuPrompt::Back});
    step({MenuPrompt::SelectSlot});
    step({MenuPrompt::OpenTiers});

    int frame = step({MenuPrompt::Back});
    EXPECT_EQ(pagesIn(frame), Pages{"CARD TIERS"});
    EXPECT_EQ(pagesIn(step()), Pages{"CARD TIERS"});

    waitOutBackPause();
    frame = step({MenuPrompt::Back});
    EXPECT_EQ(pagesIn(frame), (Pages{"CARD TIERS", "DEAD EYE ABILITIES"}));
}

}  // namespace
