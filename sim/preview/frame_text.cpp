// A frame as text (frame_text.h): one line per sprite and text drawn, then
// one line per prompt offered.
//
// Index:
//   [SECTION] Constants
//   [SECTION] Numbers and quotes
//   [SECTION] Lines
#include "frame_text.h"

#include <cstdio>
#include <cstring>

#include "controls.h"
#include "markup.h"
#include "world.h"

namespace sim {

namespace {

// [SECTION] Constants

constexpr int kDecimals = 5;  // of a position, size, scale or rotation

constexpr const char* kModeNames[] = {"none", "A", "B"};  // by PromptMode
static_assert(sizeof kModeNames / sizeof kModeNames[0] == static_cast<int>(PromptMode::B) + 1,
              "one name per completion mode");

// [SECTION] Numbers and quotes

// "0.5" for 0.5f, "0.1285" for 0.1285f, "1" for 1.0f, "-0.25" for -0.25f.
std::string number(float value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", kDecimals, static_cast<double>(value));
    size_t end = std::strlen(text);
    while (end > 0 && text[end - 1] == '0') --end;
    if (end > 0 && text[end - 1] == '.') --end;
    std::string result(text, end);
    return result == "-0" ? "0" : result;
}

std::string pair(float a, float b) { return number(a) + " " + number(b); }

std::string colour(const DrawItem& item) {
    return "colour " + std::to_string(item.red) + " " + std::to_string(item.green) + " " + std::to_string(item.blue) +
           "  alpha " + std::to_string(item.alpha);
}

// Double quotes around the text; a quote, a backslash and a line break escaped.
std::string quoted(const std::string& text) {
    std::string result = "\"";
    for (char ch : text) {
        if (ch == '"' || ch == '\\') result += '\\';
        if (ch == '\n') result += "\\n";
        else if (ch == '\r') result += "\\r";
        else result += ch;
    }
    return result + "\"";
}

// A prompt line names its control (from the prompt bar's table of controls)
// rather than the control's hash.
std::string controlName(uint32_t hash) {
    for (const ControlKey& key : kControlKeys)
        if (nameHash(key.control) == hash) return key.control;
    char text[24];
    std::snprintf(text, sizeof text, "control 0x%08X", hash);
    return text;
}

// [SECTION] Lines

std::string itemLine(const DrawItem& item) {
    if (item.kind == DrawItem::Kind::Sprite)
        return "sprite " + item.dictionary + "/" + item.texture + "  centre " + pair(item.x, item.y) + "  size " +
               pair(item.width, item.height) + "  rotation " + number(item.rotation) + "  " + colour(item);
    const TextPlacement placed = placeText(item.markup, item.x);
    return "text " + quoted(placed.faceMarkup) + "  at " + pair(placed.x, item.y) + "  scale " +
           pair(item.scaleX, item.scaleY) + "  " + colour(item) + "  " + (placed.centred ? "centred" : "left");
}

std::string promptLine(const WorldPrompt& prompt) {
    const int mode = static_cast<int>(prompt.mode);
    return "prompt " + quoted(prompt.label) + "  " + controlName(prompt.control) + "  mode " +
           (mode >= 0 && mode <= static_cast<int>(PromptMode::B) ? kModeNames[mode] : "?") + "  " +
           (prompt.enabled ? "enabled" : "disabled") + "  " + (prompt.visible ? "shown" : "hidden");
}

}  // namespace

std::string frameText(const World& world) {
    std::string text;
    for (const DrawItem& item : world.draws) text += itemLine(item) + "\n";
    // Handles grow with creation, so the map's order is the creation order.
    for (const auto& entry : world.prompts)
        if (entry.second.enabled || entry.second.visible) text += promptLine(entry.second) + "\n";
    return text;
}

}  // namespace sim
