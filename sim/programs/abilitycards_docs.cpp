// abilitycards-docs: writes the docs' tables that copy a table of the code,
// or checks that they still match it.
//
//   abilitycards-docs --check <source folder>   # exit 1 naming each doc whose table differs
//   abilitycards-docs --write <source folder>   # writes the tables again (scripts/update-docs.sh)
//
// A made table stands in a Markdown file between two comments, each a line
// of its own, which the reader of the page does not see:
//
//   <!-- made by abilitycards-docs: prices -->
//   ...
//   <!-- end of prices -->
//
// Everything outside the markers is the doc's own text and stays as it is.
// Every table below stands in at least one of kDocs; a marker naming a table
// there is none of is an error.
//
// Index:
//   [SECTION] The tables
//   [SECTION] Finding and replacing the marked tables
//   [SECTION] Main
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cards/cards.h"
#include "menu/menu.h"
#include "native_record.h"
#include "page_controls.h"
#include "scenario.h"
#include "ui/tier_marks.h"

namespace {

// The docs that hold made tables, relative to the source folder.
constexpr const char* kDocs[] = {
    "README.md", "scenarios/README.md", "docs/players.md", "docs/browser.md", "docs/developing.md", "docs/figures.md",
};
constexpr const char* kRegenerate = "bash scripts/update-docs.sh";

std::vector<std::string> g_tableProblems;  // what a table could not be made of

// [SECTION] The tables

// A table cell's text: a '|' would end the cell, a line break the row.
std::string cell(const std::string& text) {
    std::string out;
    for (char ch : text) {
        if (ch == '|') out += "\\|";
        else if (ch == '\n') out += ' ';
        else out += ch;
    }
    return out;
}

std::string code(const std::string& text) { return "`" + cell(text) + "`"; }

// Every word of the scenario files, as the runner reads it.
std::string scenarioWordsTable() {
    std::string out = "| Line | What it does |\n|---|---|\n";
    for (const sim::ScenarioWord& word : sim::scenarioWords()) {
        if (!word.what)
            g_tableProblems.push_back(std::string("the scenario word \"") + word.word +
                                      "\" does not say what it does (its row in sim/world/scenario.cpp)");
        out += "| " + code(word.usage) + " | " + cell(word.what ? word.what : "") + " |\n";
    }
    return out;
}

// The prompt bar's controls, one line per use of the page's legend, then the
// weapon wheel.
std::string keysTable() {
    std::string out = "| Keyboard | Gamepad (standard mapping) | In the page | The game's control |\n|---|---|---|---|\n";
    for (size_t i = 0; i < std::size(sim::kControlUses); ++i) {
        const char* use = sim::kControlUses[i].use;
        bool seen = false;
        for (size_t j = 0; j < i; ++j) seen = seen || sim::sameText(sim::kControlUses[j].use, use);
        if (seen) continue;
        std::string keys, pads, controls;
        for (const sim::ControlUse& other : sim::kControlUses) {
            if (!sim::sameText(other.use, use)) continue;
            for (const sim::ControlKey& key : sim::kControlKeys) {
                if (!sim::sameText(key.control, other.control)) continue;
                keys += (keys.empty() ? "" : " ") + code(key.glyph);
                if (pads.find(key.padGlyph) == std::string::npos) pads += (pads.empty() ? "" : " ") + cell(key.padGlyph);
                controls += (controls.empty() ? "" : " ") + code(key.control);
            }
        }
        out += "| " + keys + " | " + pads + " | " + cell(use) + " | " + controls + " |\n";
    }
    const sim::ControlKey& wheel = sim::kWheelControl;
    out += "| " + code(wheel.glyph) + " (held) | " + cell(wheel.padGlyph) + " (held) | " + cell(sim::kWheelUse) +
           " | " + code(wheel.control) + " |\n";
    return out;
}

// The world's events: their keys, their buttons and their names for
// window.abilityCards.event().
std::string eventsTable() {
    std::string out = "| Key | Button | `event(name)` |\n|---|---|---|\n";
    for (const sim::WorldEvent& event : sim::kWorldEvents) {
        std::string key = event.domKey;
        for (char& ch : key) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        out += "| " + code(key) + " | " + cell(event.label) + " | " + code(event.name) + " |\n";
    }
    return out;
}

// A price as the menu shows it: "$" and whole dollars.
std::string price(int32_t cents) { return "$" + std::to_string(cents / 100); }

std::string pricesTable() {
    struct Row {
        CardTier tier;
        int32_t cents;
        const char* what;
    };
    const Row rows[] = {
        {1, kCardPrice, "a card, at tier "},
        {2, kTierTwoPrice, "an upgrade to tier "},
        {3, kTierThreePrice, "an upgrade to tier "},
    };
    std::string out = "| Madam Nazar sells | for |\n|---|---:|\n";
    for (const Row& row : rows) out += "| " + std::string(row.what) + tierNumeralText(row.tier) + " | " + price(row.cents) + " |\n";
    return out;
}

// Every card, by kind, with what it does at each tier (the menu's own texts).
std::string cardsTable() {
    struct Kind {
        CardCategory category;
        const char* name;
    };
    const Kind kinds[] = {
        {CardCategory::DeadEye, "Dead Eye"},
        {CardCategory::Combat, "Combat"},
        {CardCategory::Recovery, "Recovery"},
        {CardCategory::Defense, "Defense"},
    };
    std::string out = "| Card | Kind |";
    for (CardTier tier = 1; tier <= kMaxTier; ++tier) out += std::string(" Tier ") + tierNumeralText(tier) + " |";
    out += "\n|---|---|";
    for (CardTier tier = 1; tier <= kMaxTier; ++tier) out += "---|";
    out += "\n";
    for (const Kind& kind : kinds)
        for (const AbilityCard& card : kCardCatalogue) {
            if (card.category != kind.category) continue;
            out += "| " + cell(card.name) + " | " + kind.name + " |";
            for (CardTier tier = 1; tier <= kMaxTier; ++tier) out += " " + cell(longTextForTier(card, tier)) + " |";
            out += "\n";
        }
    return out;
}

// The game builds the plug-in runs on, from the record: the newest native it
// calls names the oldest build; older builds lack that native, and the
// script hook closes the game on its first call.
std::string gameBuildsTable() {
    const sim::NativeRecord* newest = nullptr;
    for (const sim::NativeRecord& row : sim::kNativeRecord)
        if (!newest || sim::firstGameBuildOf(row) > sim::firstGameBuildOf(*newest)) newest = &row;
    char hash[24];
    std::snprintf(hash, sizeof hash, "0x%016llX", static_cast<unsigned long long>(newest->hash));
    const std::string oldest = std::to_string(sim::firstGameBuildOf(*newest));
    return "| Game build | Ability Cards |\n|---|---|\n| " + std::string(sim::kPlayedGameBuild) +
           " (the latest) back to " + oldest +
           " | works: every game function it calls is in the game (checked against the game's public record of " +
           sim::kPlayedGameBuild + ") |\n| older than " + oldest +
           " | does not work: the first time it draws its menu or the weapon-wheel overlay, the script hook "
           "closes the game with `FATAL: Can't find native " + hash + "` |\n";
}

struct MadeTable {
    const char* name;
    std::string (*make)();
};

constexpr MadeTable kTables[] = {
    {"scenario-words", scenarioWordsTable},
    {"keys", keysTable},
    {"events", eventsTable},
    {"prices", pricesTable},
    {"cards", cardsTable},
    {"game-builds", gameBuildsTable},
};

// [SECTION] Finding and replacing the marked tables

constexpr const char* kBeginMark = "<!-- made by abilitycards-docs: ";
constexpr const char* kEndMark = "<!-- end of ";
constexpr const char* kMarkClose = " -->";

const MadeTable* findTable(const std::string& name) {
    for (const MadeTable& table : kTables)
        if (name == table.name) return &table;
    return nullptr;
}

struct DocResult {
    std::string text;                 // the doc with every marked table made anew
    std::vector<std::string> differ;  // tables that differed
    std::vector<std::string> found;   // tables found
    std::vector<std::string> errors;
};

DocResult remake(const std::string& doc, const std::string& text) {
    DocResult result;
    size_t pos = 0;
    while (true) {
        size_t begin = text.find(kBeginMark, pos);
        if (begin == std::string::npos) break;
        if (begin > 0 && text[begin - 1] != '\n') {  // a marker is a line of its own; this one is quoted
            result.text += text.substr(pos, begin + 1 - pos);
            pos = begin + 1;
            continue;
        }
        size_t nameStart = begin + std::strlen(kBeginMark);
        size_t nameEnd = text.find(kMarkClose, nameStart);
        if (nameEnd == std::string::npos) {
            result.errors.push_back(doc + ": a marker that does not close");
            break;
        }
        std::string name = text.substr(nameStart, nameEnd - nameStart);
        size_t bodyStart = text.find('\n', nameEnd);
        std::string endMark = kEndMark + name + kMarkClose;
        size_t end = bodyStart == std::string::npos ? std::string::npos : text.find(endMark, bodyStart);
        const MadeTable* table = findTable(name);
        if (!table || end == std::string::npos) {
            result.errors.push_back(doc + ": " + (table ? "no \"" + endMark + "\" after the table \"" + name + "\""
                                                        : "no table is called \"" + name + "\""));
            break;
        }
        std::string made = table->make();
        if (text.compare(bodyStart + 1, end - bodyStart - 1, made) != 0) result.differ.push_back(name);
        result.found.push_back(name);
        result.text += text.substr(pos, bodyStart + 1 - pos) + made;
        pos = end;
    }
    result.text += text.substr(pos);
    return result;
}

bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
    return true;
}

// [SECTION] Main

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "--check") != 0 && std::strcmp(argv[1], "--write") != 0)) {
        std::cerr << "usage: abilitycards-docs --check|--write <source folder>\n";
        return 2;
    }
    const bool write = std::strcmp(argv[1], "--write") == 0;
    const std::string root = argv[2];
    std::vector<std::string> found, problems, written;
    for (const char* doc : kDocs) {
        std::string text;
        if (!readFile(root + "/" + doc, text)) {
            problems.push_back(std::string(doc) + ": cannot be read");
            continue;
        }
        DocResult result = remake(doc, text);
        found.insert(found.end(), result.found.begin(), result.found.end());
        problems.insert(problems.end(), result.errors.begin(), result.errors.end());
        if (result.differ.empty()) continue;
        std::string tables;
        for (const std::string& name : result.differ) tables += (tables.empty() ? "" : ", ") + name;
        if (!write) {
            problems.push_back(std::string(doc) + ": its table (" + tables + ") no longer matches the code; run " +
                               kRegenerate + " and commit " + doc);
            continue;
        }
        std::ofstream out(root + "/" + doc, std::ios::binary | std::ios::trunc);
        out << result.text;
        if (!out.flush()) problems.push_back(std::string(doc) + ": cannot be written");
        else written.push_back(std::string(doc) + " (" + tables + ")");
    }
    problems.insert(problems.end(), g_tableProblems.begin(), g_tableProblems.end());
    for (const MadeTable& table : kTables) {
        bool placed = false;
        for (const std::string& name : found) placed = placed || name == table.name;
        if (!placed) problems.push_back(std::string("the table \"") + table.name + "\" stands in none of the docs");
    }
    for (const std::string& doc : written) std::cout << "wrote " << doc << "\n";
    for (const std::string& problem : problems) std::cerr << problem << "\n";
    if (problems.empty() && !write) std::cout << "the docs' tables match the code\n";
    return problems.empty() ? 0 : 1;
}
