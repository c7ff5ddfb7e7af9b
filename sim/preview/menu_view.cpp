// The menu page as the player sees it (menu_view.h), read from the frame's
// draws: the page by its title, the selection by where the red frame was
// drawn, a list's cells where something was drawn in them, the tabs by the
// small icons in the title band; the card under the frame by the name its
// name line begins with, its tier from the collection, its price from the
// "$" text the page shows.
//
// Index:
//   [SECTION] Constants
//   [SECTION] Reading the draws
//   [SECTION] Targets
//   [SECTION] What the view says
//   [SECTION] The view, the next press, JSON
#include "menu_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string_view>

#include "cards/cards.h"
#include "controls.h"
#include "markup.h"
#include "menu/menu.h"
#include "scene.h"
#include "ui/tier_marks.h"
#include "world.h"

namespace sim {

namespace {

// [SECTION] Constants

constexpr float kSameLine = 0.002f;      // two texts this close in height stand on one line (screen fractions)
constexpr int kListRowsMost = 4;         // rows looked at on a list: more than any tab has
constexpr const char* kNoMenuSaid = "No menu open.";
constexpr const char* kNextTabControl = "INPUT_GAME_MENU_TAB_RIGHT";
constexpr const char* kPreviousTabControl = "INPUT_GAME_MENU_TAB_LEFT";
constexpr const char* kLeftControl = "INPUT_FRONTEND_LEFT";
constexpr const char* kRightControl = "INPUT_FRONTEND_RIGHT";
constexpr const char* kUpControl = "INPUT_FRONTEND_UP";
constexpr const char* kDownControl = "INPUT_FRONTEND_DOWN";

// [SECTION] Reading the draws

Box drawnBox(const DrawItem& item) {  // sprites are drawn by their centre
    return {item.x - item.width / 2, item.y - item.height / 2, item.width, item.height};
}

Box moved(const Box& box, float dx, float dy) { return {box.x + dx, box.y + dy, box.width, box.height}; }

bool holds(const Box& box, float x, float y) {
    return x > box.x && x < box.x + box.width && y > box.y && y < box.y + box.height;
}

// The box the four pieces of a selection frame enclose.
Box frameBox(const FramePiece (&pieces)[4]) {
    float left = 1, top = 1, right = 0, bottom = 0;
    for (const FramePiece& piece : pieces) {
        left = std::min(left, piece.x);
        top = std::min(top, piece.y);
        right = std::max(right, piece.x + piece.width);
        bottom = std::max(bottom, piece.y + piece.height);
    }
    return {left, top, right - left, bottom - top};
}

// Where the frame's first piece was drawn, against its place for column 0
// and row 0; false when no frame was drawn.
bool frameDrawn(const World& world, const FramePiece& first, float& dx, float& dy) {
    for (const DrawItem& item : world.draws) {
        if (item.kind != DrawItem::Kind::Sprite || item.texture != first.texture) continue;
        const Box box = drawnBox(item);
        dx = box.x - first.x;
        dy = box.y - first.y;
        return true;
    }
    return false;
}

int stepsOf(float distance, float step) { return static_cast<int>(std::lround(distance / step)); }

// The texts drawn on the line at `y`, left to right as the game lays them out.
std::vector<std::string> textsOnLine(const World& world, float y) {
    std::vector<std::pair<float, std::string>> found;
    for (const DrawItem& item : world.draws)
        if (item.kind == DrawItem::Kind::Text && std::fabs(item.y - y) < kSameLine)
            found.emplace_back(placeText(item.markup, item.x).x, latin1ToUtf8(stripMarkup(item.markup)));
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> texts;
    for (auto& text : found) texts.push_back(std::move(text.second));
    return texts;
}

// The card whose name a text drawn begins with (the page's name line; the
// longest name where one begins another), -1 for none.
int cardNamed(const World& world) {
    int found = -1;
    size_t foundLength = 0;
    for (const DrawItem& item : world.draws) {
        if (item.kind != DrawItem::Kind::Text) continue;
        const std::string text = stripMarkup(item.markup);
        for (int id = 0; id < kCardCount; ++id) {
            const char* name = kCardCatalogue[id].name;
            const size_t length = std::strlen(name);
            if (length > foundLength && text.compare(0, length, name) == 0 &&
                (text.size() == length || text[length] == ' ')) {
                found = id;
                foundLength = length;
            }
        }
    }
    return found;
}

// The price shown ("$350") and the text drawn just before it (its offer,
// "Upgrade"), "" when the page shows none.
std::string offerShown(const World& world) {
    for (size_t i = 0; i < world.draws.size(); ++i) {
        const DrawItem& item = world.draws[i];
        if (item.kind != DrawItem::Kind::Text) continue;
        const std::string text = latin1ToUtf8(stripMarkup(item.markup));
        if (text.empty() || text[0] != '$') continue;
        if (i > 0 && world.draws[i - 1].kind == DrawItem::Kind::Text)
            return latin1ToUtf8(stripMarkup(world.draws[i - 1].markup)) + " " + text;
        return text;
    }
    return "";
}

// [SECTION] Targets

void addCardColumns(MenuView& view, MenuTarget::Kind kind, int columns, float shift, float frameDx) {
    const float selected = frameDx - shift;
    for (int column = 0; column < columns; ++column) {
        MenuTarget target;
        target.kind = kind;
        target.column = column;
        target.box = moved(kCardColumns.card, shift + loadoutColumnDx(column), 0);
        target.selected = stepsOf(selected, kCardColumns.step) == column;
        view.targets.push_back(target);
    }
}

// The cells of a list's grid in which the page drew something (a card, its
// backdrop), row by row.
void addListCells(MenuView& view, const World& world, float frameDx, float frameDy) {
    const Box cell = frameBox(kListSelectionFrame);
    const int selectedColumn = stepsOf(frameDx, kListColumnStep), selectedRow = stepsOf(frameDy, kListRowStep);
    for (int row = 0; row < kListRowsMost; ++row)
        for (int column = 0; cell.x + listColumnDx(column) + cell.width <= 1.0f; ++column) {
            const Box box = moved(cell, listColumnDx(column), listRowDy(row));
            const bool drawnIn = std::any_of(world.draws.begin(), world.draws.end(), [&](const DrawItem& item) {
                return item.kind == DrawItem::Kind::Sprite && item.width < box.width && item.height < box.height &&
                       holds(box, item.x, item.y);
            });
            if (!drawnIn) continue;
            MenuTarget target;
            target.kind = MenuTarget::Kind::Card;
            target.column = column;
            target.row = row;
            target.box = box;
            target.selected = column == selectedColumn && row == selectedRow;
            view.targets.push_back(target);
        }
}

// The tab icons: small sprites wholly above the grid (in the title band),
// in the order drawn; the one drawn brightest is the tab shown.
void addTabs(MenuView& view, const World& world) {
    const float gridTop = frameBox(kListSelectionFrame).y;
    int brightest = -1, brightestAlpha = -1, count = 0;
    const size_t first = view.targets.size();
    for (const DrawItem& item : world.draws) {
        if (item.kind != DrawItem::Kind::Sprite) continue;
        const Box box = drawnBox(item);
        if (box.y + box.height > gridTop || box.width >= kListColumnStep / 2) continue;
        MenuTarget target;
        target.kind = MenuTarget::Kind::Tab;
        target.column = count;
        target.box = box;
        view.targets.push_back(target);
        if (item.alpha > brightestAlpha) brightest = count, brightestAlpha = item.alpha;
        ++count;
    }
    if (count > 1) view.targets[first + static_cast<size_t>(brightest)].selected = true;
    else view.targets.resize(first);  // one icon is no choice of tabs
}

// [SECTION] What the view says

const MenuTarget* selectedTarget(const MenuView& view, bool tab) {
    for (const MenuTarget& target : view.targets)
        if (target.selected && (target.kind == MenuTarget::Kind::Tab) == tab) return &target;
    return nullptr;
}

const char* glyphOf(const char* control) {
    for (const ControlKey& key : kControlKeys)
        if (std::string_view(key.control) == control) return key.glyph;
    return "";
}

std::string tierSaid(CardTier tier) {
    const char* numeral = tierNumeralText(tier);
    return numeral ? std::string("tier ") + numeral : std::string("not owned");
}

// The tier CARD TIERS offers (the one above the card's), the column it
// stands in and its price; false when it offers none.
bool tierOffered(int card, int& column, int32_t& price) {
    const CardTier owned = card > 0 ? tierOf(card) : 0;
    if (owned < 1 || owned >= kMaxTier) return false;
    column = owned;  // the column of tier owned + 1
    price = owned == 1 ? kTierTwoPrice : kTierThreePrice;
    return true;
}

// On CARD TIERS with the frame away from the tier offered: which way it is.
std::string tiersHint(const MenuView& view, const World& world) {
    const MenuTarget* selected = selectedTarget(view, false);
    int column = 0;
    int32_t price = 0;
    if (view.kind != MenuPageKind::CardTiers || !selected || !tierOffered(cardNamed(world), column, price) ||
        selected->column == column)
        return "";
    const char* numeral = tierNumeralText(column + 1);
    return std::string("Tier ") + (numeral ? numeral : "") + " is offered for $" + std::to_string(price / 100) +
           ": press " + glyphOf(column > selected->column ? kRightControl : kLeftControl) + ".";
}

// "ABILITY LOADOUT. Dead Eye: Focus Fire, tier I. Enter Select, F Remove, Esc Back."
std::string viewSaid(const MenuView& view, const World& world) {
    std::string said = view.page.empty() ? kNoMenuSaid : view.page + ".";
    const MenuTarget* selected = selectedTarget(view, false);
    const int card = cardNamed(world);
    if (selected && card >= 0) {
        said += ' ';
        // The label over the column (a slot's, a tier's), where the page draws them.
        if (view.kind == MenuPageKind::Loadout || view.kind == MenuPageKind::CardTiers) {
            const std::vector<std::string> labels = textsOnLine(world, kCardColumns.labelY);
            if (selected->column < static_cast<int>(labels.size()))
                said += labels[static_cast<size_t>(selected->column)] + ": ";
        }
        said += latin1ToUtf8(kCardCatalogue[card].name);
        if (card != kEmptyCard) {
            if (view.kind == MenuPageKind::CardTiers) {
                const CardTier shown = selected->column + 1;
                said += std::string(", ") + tierSaid(shown) + (tierOf(card) >= shown ? ", owned" : ", not owned");
            } else {
                said += ", " + tierSaid(tierOf(card));
            }
        }
        said += '.';
        const std::string offer = offerShown(world);
        if (!offer.empty()) said += " " + offer + ".";
    }
    if (const MenuTarget* tab = selectedTarget(view, true))
        said += " Tab " + std::to_string(tab->column + 1) + " of " +
                std::to_string(std::count_if(view.targets.begin(), view.targets.end(),
                                             [](const MenuTarget& t) { return t.kind == MenuTarget::Kind::Tab; })) +
                ".";
    if (!view.hint.empty()) said += " " + view.hint;
    std::string prompts;
    for (const MenuPrompt& prompt : view.prompts) {
        if (!prompt.shown) continue;
        prompts += (prompts.empty() ? " " : ", ") + std::string(glyphOf(prompt.control)) + " " + prompt.label +
                   (prompt.enabled ? "" : " (not now)");
    }
    if (!prompts.empty()) said += prompts + ".";
    return said;
}

bool sameBox(const Box& a, const Box& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

// [SECTION] The view, the next press, JSON

bool MenuView::operator==(const MenuView& o) const {
    const auto sameTarget = [](const MenuTarget& a, const MenuTarget& b) {
        return a.kind == b.kind && a.column == b.column && a.row == b.row && a.selected == b.selected &&
               sameBox(a.box, b.box);
    };
    const auto samePrompt = [](const MenuPrompt& a, const MenuPrompt& b) {
        return std::strcmp(a.control, b.control) == 0 && a.label == b.label && a.enabled == b.enabled &&
               a.shown == b.shown;
    };
    return kind == o.kind && page == o.page && hint == o.hint && said == o.said &&
           std::equal(targets.begin(), targets.end(), o.targets.begin(), o.targets.end(), sameTarget) &&
           std::equal(prompts.begin(), prompts.end(), o.prompts.begin(), o.prompts.end(), samePrompt);
}

MenuView menuView(const World& world) {
    MenuView view;
    view.page = pageShown(world);
    if (view.page == kLoadoutPageTitle) view.kind = MenuPageKind::Loadout;
    else if (view.page == kCardTiersPageTitle) view.kind = MenuPageKind::CardTiers;
    else if (!view.page.empty()) view.kind = MenuPageKind::List;

    float dx = 0, dy = 0;
    if (view.kind == MenuPageKind::List) {
        if (frameDrawn(world, kListSelectionFrame[0], dx, dy)) addListCells(view, world, dx, dy);
        addTabs(view, world);
    } else if (view.kind != MenuPageKind::None && frameDrawn(world, kCardColumns.selectionFrame[0], dx, dy)) {
        if (view.kind == MenuPageKind::Loadout) addCardColumns(view, MenuTarget::Kind::Slot, kLoadoutSlots, 0, dx);
        else addCardColumns(view, MenuTarget::Kind::Tier, kMaxTier, kCardTiersShift, dx);
    }

    // The prompts as the bar shows them, then those enabled without a place
    // in it (the tabs'); the bar lists the shown ones in the order made.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& entry : world.prompts) {
            const WorldPrompt& prompt = entry.second;
            if (pass == 0 ? !prompt.visible : prompt.visible || !prompt.enabled) continue;
            for (const ControlKey& key : kControlKeys)
                if (nameHash(key.control) == prompt.control)
                    view.prompts.push_back({key.control, latin1ToUtf8(prompt.label), prompt.enabled, prompt.visible});
        }
    view.hint = tiersHint(view, world);
    view.said = viewSaid(view, world);
    return view;
}

const char* pressToward(const MenuView& view, MenuTarget::Kind kind, int column, int row) {
    const auto target = std::find_if(view.targets.begin(), view.targets.end(), [&](const MenuTarget& t) {
        return t.kind == kind && t.column == column && t.row == row;
    });
    if (target == view.targets.end() || target->selected) return nullptr;
    const bool tab = kind == MenuTarget::Kind::Tab;
    const MenuTarget* selected = selectedTarget(view, tab);
    if (!selected) return nullptr;
    if (tab) return column > selected->column ? kNextTabControl : kPreviousTabControl;
    // Up first, then across, then down: a row below may be shorter than the one above.
    if (row < selected->row) return kUpControl;
    if (column != selected->column) return column < selected->column ? kLeftControl : kRightControl;
    return row > selected->row ? kDownControl : nullptr;
}

std::string menuViewJson(const MenuView& view) {
    static constexpr const char* kPageKindNames[] = {"", "loadout", "list", "tiers"};
    std::string out = "{\"page\":";
    appendJsonString(out, view.page);
    out += ",\"kind\":";
    appendJsonString(out, kPageKindNames[static_cast<int>(view.kind)]);
    out += ",\"targets\":[";
    for (const MenuTarget& target : view.targets) {
        if (out.back() != '[') out += ',';
        out += "{\"kind\":";
        appendJsonString(out, kMenuTargetKindNames[static_cast<int>(target.kind)]);
        const std::pair<const char*, double> numbers[] = {
            {"column", target.column}, {"row", target.row}, {"x", target.box.x}, {"y", target.box.y},
            {"width", target.box.width}, {"height", target.box.height}};
        for (const auto& number : numbers) {
            out += ",\"";
            out += number.first;
            out += "\":";
            appendJsonNumber(out, number.second);
        }
        out += target.selected ? ",\"selected\":true}" : ",\"selected\":false}";
    }
    out += "],\"prompts\":[";
    for (const MenuPrompt& prompt : view.prompts) {
        if (out.back() != '[') out += ',';
        out += "{\"control\":";
        appendJsonString(out, prompt.control);
        out += ",\"label\":";
        appendJsonString(out, prompt.label);
        out += prompt.enabled ? ",\"enabled\":true" : ",\"enabled\":false";
        out += prompt.shown ? ",\"shown\":true}" : ",\"shown\":false}";
    }
    out += "],\"hint\":";
    appendJsonString(out, view.hint);
    out += ",\"said\":";
    appendJsonString(out, view.said);
    out += '}';
    return out;
}

}  // namespace sim
