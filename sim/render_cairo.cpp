// The preview renderer, with cairo: the world's backdrop, then the frame's
// sprites and texts in the order the plug-in drew them, then the prompt bar.
// Each known texture has a placeholder shape (kTexturePlaceholders); a card
// picture is a card-shaped panel in its set's colour with the card's name; an
// unknown texture is a hatched magenta box with its name, so nothing drawn is
// silently lost. Every placeholder is multiplied by the sprite's tint and
// alpha, as the game multiplies a texture by them.
//
// Index:
//   [SECTION] Constants
//   [SECTION] Colours and shapes
//   [SECTION] Placeholders
//   [SECTION] Texts
//   [SECTION] Prompt bar
//   [SECTION] Frame
#include "render.h"

#include <cairo.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "cards/cards.h"
#include "world.h"

namespace sim {

namespace {

// [SECTION] Constants

constexpr double kPi = 3.14159265358979323846;
constexpr double kReferenceHeight = 1080.0;    // pixels; sizes below are given for this height
constexpr double kTextPixelsPerScale = 50.0;   // font size at text scale 1.0, pixels at the reference height
constexpr double kLineSpacing = 1.12;          // distance between lines, times the font's own line height
constexpr double kHighlightThickness = 5.0;    // the red selection frame's bars, pixels at the reference height
constexpr double kPromptBarBottom = 0.955;     // fraction of the height: baseline of the prompt bar
constexpr double kPromptBarRight = 0.975;      // fraction of the width: right end of the prompt bar
constexpr double kPromptTextSize = 24.0;       // pixels at the reference height
constexpr double kCardPictureMargin = 0.06;    // clear margin around a card picture, fraction of its width
constexpr const char* kTitleFontFamily = "DejaVu Serif";  // the title face: a bold serif
constexpr const char* kBodyFontFamily = "DejaVu Sans";    // the body face: a sans

struct Colour {
    double red, green, blue;  // 0..255
};

enum class Placeholder {
    Background,
    Line,
    HighlightLeft,
    HighlightRight,
    HighlightTop,
    HighlightBottom,
    CardBack,
    CardFrame,
    Glint,
    CornerBox,
    IconCombat,
    IconRecovery,
    IconDefense,
    Ink,
    Tick,
    Backdrop,
};

struct TexturePlaceholder {
    const char* dictionary;
    const char* texture;
    Placeholder shape;
};

constexpr TexturePlaceholder kTexturePlaceholders[] = {
    {"credits", "credit_background", Placeholder::Background},
    {"pausemenu_textures", "pause_scroller_line_left", Placeholder::Line},
    {"menu_textures", "crafting_highlight_l", Placeholder::HighlightLeft},
    {"menu_textures", "crafting_highlight_r", Placeholder::HighlightRight},
    {"menu_textures", "crafting_highlight_t", Placeholder::HighlightTop},
    {"menu_textures", "crafting_highlight_b", Placeholder::HighlightBottom},
    {"ability_cards", "ability_card_back", Placeholder::CardBack},
    {"ability_cards", "ability_card_no_color", Placeholder::CardFrame},
    {"ability_cards", "ability_card_glint", Placeholder::Glint},
    {"ability_cards", "corner_bg", Placeholder::CornerBox},
    {"ability_cards", "menu_icon_ability_combat", Placeholder::IconCombat},
    {"ability_cards", "menu_icon_ability_recovery", Placeholder::IconRecovery},
    {"ability_cards", "menu_icon_ability_defense", Placeholder::IconDefense},
    {"generic_textures", "inkroller_1a", Placeholder::Ink},
    {"generic_textures", "tick", Placeholder::Tick},
    {"feeds", "help_text_bg", Placeholder::Backdrop},
};

// The card picture dictionaries and the colour of their panels.
struct CardSet {
    const char* dictionary;
    Colour accent;
};

constexpr CardSet kCardSets[] = {
    {"ability_cards_set_a", {150, 42, 40}},   // Dead Eye
    {"ability_cards_set_c", {178, 126, 40}},  // Combat
    {"ability_cards_set_b", {60, 122, 64}},   // Recovery
    {"ability_cards_set_d", {38, 94, 124}},   // Defense
};

constexpr Colour kParchment = {230, 216, 182};
constexpr Colour kInk = {58, 38, 24};
constexpr Colour kCardBackFill = {74, 26, 24};
constexpr Colour kGold = {200, 164, 100};
constexpr Colour kMenuTop = {40, 34, 28};
constexpr Colour kMenuBottom = {12, 11, 10};
constexpr Colour kSky = {128, 150, 168};
constexpr Colour kHorizon = {196, 186, 160};
constexpr Colour kGround = {92, 84, 58};
constexpr Colour kSilhouette = {44, 38, 34};
constexpr double kHorizonAt = 0.6;             // fraction of the height
constexpr Colour kWhite = {255, 255, 255};
constexpr Colour kUnknown = {210, 0, 210};

// Glyphs of the controls in the prompt bar.
struct ControlGlyph {
    const char* control;
    const char* glyph;
};

constexpr ControlGlyph kControlGlyphs[] = {
    {"INPUT_FRONTEND_ACCEPT", "Enter"}, {"INPUT_FRONTEND_CANCEL", "Esc"}, {"INPUT_JUMP", "Space"},
    {"INPUT_SHOP_BUY", "F"},            {"INPUT_SHOP_SELL", "G"},         {"INPUT_GAME_MENU_TAB_RIGHT", "E"},
    {"INPUT_GAME_MENU_TAB_LEFT", "Q"},
};

// [SECTION] Colours and shapes

// Where a sprite lands, in pixels, and how it is tinted.
struct Paint {
    cairo_t* cr;
    double x, y, width, height;  // top-left corner and size
    double tint[3];              // 0..1 per channel
    double alpha;                // 0..1
    double unit;                 // pixels per pixel of the reference height
};

void setColour(const Paint& p, Colour colour, double opacity = 1.0) {
    cairo_set_source_rgba(p.cr, colour.red / 255.0 * p.tint[0], colour.green / 255.0 * p.tint[1],
                          colour.blue / 255.0 * p.tint[2], p.alpha * opacity);
}

void roundedRect(cairo_t* cr, double x, double y, double width, double height, double radius) {
    radius = std::fmin(radius, std::fmin(width, height) / 2.0);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - radius, y + radius, radius, -kPi / 2, 0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, kPi / 2);
    cairo_arc(cr, x + radius, y + height - radius, radius, kPi / 2, kPi);
    cairo_arc(cr, x + radius, y + radius, radius, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

double cardRadius(const Paint& p) { return std::fmin(p.width, p.height) * 0.07; }

// Texts reach cairo as UTF-8; the plug-in's texts are 8-bit, read as Latin-1.
std::string toUtf8(const std::string& text) {
    std::string utf8;
    for (unsigned char ch : text) {
        if (ch < 0x80) {
            utf8 += static_cast<char>(ch);
        } else {
            utf8 += static_cast<char>(0xC0 | (ch >> 6));
            utf8 += static_cast<char>(0x80 | (ch & 0x3F));
        }
    }
    return utf8;
}

void selectFace(cairo_t* cr, bool title) {
    cairo_select_font_face(cr, title ? kTitleFontFamily : kBodyFontFamily, CAIRO_FONT_SLANT_NORMAL,
                           title ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
}

double textWidth(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    return extents.x_advance;
}

// Breaks `text` into lines no wider than `width` at the current font.
std::vector<std::string> wrapWords(cairo_t* cr, const std::string& text, double width) {
    std::vector<std::string> lines;
    std::string line, word;
    auto flushWord = [&]() {
        if (word.empty()) return;
        std::string joined = line.empty() ? word : line + " " + word;
        if (!line.empty() && textWidth(cr, joined) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = joined;
        }
        word.clear();
    };
    for (char ch : text) {
        if (ch == ' ') flushWord();
        else word += ch;
    }
    flushWord();
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// [SECTION] Placeholders

void drawBackground(const Paint& p) {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, p.y, 0, p.y + p.height);
    auto stop = [&](double at, Colour c) {
        cairo_pattern_add_color_stop_rgba(gradient, at, c.red / 255.0 * p.tint[0], c.green / 255.0 * p.tint[1],
                                          c.blue / 255.0 * p.tint[2], p.alpha);
    };
    stop(0.0, kMenuTop);
    stop(1.0, kMenuBottom);
    cairo_rectangle(p.cr, p.x, p.y, p.width, p.height);
    cairo_set_source(p.cr, gradient);
    cairo_fill(p.cr);
    cairo_pattern_destroy(gradient);
}

// A thin rule across the middle of its box, fading in from the left.
void drawLine(const Paint& p) {
    double thickness = std::fmax(2.0, 2.0 * p.unit);
    cairo_pattern_t* fade = cairo_pattern_create_linear(p.x, 0, p.x + p.width, 0);
    double r = 0.85 * p.tint[0], g = 0.85 * p.tint[1], b = 0.85 * p.tint[2];
    cairo_pattern_add_color_stop_rgba(fade, 0.0, r, g, b, 0.0);
    cairo_pattern_add_color_stop_rgba(fade, 0.12, r, g, b, p.alpha);
    cairo_pattern_add_color_stop_rgba(fade, 1.0, r, g, b, p.alpha * 0.8);
    cairo_rectangle(p.cr, p.x, p.y + (p.height - thickness) / 2.0, p.width, thickness);
    cairo_set_source(p.cr, fade);
    cairo_fill(p.cr);
    cairo_pattern_destroy(fade);
}

// One side of the selection frame: a bar along the outer edge of its box.
void drawHighlight(const Paint& p, Placeholder side) {
    double bar = kHighlightThickness * p.unit;
    switch (side) {
        case Placeholder::HighlightLeft: cairo_rectangle(p.cr, p.x, p.y, bar, p.height); break;
        case Placeholder::HighlightRight: cairo_rectangle(p.cr, p.x + p.width - bar, p.y, bar, p.height); break;
        case Placeholder::HighlightTop: cairo_rectangle(p.cr, p.x, p.y, p.width, bar); break;
        default: cairo_rectangle(p.cr, p.x, p.y + p.height - bar, p.width, bar); break;
    }
    setColour(p, kWhite);
    cairo_fill(p.cr);
}

void drawCardBack(const Paint& p) {
    roundedRect(p.cr, p.x, p.y, p.width, p.height, cardRadius(p));
    setColour(p, kCardBackFill);
    cairo_fill(p.cr);
    double inset = std::fmin(p.width, p.height) * 0.07;
    roundedRect(p.cr, p.x + inset, p.y + inset, p.width - 2 * inset, p.height - 2 * inset, cardRadius(p) * 0.6);
    cairo_set_line_width(p.cr, std::fmax(1.0, p.width * 0.02));
    setColour(p, kGold, 0.8);
    cairo_stroke(p.cr);
    double cx = p.x + p.width / 2, cy = p.y + p.height / 2, half = p.width * 0.22;
    cairo_move_to(p.cr, cx, cy - half * 1.5);
    cairo_line_to(p.cr, cx + half, cy);
    cairo_line_to(p.cr, cx, cy + half * 1.5);
    cairo_line_to(p.cr, cx - half, cy);
    cairo_close_path(p.cr);
    cairo_stroke(p.cr);
}

void drawFilledRoundedBox(const Paint& p, double radius) {
    roundedRect(p.cr, p.x, p.y, p.width, p.height, radius);
    setColour(p, kWhite);
    cairo_fill(p.cr);
}

void drawGlint(const Paint& p) {
    cairo_save(p.cr);
    roundedRect(p.cr, p.x, p.y, p.width, p.height, cardRadius(p));
    cairo_clip(p.cr);
    cairo_pattern_t* sheen = cairo_pattern_create_linear(p.x, p.y, p.x + p.width, p.y + p.height);
    cairo_pattern_add_color_stop_rgba(sheen, 0.25, p.tint[0], p.tint[1], p.tint[2], 0.0);
    cairo_pattern_add_color_stop_rgba(sheen, 0.45, p.tint[0], p.tint[1], p.tint[2], 0.45 * p.alpha);
    cairo_pattern_add_color_stop_rgba(sheen, 0.65, p.tint[0], p.tint[1], p.tint[2], 0.0);
    cairo_set_source(p.cr, sheen);
    cairo_paint(p.cr);
    cairo_pattern_destroy(sheen);
    roundedRect(p.cr, p.x, p.y, p.width, p.height, cardRadius(p));
    cairo_set_line_width(p.cr, std::fmax(2.0, 3.0 * p.unit));
    setColour(p, kWhite, 0.7);
    cairo_stroke(p.cr);
    cairo_restore(p.cr);
}

void drawIcon(const Paint& p, Placeholder icon) {
    double cx = p.x + p.width / 2, cy = p.y + p.height / 2, r = std::fmin(p.width, p.height) * 0.42;
    cairo_set_line_width(p.cr, std::fmax(1.5, r * 0.22));
    setColour(p, kWhite);
    if (icon == Placeholder::IconCombat) {  // a crosshair
        cairo_arc(p.cr, cx, cy, r * 0.7, 0, 2 * kPi);
        cairo_move_to(p.cr, cx - r, cy);
        cairo_line_to(p.cr, cx + r, cy);
        cairo_move_to(p.cr, cx, cy - r);
        cairo_line_to(p.cr, cx, cy + r);
        cairo_stroke(p.cr);
    } else if (icon == Placeholder::IconRecovery) {  // a cross
        cairo_rectangle(p.cr, cx - r * 0.28, cy - r, r * 0.56, 2 * r);
        cairo_rectangle(p.cr, cx - r, cy - r * 0.28, 2 * r, r * 0.56);
        cairo_fill(p.cr);
    } else {  // a shield
        cairo_move_to(p.cr, cx - r * 0.8, cy - r * 0.8);
        cairo_line_to(p.cr, cx + r * 0.8, cy - r * 0.8);
        cairo_line_to(p.cr, cx + r * 0.8, cy);
        cairo_curve_to(p.cr, cx + r * 0.8, cy + r * 0.6, cx, cy + r, cx, cy + r);
        cairo_curve_to(p.cr, cx, cy + r, cx - r * 0.8, cy + r * 0.6, cx - r * 0.8, cy);
        cairo_close_path(p.cr);
        cairo_fill(p.cr);
    }
}

void drawTick(const Paint& p) {
    cairo_set_line_width(p.cr, std::fmax(1.5, std::fmin(p.width, p.height) * 0.18));
    cairo_set_line_cap(p.cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(p.cr, p.x + p.width * 0.15, p.y + p.height * 0.55);
    cairo_line_to(p.cr, p.x + p.width * 0.42, p.y + p.height * 0.82);
    cairo_line_to(p.cr, p.x + p.width * 0.88, p.y + p.height * 0.18);
    setColour(p, kWhite);
    cairo_stroke(p.cr);
    cairo_set_line_cap(p.cr, CAIRO_LINE_CAP_BUTT);
}

// The name of the card whose picture `texture` is: from the catalogue, else
// made from the texture's name ("ability_card_focus_fire" -> "Focus Fire").
std::string cardNameOf(const std::string& texture) {
    for (const AbilityCard& card : kCardCatalogue)
        if (card.textureName && texture == card.textureName && card.name && *card.name) return card.name;
    std::string name;
    bool capital = true;
    const std::string prefix = "ability_card_";
    for (char ch : texture.compare(0, prefix.size(), prefix) == 0 ? texture.substr(prefix.size()) : texture) {
        if (ch == '_') {
            name += ' ';
            capital = true;
        } else {
            name += capital ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
            capital = false;
        }
    }
    return name;
}

// A card picture: a parchment panel inside a clear margin, through which the
// tier frame drawn behind the card shows, with its set's emblem and the name.
void drawCardPicture(const Paint& p, Colour accent, const std::string& texture) {
    double margin = p.width * kCardPictureMargin;
    double x = p.x + margin, y = p.y + margin, width = p.width - 2 * margin, height = p.height - 2 * margin;
    roundedRect(p.cr, x, y, width, height, cardRadius(p));
    setColour(p, kParchment);
    cairo_fill_preserve(p.cr);
    cairo_set_line_width(p.cr, std::fmax(1.0, 2.0 * p.unit));
    setColour(p, kInk, 0.7);  // keeps the panel apart from a pale tier frame around it
    cairo_stroke(p.cr);
    double inset = width * 0.06;
    roundedRect(p.cr, x + inset, y + inset, width - 2 * inset, height - 2 * inset, cardRadius(p) * 0.6);
    cairo_set_line_width(p.cr, std::fmax(1.0, width * 0.025));
    setColour(p, accent);
    cairo_stroke(p.cr);
    cairo_arc(p.cr, x + width / 2, y + height * 0.3, width * 0.24, 0, 2 * kPi);
    cairo_fill(p.cr);

    // The name in the lower half, wrapped, and smaller when a word is too long.
    selectFace(p.cr, true);
    double room = width - 4 * inset, size = width * 0.14;
    std::string name = toUtf8(cardNameOf(texture));
    cairo_set_font_size(p.cr, size);
    std::vector<std::string> lines = wrapWords(p.cr, name, room);
    double widest = 0;
    for (const std::string& line : lines) widest = std::fmax(widest, textWidth(p.cr, line));
    if (widest > room) {
        size *= room / widest;
        cairo_set_font_size(p.cr, size);
        lines = wrapWords(p.cr, name, room);
    }
    setColour(p, kInk);
    double baseline = y + height * 0.62;
    for (const std::string& line : lines) {
        cairo_move_to(p.cr, x + (width - textWidth(p.cr, line)) / 2, baseline);
        cairo_show_text(p.cr, line.c_str());
        baseline += size * 1.15;
    }
}

void drawUnknown(const Paint& p, const std::string& dictionary, const std::string& texture) {
    cairo_save(p.cr);
    cairo_rectangle(p.cr, p.x, p.y, p.width, p.height);
    cairo_clip_preserve(p.cr);
    setColour(p, kUnknown, 0.35);
    cairo_fill(p.cr);
    cairo_set_line_width(p.cr, 2.0);
    setColour(p, kUnknown, 0.8);
    for (double d = -p.height; d < p.width; d += 12.0) {
        cairo_move_to(p.cr, p.x + d, p.y + p.height);
        cairo_line_to(p.cr, p.x + d + p.height, p.y);
    }
    cairo_stroke(p.cr);
    selectFace(p.cr, false);
    cairo_set_font_size(p.cr, 12.0 * p.unit);
    setColour(p, kWhite);
    cairo_move_to(p.cr, p.x + 3, p.y + 14.0 * p.unit);
    cairo_show_text(p.cr, toUtf8(dictionary + "/" + texture).c_str());
    cairo_restore(p.cr);
}

void drawSpriteItem(cairo_t* cr, const DrawItem& item, double width, double height) {
    Paint p{cr, 0, 0, item.width * width, item.height * height, {}, 0, height / kReferenceHeight};
    p.tint[0] = item.red / 255.0;
    p.tint[1] = item.green / 255.0;
    p.tint[2] = item.blue / 255.0;
    p.alpha = std::fmax(0.0, std::fmin(1.0, item.alpha / 255.0));
    // Placed by its centre, turned about it.
    cairo_save(cr);
    cairo_new_path(cr);  // nothing joins the shapes to where the last text ended
    cairo_translate(cr, item.x * width, item.y * height);
    cairo_rotate(cr, item.rotation * kPi / 180.0);
    p.x = -p.width / 2;
    p.y = -p.height / 2;

    bool drawn = false;
    for (const TexturePlaceholder& entry : kTexturePlaceholders) {
        if (item.dictionary != entry.dictionary || item.texture != entry.texture) continue;
        switch (entry.shape) {
            case Placeholder::Background: drawBackground(p); break;
            case Placeholder::Line: drawLine(p); break;
            case Placeholder::HighlightLeft:
            case Placeholder::HighlightRight:
            case Placeholder::HighlightTop:
            case Placeholder::HighlightBottom: drawHighlight(p, entry.shape); break;
            case Placeholder::CardBack: drawCardBack(p); break;
            case Placeholder::CardFrame: drawFilledRoundedBox(p, cardRadius(p)); break;
            case Placeholder::Glint: drawGlint(p); break;
            case Placeholder::CornerBox: drawFilledRoundedBox(p, 2.0 * p.unit); break;
            case Placeholder::IconCombat:
            case Placeholder::IconRecovery:
            case Placeholder::IconDefense: drawIcon(p, entry.shape); break;
            case Placeholder::Ink: drawFilledRoundedBox(p, std::fmin(p.width, p.height) * 0.15); break;
            case Placeholder::Tick: drawTick(p); break;
            case Placeholder::Backdrop: drawFilledRoundedBox(p, 10.0 * p.unit); break;
        }
        drawn = true;
    }
    for (const CardSet& set : kCardSets) {
        if (drawn || item.dictionary != set.dictionary) continue;
        drawCardPicture(p, set.accent, item.texture);
        drawn = true;
    }
    if (!drawn) drawUnknown(p, item.dictionary, item.texture);
    cairo_restore(cr);
}

// [SECTION] Texts

// A text at its anchor point: the top of its first line at y; x is its left
// end, or its centre when centred. Line breaks start new lines.
void drawTextItem(cairo_t* cr, const DrawItem& item, double width, double height) {
    std::string face = markupFace(item.markup);
    selectFace(cr, face == "$title");
    double unit = height / kReferenceHeight;
    cairo_matrix_t matrix;
    cairo_matrix_init_scale(&matrix, item.scaleX * kTextPixelsPerScale * unit, item.scaleY * kTextPixelsPerScale * unit);
    cairo_set_font_matrix(cr, &matrix);
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    cairo_set_source_rgba(cr, item.red / 255.0, item.green / 255.0, item.blue / 255.0,
                          std::fmax(0.0, std::fmin(1.0, item.alpha / 255.0)));

    std::string text = toUtf8(stripMarkup(item.markup));
    double baseline = item.y * height + font.ascent;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        double x = item.x * width - (item.centred ? textWidth(cr, line) / 2.0 : 0.0);
        cairo_move_to(cr, x, baseline);
        cairo_show_text(cr, line.c_str());
        baseline += font.height * kLineSpacing;
        start = end + 1;
    }
}

// [SECTION] Prompt bar

const char* glyphOf(uint32_t control) {
    for (const ControlGlyph& entry : kControlGlyphs)
        if (nameHash(entry.control) == control) return entry.glyph;
    return "?";
}

// The prompts shown in this frame, right-aligned in the bottom-right corner
// as the game shows them: a key glyph and the label; disabled ones dimmed.
void drawPromptBar(cairo_t* cr, const World& world, double width, double height) {
    double unit = height / kReferenceHeight;
    double size = kPromptTextSize * unit, pad = 8.0 * unit, gap = 28.0 * unit;
    selectFace(cr, false);
    cairo_set_font_size(cr, size);
    std::vector<const WorldPrompt*> shown;
    for (const auto& entry : world.prompts)
        if (entry.second.visible) shown.push_back(&entry.second);

    double x = kPromptBarRight * width, baseline = kPromptBarBottom * height;
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        const WorldPrompt& prompt = **it;
        std::string label = toUtf8(prompt.label), glyph = glyphOf(prompt.control);
        double opacity = prompt.enabled ? 1.0 : 0.4;
        double labelWidth = textWidth(cr, label), glyphWidth = textWidth(cr, glyph) + 2 * pad;
        x -= labelWidth;
        cairo_set_source_rgba(cr, 1, 1, 1, opacity);
        cairo_move_to(cr, x, baseline);
        cairo_show_text(cr, label.c_str());
        x -= pad + glyphWidth;
        roundedRect(cr, x, baseline - size * 1.05, glyphWidth, size * 1.45, 5.0 * unit);
        cairo_set_source_rgba(cr, 0.95, 0.93, 0.88, 0.9 * opacity);
        cairo_fill(cr);
        cairo_set_source_rgba(cr, 0.1, 0.1, 0.1, opacity);
        cairo_move_to(cr, x + pad, baseline);
        cairo_show_text(cr, glyph.c_str());
        x -= gap;
    }
}

// [SECTION] Frame

// What lies behind the plug-in's drawing when no page covers the screen: a
// plain landscape, the ped the player targets (a silhouette behind a
// reticle) and the weapon wheel while it is open. The game draws these; the
// picture only hints at them.
void drawGameWorld(cairo_t* cr, const World& world, double width, double height) {
    cairo_pattern_t* land = cairo_pattern_create_linear(0, 0, 0, height);
    auto stop = [&](double at, Colour c, double shade) {
        cairo_pattern_add_color_stop_rgb(land, at, c.red / 255 * shade, c.green / 255 * shade, c.blue / 255 * shade);
    };
    stop(0.0, kSky, 1.0);
    stop(kHorizonAt - 0.02, kHorizon, 1.0);
    stop(kHorizonAt, kGround, 1.0);
    stop(1.0, kGround, 0.6);
    cairo_set_source(cr, land);
    cairo_paint(cr);
    cairo_pattern_destroy(land);

    double cx = width / 2, cy = height / 2, unit = height / kReferenceHeight;
    if (world.targetPed != 0) {
        cairo_set_source_rgb(cr, kSilhouette.red / 255, kSilhouette.green / 255, kSilhouette.blue / 255);
        cairo_arc(cr, cx + 160 * unit, cy - 150 * unit, 34 * unit, 0, 2 * kPi);
        cairo_fill(cr);
        roundedRect(cr, cx + 110 * unit, cy - 110 * unit, 100 * unit, 260 * unit, 30 * unit);
        cairo_fill(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
        cairo_arc(cr, cx, cy, 4 * unit, 0, 2 * kPi);
        cairo_fill(cr);
    }
    if (world.wheelOpen) {
        constexpr int kSegments = 8;
        double outer = 0.3 * height, inner = 0.12 * height, gap = 0.02;
        for (int i = 0; i < kSegments; ++i) {
            double from = 2 * kPi * i / kSegments + gap, to = 2 * kPi * (i + 1) / kSegments - gap;
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx, cy, outer, from, to);
            cairo_arc_negative(cr, cx, cy, inner, to, from);
            cairo_close_path(cr);
        }
        cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
        cairo_set_line_width(cr, 2 * unit);
        cairo_stroke(cr);
    }
}

void drawFrame(cairo_t* cr, const World& world, const RenderOptions& options) {
    double width = options.width, height = options.height;
    drawGameWorld(cr, world, width, height);
    for (const DrawItem& item : world.draws) {
        if (item.kind == DrawItem::Kind::Sprite) drawSpriteItem(cr, item, width, height);
        else drawTextItem(cr, item, width, height);
    }
    drawPromptBar(cr, world, width, height);
}

}  // namespace

Image renderFrame(const World& world, const RenderOptions& options) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, options.width, options.height);
    cairo_t* cr = cairo_create(surface);
    drawFrame(cr, world, options);
    cairo_destroy(cr);
    cairo_surface_flush(surface);

    Image image;
    image.width = options.width;
    image.height = options.height;
    image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            uint32_t pixel;
            std::memcpy(&pixel, data + static_cast<size_t>(y) * stride + x * 4, sizeof pixel);
            uint8_t* out = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
            out[0] = static_cast<uint8_t>(pixel >> 16);
            out[1] = static_cast<uint8_t>(pixel >> 8);
            out[2] = static_cast<uint8_t>(pixel);
        }
    }
    cairo_surface_destroy(surface);
    return image;
}

Rgb pixelAt(const Image& image, int x, int y) {
    const uint8_t* p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
    return Rgb{p[0], p[1], p[2]};
}

bool writeFramePng(const World& world, const std::string& path, const RenderOptions& options, std::string& error) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, options.width, options.height);
    cairo_t* cr = cairo_create(surface);
    drawFrame(cr, world, options);
    cairo_status_t drawing = cairo_status(cr);
    cairo_destroy(cr);
    cairo_status_t writing = drawing == CAIRO_STATUS_SUCCESS ? cairo_surface_write_to_png(surface, path.c_str()) : drawing;
    cairo_surface_destroy(surface);
    if (writing == CAIRO_STATUS_SUCCESS) return true;
    error = cairo_status_to_string(writing);
    return false;
}

}  // namespace sim
