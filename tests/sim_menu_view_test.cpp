// The menu as the browser page's mouse and screen-reader players meet it:
// the targets read from the frame's draws, the selection among them, the
// presses that move it to a target (a player's own controls, one a frame),
// and the line that says the page, the card, its tier, its price and the
// prompts.
#include <string>

#include "menu_fixture.h"
#include "menu_view.h"

namespace {

using Kind = sim::MenuTarget::Kind;

class MenuViewTest : public MenuTest {
protected:
    sim::MenuView view() const { return sim::menuView(world); }

    // Presses what pressToward says, a frame each, until the target is
    // selected; the presses made.
    int goTo(Kind kind, int column, int row = 0) {
        int presses = 0;
        for (const char* control; (control = sim::pressToward(view(), kind, column, row)) != nullptr; ++presses) {
            if (presses > 12) {
                ADD_FAILURE() << "the selection never reached " << column << "," << row;
                break;
            }
            press(control);
            step();
        }
        return presses;
    }

    // Select on the selected target, as a second click does.
    void select() {
        press(sim::kSelectControl);
        step();
        step();
    }

    const sim::MenuTarget* selected(Kind kind) const {
        static sim::MenuView kept;
        kept = view();
        for (const sim::MenuTarget& target : kept.targets)
            if (target.kind == kind && target.selected) return &target;
        return nullptr;
    }
};

TEST_F(MenuViewTest, TargetsFollowTheSelectionAndPressesReachThem) {
    start();
    EXPECT_EQ(view().kind, sim::MenuPageKind::None);
    openMenu();
    step();

    // The loadout: four slots, the first selected, each in its card column.
    sim::MenuView loadout = view();
    ASSERT_EQ(loadout.kind, sim::MenuPageKind::Loadout);
    ASSERT_EQ(loadout.targets.size(), 4u);
    EXPECT_TRUE(loadout.targets[0].selected);
    EXPECT_NEAR(loadout.targets[2].box.x, kCardColumns.card.x + loadoutColumnDx(2), 1e-6);

    // The third slot: two presses of right; Select opens the Recovery list.
    EXPECT_EQ(goTo(Kind::Slot, 2), 2);
    EXPECT_EQ(selected(Kind::Slot)->column, 2);
    select();
    sim::MenuView list = view();
    ASSERT_EQ(list.page, "RECOVERY ABILITIES");
    int tabs = 0, cells = 0;
    for (const sim::MenuTarget& target : list.targets) (target.kind == Kind::Tab ? tabs : cells) += 1;
    EXPECT_EQ(tabs, 3);
    EXPECT_EQ(cells, kLastRecoveryCard - kFirstRecoveryCard + 1) << "a cell for each card of the tab";
    EXPECT_EQ(selected(Kind::Tab)->column, 1) << "Recovery is the second tab";

    // The Defense tab by Next; a cell of the second row, across first, then down.
    EXPECT_EQ(goTo(Kind::Tab, 2), 1);
    EXPECT_EQ(view().page, "DEFENSE ABILITIES");
    EXPECT_EQ(goTo(Kind::Card, 1, 1), 2);
    EXPECT_EQ(selected(Kind::Card)->row, 1);
    // Back to row 0, column 5: up first (the second row is shorter).
    EXPECT_EQ(sim::pressToward(view(), Kind::Card, 5, 0), std::string("INPUT_FRONTEND_UP"));
    EXPECT_EQ(goTo(Kind::Card, 5, 0), 5);
    EXPECT_EQ(sim::pressToward(view(), Kind::Card, 5, 9), nullptr) << "no such cell";
}

TEST_F(MenuViewTest, TheLineSaysThePageTheCardItsTierPriceAndPrompts) {
    money = 200000;
    start();
    openMenu();
    step();
    EXPECT_EQ(view().said, "ABILITY LOADOUT. Dead Eye: Empty. Enter Select, F Remove, Esc Back.");

    select();  // the Dead Eye list, on its first card
    goTo(Kind::Card, 1);
    step();
    const std::string before = view().said;
    EXPECT_EQ(before.rfind("DEAD EYE ABILITIES. Focus Fire, not owned. Buy $50.", 0), 0u) << before;
    EXPECT_NE(before.find("Enter Buy"), std::string::npos) << before;

    select();  // bought
    const std::string after = view().said;
    EXPECT_EQ(after.rfind("DEAD EYE ABILITIES. Focus Fire, tier I. Upgrade $350.", 0), 0u) << after;
    EXPECT_NE(after.find("Space Upgrade"), std::string::npos) << after;

    // CARD TIERS: the tier under the frame, owned or not, and its offer.
    press("INPUT_JUMP");
    step();
    step();
    ASSERT_EQ(view().kind, sim::MenuPageKind::CardTiers);
    EXPECT_EQ(view().said.rfind("CARD TIERS. Tier I: Focus Fire, tier I, owned.", 0), 0u) << view().said;
    EXPECT_EQ(view().hint, "Tier II is offered for $350: press \xE2\x86\x92.") << "the offer is one column right";
    goTo(Kind::Tier, 1);
    step();
    EXPECT_EQ(view().said.rfind("CARD TIERS. Tier II: Focus Fire, tier II, not owned. Upgrade $350.", 0), 0u)
        << view().said;
    EXPECT_EQ(view().hint, "") << "the frame is on the tier offered";
}

// The strip mirrors the bar: the prompts shown, in the bar's order, enabled
// as shown; the tabs' prompts, enabled and not shown, after them.
TEST_F(MenuViewTest, PromptsAreTheBarsAndTheTabsHiddenOnes) {
    start();
    openMenu();
    step();
    goTo(Kind::Slot, 1);
    select();
    money = 5000;  // not more than a card's price: Buy shown, not enabled
    step();
    step();
    const sim::MenuView list = view();
    bool buyShownDisabled = false, nextHidden = false;
    for (const sim::MenuPrompt& prompt : list.prompts) {
        if (prompt.label == "Buy") buyShownDisabled = prompt.shown && !prompt.enabled;
        if (std::string(prompt.control) == "INPUT_GAME_MENU_TAB_RIGHT") nextHidden = prompt.enabled && !prompt.shown;
    }
    EXPECT_TRUE(buyShownDisabled) << sim::menuViewJson(list);
    EXPECT_TRUE(nextHidden) << sim::menuViewJson(list);
    EXPECT_NE(list.said.find("Enter Buy (not now)"), std::string::npos) << list.said;
}

}  // namespace
