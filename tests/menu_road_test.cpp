// The typical road through the ability menu, from a fresh start to the saved
// file: open at the vendor, buy a card, equip it, upgrade it twice, go back
// through every level and close; the autosave then holds the new tier and
// loadout in "Cards.dat".
#include <string>
#include <vector>

#include "menu_fixture.h"

namespace {

using MenuRoadTest = MenuTest;

constexpr int kKickInTheButt = 16;  // Recovery, row 0 column 1 of its tab

TEST_F(MenuRoadTest, BuyEquipUpgradeBackOutAndCloseReachCardsDat) {
    start();

    // The vendor opens the menu on the loadout page in the same frame.
    int frame = openMenu();
    EXPECT_EQ(pagesIn(frame), Pages{"ABILITY LOADOUT"});

    // Move to passive slot 1; Select opens its list in the same frame, on the
    // Recovery tab for an empty slot, with the slot's column highlighted.
    press("INPUT_FRONTEND_RIGHT");
    step();
    frame = step({MenuPrompt::SelectSlot});
    EXPECT_EQ(pagesIn(frame), (Pages{"ABILITY LOADOUT", "RECOVERY ABILITIES"}));
    EXPECT_TRUE(drewText(frame, "Kick In The Butt"));

    // Exactly $50 is not enough: Buy is shown disabled and nothing is bought.
    money = 5000;
    frame = step({MenuPrompt::Buy});
    EXPECT_TRUE(shownIn(frame, MenuPrompt::Buy));
    EXPECT_FALSE(enabledIn(frame, MenuPrompt::Buy));
    EXPECT_EQ(money, 5000);

    // One cent more buys it: the price is taken, the purchase sound plays
    // once, and the rest of the frame already shows the card at tier I.
    money = 5001;
    frame = step({MenuPrompt::Buy});
    EXPECT_EQ(money, 1);
    EXPECT_EQ(soundsIn(frame), std::vector<std::string>{"PURCHASE"});
    EXPECT_TRUE(drewText(frame, "Kick In The Butt I"));

    // Owned now: Select equips it into slot 1.
    frame = step({MenuPrompt::SelectCard});
    EXPECT_TRUE(enabledIn(frame, MenuPrompt::SelectCard));

    // CARD TIERS opens from the next frame on, on Tier I.
    frame = step({MenuPrompt::OpenTiers});
    EXPECT_EQ(pagesIn(frame), Pages{"RECOVERY ABILITIES"});
    frame = step();
    EXPECT_EQ(pagesIn(frame), Pages{"CARD TIERS"});
    EXPECT_TRUE(drewText(frame, "Kick In The Butt I"));

    // Tier II costs more than $350: 35000 cents is not enough, 35001 is.
    press("INPUT_FRONTEND_RIGHT");
    money = 35000;
    frame = step({MenuPrompt::Upgrade});
    EXPECT_TRUE(drewText(frame, "$350"));
    EXPECT_FALSE(enabledIn(frame, MenuPrompt::Upgrade));
    EXPECT_EQ(money, 35000);
    money = 35001;
    frame = step({MenuPrompt::Upgrade});
    EXPECT_EQ(moneyTakenIn(frame), 35000);

    // Tier III for more than $500.
    press("INPUT_FRONTEND_RIGHT");
    money = 50001;
    frame = step({MenuPrompt::Upgrade});
    EXPECT_TRUE(drewText(frame, "$500"));
    EXPECT_EQ(moneyTakenIn(frame), 50000);
    EXPECT_EQ(money, 1);

    // Back on CARD TIERS lands on the list in the same frame; the list does
    // not honour that Back a second time.
    frame = step({MenuPrompt::Back});
    EXPECT_EQ(pagesIn(frame), (Pages{"CARD TIERS", "RECOVERY ABILITIES"}));
    frame = step();
    EXPECT_EQ(pagesIn(frame), Pages{"RECOVERY ABILITIES"});

    // Back on the list within 1000 ms is ignored; after the pause it leads
    // to the loadout page from the next frame on.
    frame = step({MenuPrompt::Back});
    EXPECT_EQ(pagesIn(frame), Pages{"RECOVERY ABILITIES"});
    EXPECT_EQ(pagesIn(step()), Pages{"RECOVERY ABILITIES"});
    waitOutBackPause();
    frame = step({MenuPrompt::Back});
    EXPECT_EQ(pagesIn(frame), Pages{"RECOVERY ABILITIES"});
    frame = step();
    EXPECT_EQ(pagesIn(frame), Pages{"ABILITY LOADOUT"});
    // The loadout shows the equipped card under the frame, back on slot 1.
    EXPECT_TRUE(drewText(frame, "Kick In The Butt III"));

    // Back on the loadout page has no pause: it closes at once and gives
    // back the session handle, ending the player's scenario.
    frame = step({MenuPrompt::Back});
    ASSERT_EQ(host.count(h::releaseMenuSessionHandle, frame), 1);
    EXPECT_EQ(host.callsTo(h::releaseMenuSessionHandle, frame)[0]->i(0), sessionHandle());
    EXPECT_EQ(host.count(h::clearPedTasks, frame), 1);
    EXPECT_TRUE(pagesIn(step()).empty());

    // Within a second of game time the autosave holds the new tier and loadout.
    idle(31);
    const std::vector<int> saved = savedNumbers();
    ASSERT_EQ(saved.size(), 44u);
    for (int id = 0; id < 40; ++id) EXPECT_EQ(saved[id], id == kKickInTheButt ? 3 : 0) << "tier of " << id;
    EXPECT_EQ(saved[40], 0);
    EXPECT_EQ(saved[41], kKickInTheButt);
    EXPECT_EQ(saved[42], 0);
    EXPECT_EQ(saved[43], 0);
    // The plug-in's own saves are never taken for a change from outside.
    for (const char* name : kCardsDatKeptAsideNames) EXPECT_FALSE(exists(name)) << name;
}

}  // namespace
