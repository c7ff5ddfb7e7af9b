// The menu page as a player sees it in a frame, for the browser page's
// mouse, touch and screen-reader players: what can be clicked (the loadout's
// slots, a list's cards, the tiers of CARD TIERS, the passive list's tabs),
// which of it is selected, the prompts offered, and one line that says it
// all. Read from what the plug-in drew in the frame (the world's draws and
// prompts), placed by the menu's own geometry (ui/menu_geometry.h), so the
// page copies no number of it.
//
//   sim::MenuView view = sim::menuView(world);
//   const char* control = sim::pressToward(view, sim::MenuTarget::Kind::Card, 2, 1);  // or nullptr: there
//
// A click moves the selection by the controls a player would press, one a
// frame (pressToward, asked again after every frame), never by setting it.
#pragma once

#include <string>
#include <vector>

#include "ui/menu_geometry.h"

namespace sim {

struct World;

enum class MenuPageKind { None, Loadout, List, CardTiers };

struct MenuTarget {
    enum class Kind { Slot, Card, Tier, Tab } kind = Kind::Slot;
    int column = 0, row = 0;  // a tab: its place among the tabs
    Box box = {};             // screen fractions
    bool selected = false;
};

// One prompt as the prompt bar shows it (or, for the tabs, enables without showing).
struct MenuPrompt {
    const char* control = "";  // kControlKeys' name
    std::string label;         // UTF-8
    bool enabled = false;
    bool shown = false;        // in the prompt bar
};

struct MenuView {
    MenuPageKind kind = MenuPageKind::None;
    std::string page;                  // the title, "" with no menu
    std::vector<MenuTarget> targets;   // in the order the page lays them out
    std::vector<MenuPrompt> prompts;   // in the prompt bar's order, left to right
    std::string hint;                  // CARD TIERS away from the tier offered: where it is ("" none)
    std::string said;                  // the page, the selection, its tier and price, the hint, the prompts
    bool operator==(const MenuView& o) const;
    bool operator!=(const MenuView& o) const { return !(*this == o); }
};

MenuView menuView(const World& world);

// The control that moves the selection one step nearer to the target of
// `kind` at (column, row) in this view: a column first, then a row (a
// passive list's second row is short), a tab by Next or Previous; nullptr
// once it is selected or when the view has no such target.
const char* pressToward(const MenuView& view, MenuTarget::Kind kind, int column, int row);

// The kinds' names, by MenuTarget::Kind, as the JSON writes them.
constexpr const char* kMenuTargetKindNames[] = {"slot", "card", "tier", "tab"};

// The control that does on a selected target what Select does.
constexpr const char* kSelectControl = "INPUT_FRONTEND_ACCEPT";

// The view as JSON: {page, kind, targets: [{kind, column, row, x, y, width,
// height, selected}], prompts: [{control, label, enabled, shown}], hint, said}.
std::string menuViewJson(const MenuView& view);

}  // namespace sim
