// The preview's scene: the world's backdrop, then the frame's sprites and
// texts in the order the plug-in drew them, then the prompt bar, as
// primitives in pixels (scene.h). Each known texture has a placeholder shape
// (kTexturePlaceholders); a card picture is a card-shaped panel in its set's
// colour with the card's name; an unknown texture is a hatched magenta box
// with its name, so nothing drawn is silently lost. Every placeholder is
// multiplied by the sprite's tint and alpha, as the game multiplies a
// texture by them. Texts lose their markup tags and are laid out with the
// faces' own widths (text_metrics.h).
//
// Index:
//   [SECTION] Constants
//   [SECTION] Building primitives
//   [SECTION] Placeholders
//   [SECTION] Texts
//   [SECTION] Prompt bar
//   [SECTION] Frame
//   [SECTION] JSON
//   [SECTION] The painter's list
#include "scene.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "cards/cards.h"
#include "controls.h"
#include "markup.h"
#include "text_metrics.h"
#include "world.h"

namespace sim {

// The plug-in's texts are 8-bit, read as Latin-1; the scene's are UTF-8 (scene.h).
std::string latin1ToUtf8(const std::string& text) {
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

struct Colour {
    double red, green, blue;  // 0..255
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
constexpr SceneColour kKeyCap = {0.95, 0.93, 0.88, 0.9};  // a prompt's key, and its glyph's ink
constexpr SceneColour kKeyInk = {0.1, 0.1, 0.1, 1.0};

// [SECTION] Building primitives

// Appends primitives to a scene, with a path under construction in the
// manner of a 2D context: painting a path uses it up (unless kept).
struct Builder {
    Scene& scene;
    std::vector<PathStep> path;
    bool subPathStarts = true;  // the next arc begins a sub-path
    size_t used = 0;            // the scene's items built so far

    void step(PathStep::Op op, std::initializer_list<double> values) {
        PathStep s;
        s.op = op;
        int i = 0;
        for (double v : values) s.v[i++] = v;
        path.push_back(s);
        subPathStarts = false;
    }
    void moveTo(double x, double y) { step(PathStep::Op::MoveTo, {x, y}); }
    void lineTo(double x, double y) { step(PathStep::Op::LineTo, {x, y}); }
    void curveTo(double x1, double y1, double x2, double y2, double x, double y) {
        step(PathStep::Op::CurveTo, {x1, y1, x2, y2, x, y});
    }
    void arc(double cx, double cy, double r, double from, double to, bool negative = false) {
        if (subPathStarts) moveTo(cx + r * std::cos(from), cy + r * std::sin(from));
        step(negative ? PathStep::Op::ArcNegative : PathStep::Op::Arc, {cx, cy, r, from, to});
    }
    void close() {
        step(PathStep::Op::Close, {});
        subPathStarts = true;
    }
    void newSubPath() { subPathStarts = true; }
    void rect(double x, double y, double width, double height) {
        moveTo(x, y);
        lineTo(x + width, y);
        lineTo(x + width, y + height);
        lineTo(x, y + height);
        close();
    }
    void roundedRect(double x, double y, double width, double height, double radius) {
        radius = std::fmin(radius, std::fmin(width, height) / 2.0);
        newSubPath();
        arc(x + width - radius, y + radius, radius, -kPi / 2, 0);
        arc(x + width - radius, y + height - radius, radius, 0, kPi / 2);
        arc(x + radius, y + height - radius, radius, kPi / 2, kPi);
        arc(x + radius, y + radius, radius, kPi, 3 * kPi / 2);
        close();
    }

    // The next item, in the place of the scene's item from an earlier build
    // when there is one: its path, gradient and text keep their storage.
    ScenePrimitive& push(ScenePrimitive::Kind kind, bool keepPath = false) {
        if (used == scene.items.size()) scene.items.emplace_back();
        ScenePrimitive& item = scene.items[used++];
        std::vector<PathStep> itemPath = std::move(item.path);
        std::vector<GradientStop> gradient = std::move(item.gradient);
        std::string text = std::move(item.text);
        item = ScenePrimitive{};
        item.kind = kind;
        itemPath.clear();
        if (kind == ScenePrimitive::Kind::Fill || kind == ScenePrimitive::Kind::Stroke ||
            kind == ScenePrimitive::Kind::Clip) {
            itemPath.assign(path.begin(), path.end());
            if (!keepPath) {
                path.clear();
                subPathStarts = true;
            }
        }
        gradient.clear();
        text.clear();
        item.path = std::move(itemPath);
        item.gradient = std::move(gradient);
        item.text = std::move(text);
        return item;
    }
    void fill(SceneColour colour, bool keepPath = false) { push(ScenePrimitive::Kind::Fill, keepPath).colour = colour; }
    void fillGradient(double x0, double y0, double x1, double y1, std::initializer_list<GradientStop> stops) {
        ScenePrimitive& item = push(ScenePrimitive::Kind::Fill);
        item.x0 = x0, item.y0 = y0, item.x1 = x1, item.y1 = y1;
        item.gradient.assign(stops.begin(), stops.end());
    }
    void stroke(SceneColour colour, double lineWidth, bool roundCap = false) {
        ScenePrimitive& item = push(ScenePrimitive::Kind::Stroke);
        item.colour = colour;
        item.lineWidth = lineWidth;
        item.roundCap = roundCap;
    }
    void clip(bool keepPath = false) { push(ScenePrimitive::Kind::Clip, keepPath); }
    void save() { push(ScenePrimitive::Kind::Save); }
    void restore() { push(ScenePrimitive::Kind::Restore); }
    void transform(double x, double y, double rotation) {
        ScenePrimitive& item = push(ScenePrimitive::Kind::Transform);
        item.x = x, item.y = y, item.rotation = rotation;
    }
    // One line of text, its baseline starting at (x, y); sizeX 0 means sizeY.
    void text(const std::string& utf8, SceneFace face, double sizeY, double x, double y, SceneColour colour,
              double sizeX = 0) {
        ScenePrimitive& item = push(ScenePrimitive::Kind::Text);
        item.text = utf8;
        item.face = face;
        item.sizeX = sizeX > 0 ? sizeX : sizeY;
        item.sizeY = sizeY;
        item.x = x, item.y = y;
        item.width = textAdvance(face, utf8) * item.sizeX;
        item.colour = colour;
    }
};

double clamp01(double value) { return std::fmax(0.0, std::fmin(1.0, value)); }

// Where a sprite lands, in pixels about its centre, and how it is tinted.
struct Sprite {
    double x, y, width, height;  // top-left corner (relative to the centre) and size
    double tint[3];              // 0..1 per channel
    double alpha;                // 0..1
    double unit;                 // pixels per pixel of the reference height
};

SceneColour tinted(const Sprite& p, Colour colour, double opacity = 1.0) {
    return {colour.red / 255.0 * p.tint[0], colour.green / 255.0 * p.tint[1], colour.blue / 255.0 * p.tint[2],
            p.alpha * opacity};
}

SceneColour tintOnly(const Sprite& p, double opacity) { return {p.tint[0], p.tint[1], p.tint[2], opacity}; }

double cardRadius(const Sprite& p) { return std::fmin(p.width, p.height) * 0.07; }

// Breaks `text` into lines no wider than `width` at font size `size`.
std::vector<std::string> wrapWords(const std::string& text, SceneFace face, double size, double width) {
    std::vector<std::string> lines;
    std::string line, word;
    auto flushWord = [&]() {
        if (word.empty()) return;
        std::string joined = line.empty() ? word : line + " " + word;
        if (!line.empty() && textAdvance(face, joined) * size > width) {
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

void addBackground(Builder& b, const Sprite& p) {
    b.rect(p.x, p.y, p.width, p.height);
    b.fillGradient(0, p.y, 0, p.y + p.height, {{0.0, tinted(p, kMenuTop)}, {1.0, tinted(p, kMenuBottom)}});
}

// A thin rule across the middle of its box, fading in from the left.
void addLine(Builder& b, const Sprite& p) {
    double thickness = std::fmax(2.0, 2.0 * p.unit);
    Sprite shade = p;
    for (double& channel : shade.tint) channel *= 0.85;
    b.rect(p.x, p.y + (p.height - thickness) / 2.0, p.width, thickness);
    b.fillGradient(p.x, 0, p.x + p.width, 0,
                   {{0.0, tintOnly(shade, 0.0)}, {0.12, tintOnly(shade, p.alpha)}, {1.0, tintOnly(shade, p.alpha * 0.8)}});
}

// One side of the selection frame: a bar along the outer edge of its box.
struct HighlightBar {
    double alongRight, alongBottom;  // 1 when the bar hugs the right / bottom edge
    bool vertical;                   // a bar as tall as the box, else as wide
};

constexpr HighlightBar kLeftBar = {0, 0, true}, kRightBar = {1, 0, true};
constexpr HighlightBar kTopBar = {0, 0, false}, kBottomBar = {0, 1, false};

void addHighlight(Builder& b, const Sprite& p, const HighlightBar& side) {
    double bar = kHighlightThickness * p.unit;
    double width = side.vertical ? bar : p.width, height = side.vertical ? p.height : bar;
    b.rect(p.x + side.alongRight * (p.width - bar), p.y + side.alongBottom * (p.height - bar), width, height);
    b.fill(tinted(p, kWhite));
}

void addCardBack(Builder& b, const Sprite& p) {
    b.roundedRect(p.x, p.y, p.width, p.height, cardRadius(p));
    b.fill(tinted(p, kCardBackFill));
    double inset = std::fmin(p.width, p.height) * 0.07;
    b.roundedRect(p.x + inset, p.y + inset, p.width - 2 * inset, p.height - 2 * inset, cardRadius(p) * 0.6);
    b.stroke(tinted(p, kGold, 0.8), std::fmax(1.0, p.width * 0.02));
    double cx = p.x + p.width / 2, cy = p.y + p.height / 2, half = p.width * 0.22;
    b.moveTo(cx, cy - half * 1.5);
    b.lineTo(cx + half, cy);
    b.lineTo(cx, cy + half * 1.5);
    b.lineTo(cx - half, cy);
    b.close();
    b.stroke(tinted(p, kGold, 0.8), std::fmax(1.0, p.width * 0.02));
}

void addFilledRoundedBox(Builder& b, const Sprite& p, double radius) {
    b.roundedRect(p.x, p.y, p.width, p.height, radius);
    b.fill(tinted(p, kWhite));
}

void addGlint(Builder& b, const Sprite& p) {
    b.save();
    b.roundedRect(p.x, p.y, p.width, p.height, cardRadius(p));
    b.clip();
    b.rect(p.x, p.y, p.width, p.height);
    b.fillGradient(p.x, p.y, p.x + p.width, p.y + p.height,
                   {{0.25, tintOnly(p, 0.0)}, {0.45, tintOnly(p, 0.45 * p.alpha)}, {0.65, tintOnly(p, 0.0)}});
    b.roundedRect(p.x, p.y, p.width, p.height, cardRadius(p));
    b.stroke(tinted(p, kWhite, 0.7), std::fmax(2.0, 3.0 * p.unit));
    b.restore();
}

// The three tab icons, in a box of their sprite's size.
struct IconBox {
    double cx, cy, r;  // centre and reach, pixels
};

IconBox iconBox(const Sprite& p) {
    return {p.x + p.width / 2, p.y + p.height / 2, std::fmin(p.width, p.height) * 0.42};
}

void addCrosshair(Builder& b, const Sprite& p) {
    auto [cx, cy, r] = iconBox(p);
    b.arc(cx, cy, r * 0.7, 0, 2 * kPi);
    b.moveTo(cx - r, cy);
    b.lineTo(cx + r, cy);
    b.moveTo(cx, cy - r);
    b.lineTo(cx, cy + r);
    b.stroke(tinted(p, kWhite), std::fmax(1.5, r * 0.22));
}

void addCross(Builder& b, const Sprite& p) {
    auto [cx, cy, r] = iconBox(p);
    b.rect(cx - r * 0.28, cy - r, r * 0.56, 2 * r);
    b.rect(cx - r, cy - r * 0.28, 2 * r, r * 0.56);
    b.fill(tinted(p, kWhite));
}

void addShield(Builder& b, const Sprite& p) {
    auto [cx, cy, r] = iconBox(p);
    b.moveTo(cx - r * 0.8, cy - r * 0.8);
    b.lineTo(cx + r * 0.8, cy - r * 0.8);
    b.lineTo(cx + r * 0.8, cy);
    b.curveTo(cx + r * 0.8, cy + r * 0.6, cx, cy + r, cx, cy + r);
    b.curveTo(cx, cy + r, cx - r * 0.8, cy + r * 0.6, cx - r * 0.8, cy);
    b.close();
    b.fill(tinted(p, kWhite));
}

void addTick(Builder& b, const Sprite& p) {
    b.moveTo(p.x + p.width * 0.15, p.y + p.height * 0.55);
    b.lineTo(p.x + p.width * 0.42, p.y + p.height * 0.82);
    b.lineTo(p.x + p.width * 0.88, p.y + p.height * 0.18);
    b.stroke(tinted(p, kWhite), std::fmax(1.5, std::fmin(p.width, p.height) * 0.18), true);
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
void addCardPicture(Builder& b, const Sprite& p, Colour accent, const std::string& texture) {
    double margin = p.width * kCardPictureMargin;
    double x = p.x + margin, y = p.y + margin, width = p.width - 2 * margin, height = p.height - 2 * margin;
    b.roundedRect(x, y, width, height, cardRadius(p));
    b.fill(tinted(p, kParchment), true);
    b.stroke(tinted(p, kInk, 0.7), std::fmax(1.0, 2.0 * p.unit));  // keeps the panel apart from a pale tier frame
    double inset = width * 0.06;
    b.roundedRect(x + inset, y + inset, width - 2 * inset, height - 2 * inset, cardRadius(p) * 0.6);
    b.stroke(tinted(p, accent), std::fmax(1.0, width * 0.025));
    b.arc(x + width / 2, y + height * 0.3, width * 0.24, 0, 2 * kPi);
    b.fill(tinted(p, accent));

    // The name in the lower half, wrapped, and smaller when a word is too long.
    double room = width - 4 * inset, size = width * 0.14;
    std::string name = latin1ToUtf8(cardNameOf(texture));
    std::vector<std::string> lines = wrapWords(name, SceneFace::Title, size, room);
    double widest = 0;
    for (const std::string& line : lines) widest = std::fmax(widest, textAdvance(SceneFace::Title, line) * size);
    if (widest > room) {
        size *= room / widest;
        lines = wrapWords(name, SceneFace::Title, size, room);
    }
    // The name ends above the space the tier numeral takes at the card's
    // foot: a name of many lines is set smaller (and so on fewer lines).
    constexpr double kNameTop = 0.62, kNameBottom = 0.78;  // fractions of the panel's height
    for (int tries = 0; tries < 8 && (lines.size() - 1) * size * 1.15 > (kNameBottom - kNameTop) * height; ++tries) {
        size *= 0.88;
        lines = wrapWords(name, SceneFace::Title, size, room);
    }
    double baseline = y + height * kNameTop;
    for (const std::string& line : lines) {
        double lineWidth = textAdvance(SceneFace::Title, line) * size;
        b.text(line, SceneFace::Title, size, x + (width - lineWidth) / 2, baseline, tinted(p, kInk));
        baseline += size * 1.15;
    }
}

void addUnknown(Builder& b, const Sprite& p, const std::string& dictionary, const std::string& texture) {
    b.save();
    b.rect(p.x, p.y, p.width, p.height);
    b.clip(true);
    b.fill(tinted(p, kUnknown, 0.35));
    for (double d = -p.height; d < p.width; d += 12.0) {
        b.moveTo(p.x + d, p.y + p.height);
        b.lineTo(p.x + d + p.height, p.y);
    }
    b.stroke(tinted(p, kUnknown, 0.8), 2.0);
    b.text(latin1ToUtf8(dictionary + "/" + texture), SceneFace::Body, 12.0 * p.unit, p.x + 3, p.y + 14.0 * p.unit,
           tinted(p, kWhite));
    b.restore();
}

// The placeholder of each known texture.
struct TexturePlaceholder {
    const char* dictionary;
    const char* texture;
    void (*add)(Builder& b, const Sprite& p);
    bool fillsBox = false;  // paints every pixel of its box, at the sprite's alpha
};

constexpr TexturePlaceholder kTexturePlaceholders[] = {
    {"credits", "credit_background", addBackground, true},
    {"pausemenu_textures", "pause_scroller_line_left", addLine},
    {"menu_textures", "crafting_highlight_l", [](Builder& b, const Sprite& p) { addHighlight(b, p, kLeftBar); }},
    {"menu_textures", "crafting_highlight_r", [](Builder& b, const Sprite& p) { addHighlight(b, p, kRightBar); }},
    {"menu_textures", "crafting_highlight_t", [](Builder& b, const Sprite& p) { addHighlight(b, p, kTopBar); }},
    {"menu_textures", "crafting_highlight_b", [](Builder& b, const Sprite& p) { addHighlight(b, p, kBottomBar); }},
    {"ability_cards", "ability_card_back", addCardBack},
    {"ability_cards", "ability_card_no_color", [](Builder& b, const Sprite& p) { addFilledRoundedBox(b, p, cardRadius(p)); }},
    {"ability_cards", "ability_card_glint", addGlint},
    {"ability_cards", "corner_bg", [](Builder& b, const Sprite& p) { addFilledRoundedBox(b, p, 2.0 * p.unit); }},
    {"ability_cards", "menu_icon_ability_combat", addCrosshair},
    {"ability_cards", "menu_icon_ability_recovery", addCross},
    {"ability_cards", "menu_icon_ability_defense", addShield},
    {"generic_textures", "inkroller_1a",
     [](Builder& b, const Sprite& p) { addFilledRoundedBox(b, p, std::fmin(p.width, p.height) * 0.15); }},
    {"generic_textures", "tick", addTick},
    {"feeds", "help_text_bg", [](Builder& b, const Sprite& p) { addFilledRoundedBox(b, p, 10.0 * p.unit); }},
};

void addSprite(Builder& b, const DrawItem& item, double width, double height) {
    Sprite p{0, 0, item.width * width, item.height * height, {}, 0, height / kReferenceHeight};
    p.tint[0] = item.red / 255.0;
    p.tint[1] = item.green / 255.0;
    p.tint[2] = item.blue / 255.0;
    p.alpha = clamp01(item.alpha / 255.0);
    // Placed by its centre, turned about it.
    b.save();
    b.transform(item.x * width, item.y * height, item.rotation * kPi / 180.0);
    p.x = -p.width / 2;
    p.y = -p.height / 2;

    bool drawn = false;
    for (const TexturePlaceholder& entry : kTexturePlaceholders) {
        if (item.dictionary != entry.dictionary || item.texture != entry.texture) continue;
        entry.add(b, p);
        drawn = true;
    }
    for (const CardSet& set : kCardSets) {
        if (drawn || item.dictionary != set.dictionary) continue;
        addCardPicture(b, p, set.accent, item.texture);
        drawn = true;
    }
    if (!drawn) addUnknown(b, p, item.dictionary, item.texture);
    b.restore();
}

// Whether a sprite of the frame hides the whole screen: opaque, unturned,
// over all of it, with a placeholder that fills its box (a menu page's
// background). Nothing of the game world behind it would show.
bool screenCovered(const World& world) {
    for (const DrawItem& item : world.draws) {
        if (item.kind != DrawItem::Kind::Sprite || item.alpha < 255 || item.rotation != 0) continue;
        if (item.x - item.width / 2 > 0 || item.x + item.width / 2 < 1 || item.y - item.height / 2 > 0 ||
            item.y + item.height / 2 < 1)
            continue;
        for (const TexturePlaceholder& entry : kTexturePlaceholders)
            if (entry.fillsBox && item.dictionary == entry.dictionary && item.texture == entry.texture) return true;
    }
    return false;
}

// [SECTION] Texts

// A text as the game places it (placeText): the top of its first line at y;
// x is its left end, or its middle when centred. Line breaks start new lines.
void addText(Builder& b, const DrawItem& item, double width, double height) {
    const TextPlacement placed = placeText(item.markup, item.x);
    SceneFace face = markupFace(placed.faceMarkup) == "$title" ? SceneFace::Title : SceneFace::Body;
    double unit = height / kReferenceHeight;
    double sizeX = item.scaleX * kTextPixelsPerScale * unit, sizeY = item.scaleY * kTextPixelsPerScale * unit;
    SceneColour colour = {item.red / 255.0, item.green / 255.0, item.blue / 255.0, clamp01(item.alpha / 255.0)};

    std::string text = latin1ToUtf8(stripMarkup(placed.faceMarkup));
    double baseline = item.y * height + fontAscent(face) * sizeY;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        double x = placed.x * width - (placed.centred ? textAdvance(face, line) * sizeX / 2.0 : 0.0);
        b.text(line, face, sizeY, x, baseline, colour, sizeX);
        baseline += fontLineHeight(face) * sizeY * kLineSpacing;
        start = end + 1;
    }
}

// [SECTION] Prompt bar

// The key's glyph, or the pad button's after the player last used a pad.
const char* glyphOf(uint32_t control, bool pad) {
    for (const ControlKey& entry : kControlKeys)
        if (nameHash(entry.control) == control) return pad ? entry.padGlyph : entry.glyph;
    return "?";
}

const char* controlNameOf(uint32_t control) {
    for (const ControlKey& entry : kControlKeys)
        if (nameHash(entry.control) == control) return entry.control;
    return "";
}

// The prompts shown in this frame, right-aligned in the bottom-right corner
// as the game shows them: a key glyph and the label; disabled ones dimmed.
void addPromptBar(Builder& b, const World& world, double width, double height) {
    double unit = height / kReferenceHeight;
    double size = kPromptTextSize * unit, pad = 8.0 * unit, gap = 28.0 * unit;
    std::vector<const WorldPrompt*> shown;
    for (const auto& entry : world.prompts)
        if (entry.second.visible) shown.push_back(&entry.second);

    double x = kPromptBarRight * width, baseline = kPromptBarBottom * height;
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        const WorldPrompt& prompt = **it;
        std::string label = latin1ToUtf8(prompt.label), glyph = glyphOf(prompt.control, world.padGlyphs);
        double opacity = prompt.enabled ? 1.0 : 0.4;
        double labelWidth = textAdvance(SceneFace::Body, label) * size;
        double glyphWidth = textAdvance(SceneFace::Body, glyph) * size + 2 * pad;
        x -= labelWidth;
        b.text(label, SceneFace::Body, size, x, baseline, {1, 1, 1, opacity});
        x -= pad + glyphWidth;
        b.roundedRect(x, baseline - size * 1.05, glyphWidth, size * 1.45, 5.0 * unit);
        SceneColour cap = kKeyCap, ink = kKeyInk;
        cap.alpha *= opacity;
        ink.alpha *= opacity;
        b.fill(cap);
        b.text(glyph, SceneFace::Body, size, x + pad, baseline, ink);
        b.scene.prompts.push_back({controlNameOf(prompt.control), x, baseline - size * 1.05,
                                   glyphWidth + pad + labelWidth, size * 1.45});
        x -= gap;
    }
}

// [SECTION] Frame

// The people of the backdrop, placeholders as the cards are: silhouettes
// whose feet stand on kFeetAt, sizes in pixels at the reference height.
constexpr double kFeetAt = 0.8;               // fraction of the height
constexpr double kFigureHeight = 250.0;        // head to feet, standing
constexpr double kFigureHeadRadius = 30.0;
constexpr double kFigureBodyWidth = 76.0;
constexpr double kLabelSize = 26.0;
constexpr double kPlayerAt = 0.4;              // fractions of the width
constexpr double kVendorAt = 0.62;
constexpr double kOpponentAt = 0.12;
constexpr Colour kPlayerColour = {40, 52, 70};
constexpr Colour kOpponentColour = {92, 30, 26};
constexpr Colour kHorseColour = {96, 64, 40};
constexpr Colour kWallColour = {120, 112, 98};
constexpr Colour kHealthGood = {90, 170, 80};
constexpr Colour kHealthLow = {200, 60, 50};

SceneColour solid(Colour c, double alpha = 1.0) { return {c.red / 255, c.green / 255, c.blue / 255, alpha}; }

// A label centred above (x, y): white on a dark band.
void addLabel(Builder& b, const std::string& text, double x, double y, double unit) {
    double size = kLabelSize * unit, width = textAdvance(SceneFace::Body, text) * size, pad = 8 * unit;
    b.roundedRect(x - width / 2 - pad, y - size * 1.15, width + 2 * pad, size * 1.5, 6 * unit);
    b.fill({0, 0, 0, 0.55});
    b.text(text, SceneFace::Body, size, x - width / 2, y, {1, 1, 1, 0.95});
}

// A standing figure, feet at (x, feet): head, body and two legs; leaning
// forward (`lean` radians) as it runs, lying on the ground when fallen.
void addFigure(Builder& b, double x, double feet, double unit, SceneColour colour, double lean, bool fallen) {
    double tall = kFigureHeight * unit, head = kFigureHeadRadius * unit, body = kFigureBodyWidth * unit;
    b.save();
    b.transform(x, feet, fallen ? -kPi / 2 : lean);
    if (fallen) b.transform(body / 2, 0, 0);
    b.arc(0, -tall + head, head, 0, 2 * kPi);
    b.fill(colour);
    b.roundedRect(-body / 2, -tall + 2 * head + 4 * unit, body, tall * 0.5, 22 * unit);
    b.fill(colour);
    double hip = -tall * 0.33, stride = lean != 0 ? body * 0.9 : body * 0.25;
    b.moveTo(-body * 0.2, hip);
    b.lineTo(-stride, 0);
    b.moveTo(body * 0.2, hip);
    b.lineTo(stride, 0);
    b.stroke(colour, 24 * unit, true);
    b.restore();
}

// A horse, side on, its back at `back`, centred on x.
void addHorse(Builder& b, double x, double feet, double unit, bool fallen) {
    SceneColour colour = solid(kHorseColour);
    double length = 260 * unit, depth = 90 * unit, legs = 110 * unit;
    if (fallen) {
        b.roundedRect(x - length / 2, feet - depth, length, depth, depth / 2);
        b.fill(colour);
        return;
    }
    double top = feet - legs - depth;
    b.roundedRect(x - length / 2, top, length, depth, depth / 2);
    b.fill(colour);
    for (double at : {-0.38, -0.22, 0.22, 0.38}) {
        b.moveTo(x + at * length, top + depth * 0.8);
        b.lineTo(x + at * length, feet);
    }
    b.stroke(colour, 16 * unit, true);
    b.moveTo(x + length * 0.4, top + depth * 0.3);
    b.lineTo(x + length * 0.58, top - depth * 0.7);
    b.stroke(colour, 40 * unit, true);
    b.roundedRect(x + length * 0.52, top - depth * 0.95, length * 0.22, depth * 0.45, 14 * unit);
    b.fill(colour);
}

// A low wall of stones in front of the player.
void addCoverWall(Builder& b, double x, double feet, double unit) {
    double width = 190 * unit, height = 130 * unit, stone = height / 3;
    b.rect(x - width / 2, feet - height, width, height);
    b.fill(solid(kWallColour));
    for (int row = 1; row < 3; ++row) {
        b.moveTo(x - width / 2, feet - row * stone);
        b.lineTo(x + width / 2, feet - row * stone);
    }
    for (int row = 0; row < 3; ++row)
        for (double at = row % 2 ? -0.25 : 0.0; at < 0.5; at += 0.5) {
            b.moveTo(x + at * width, feet - row * stone);
            b.lineTo(x + at * width, feet - (row + 1) * stone);
        }
    b.stroke(solid(kSilhouette, 0.8), 3 * unit);
}

// A health bar centred on x with its bottom at y.
void addHealthBar(Builder& b, double x, double y, double unit, double fraction) {
    double width = 140 * unit, height = 14 * unit;
    b.rect(x - width / 2, y - height, width, height);
    b.fill({0, 0, 0, 0.6});
    fraction = clamp01(fraction);
    if (fraction > 0) {
        b.rect(x - width / 2 + 2 * unit, y - height + 2 * unit, (width - 4 * unit) * fraction, height - 4 * unit);
        b.fill(solid(fraction > 0.3 ? kHealthGood : kHealthLow));
    }
}

std::string wholeNumber(double value) {
    char text[16];
    std::snprintf(text, sizeof text, "%.0f", std::fmax(0.0, value));
    return text;
}

// What lies behind the plug-in's drawing when no page covers the screen: a
// plain landscape; the player (labelled, on the horse while mounted, behind
// a wall in cover, leaning while sprinting, lying down when fallen); the
// opponent with its health; the ped the player targets (a silhouette behind
// a reticle, labelled when she is the vendor); and the weapon wheel while it
// is open. The game draws these; the picture only hints at them.
void addGameWorld(Builder& b, const World& world, double width, double height) {
    auto shade = [](Colour c, double by) { return SceneColour{c.red / 255 * by, c.green / 255 * by, c.blue / 255 * by, 1}; };
    b.rect(0, 0, width, height);
    b.fillGradient(0, 0, 0, height,
                   {{0.0, shade(kSky, 1.0)},
                    {kHorizonAt - 0.02, shade(kHorizon, 1.0)},
                    {kHorizonAt, shade(kGround, 1.0)},
                    {1.0, shade(kGround, 0.6)}});

    double cx = width / 2, cy = height / 2, unit = height / kReferenceHeight, feet = kFeetAt * height;
    double tall = kFigureHeight * unit;

    // The opponent the player's landed hits go to.
    double ox = kOpponentAt * width;
    bool opponentDown = world.opponentDownUntil != 0;
    addFigure(b, ox, feet, unit, solid(kOpponentColour), 0, opponentDown);
    double opponentTop = opponentDown ? feet - kFigureBodyWidth * unit * 1.5 : feet - tall - 16 * unit;
    addHealthBar(b, ox, opponentTop, unit, world.opponentHealth / kOpponentMaxHealth);
    addLabel(b, "Opponent " + wholeNumber(world.opponentHealth), ox, opponentTop - 24 * unit, unit);

    // The player, and the horse.
    double px = kPlayerAt * width;
    bool playerDown = world.playerDownUntil != 0, horseDown = world.horseDownUntil != 0;
    const WorldPed* horse = findPed(world, world.playerHorse);
    double raise = 0;
    if (horse && (world.mounted || horseDown)) {
        addHorse(b, px, feet, unit, horseDown);
        if (world.mounted) raise = 110 * unit;  // sits on its back
    }
    double lean = world.sprinting && !world.mounted ? 0.3 : 0;
    addFigure(b, px, feet - raise, unit, solid(kPlayerColour), lean, playerDown);
    if (world.inCover && !playerDown) addCoverWall(b, px + 60 * unit, feet, unit);
    double playerTop = playerDown ? feet - kFigureBodyWidth * unit * 1.5 : feet - raise - tall - 16 * unit;
    addLabel(b, playerDown ? "You (fallen)" : "You", px, playerTop, unit);

    if (world.targetPed != 0) {
        double vx = kVendorAt * width;
        addFigure(b, vx, feet, unit, shade(kSilhouette, 1.0), 0, false);
        if (world.targetPed == findVendorPed(world)) addLabel(b, "Madam Nazar, the vendor", vx, feet - tall - 16 * unit, unit);
        b.arc(vx, feet - tall * 0.6, 4 * unit, 0, 2 * kPi);
        b.fill({1, 1, 1, 0.9});
    }
    if (world.wheelOpen) {
        constexpr int kSegments = 8;
        double outer = 0.3 * height, inner = 0.12 * height, gap = 0.02;
        for (int i = 0; i < kSegments; ++i) {
            double from = 2 * kPi * i / kSegments + gap, to = 2 * kPi * (i + 1) / kSegments - gap;
            b.newSubPath();
            b.arc(cx, cy, outer, from, to);
            b.arc(cx, cy, inner, to, from, true);
            b.close();
        }
        b.fill({0, 0, 0, 0.45}, true);
        b.stroke({1, 1, 1, 0.35}, 2 * unit);
    }
}

// [SECTION] JSON

// Numbers go out to a ten-thousandth (of a pixel, of a colour channel, of a
// radian): far below what a painter can show, and quick to write, as the
// page writes a scene every frame. Trailing zeros are left off ("12.5", "0").
constexpr long long kJsonSteps = 10000;  // steps per unit: four decimals
constexpr double kJsonLargest = 1e12;    // larger magnitudes are written as this

void appendNumber(std::string& out, double value) {
    if (!std::isfinite(value)) value = 0;
    value = std::fmax(-kJsonLargest, std::fmin(kJsonLargest, value));
    long long steps = std::llround(value * kJsonSteps);
    if (steps < 0) out += '-';
    unsigned long long magnitude = static_cast<unsigned long long>(steps < 0 ? -steps : steps);
    unsigned long long whole = magnitude / kJsonSteps, fraction = magnitude % kJsonSteps;
    char digits[24];
    int count = 0;
    do digits[count++] = static_cast<char>('0' + whole % 10);
    while ((whole /= 10) != 0);
    while (count > 0) out += digits[--count];
    if (fraction == 0) return;
    out += '.';
    for (unsigned long long place = kJsonSteps / 10; fraction != 0; place /= 10) {
        out += static_cast<char>('0' + fraction / place);
        fraction %= place;
    }
}

void appendString(std::string& out, const std::string& text) {
    out += '"';
    for (unsigned char ch : text) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += static_cast<char>(ch);
        } else if (ch < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", ch);
            out += escape;
        } else {
            out += static_cast<char>(ch);
        }
    }
    out += '"';
}

// The colour's four values, comma-separated: the body of a colour's array
// and the tail of a gradient stop's.
void appendChannels(std::string& out, const SceneColour& c) {
    for (double channel : {c.red, c.green, c.blue, c.alpha}) {
        if (out.back() != '[') out += ',';
        appendNumber(out, channel);
    }
}

void appendColour(std::string& out, const SceneColour& c) {
    out += '[';
    appendChannels(out, c);
    out += ']';
}

// A path step's letter and how many values it carries.
struct StepFormat {
    PathStep::Op op;
    const char* letter;
    int values;
};

constexpr StepFormat kStepFormats[] = {
    {PathStep::Op::MoveTo, "M", 2}, {PathStep::Op::LineTo, "L", 2},      {PathStep::Op::CurveTo, "C", 6},
    {PathStep::Op::Arc, "A", 5},    {PathStep::Op::ArcNegative, "N", 5}, {PathStep::Op::Close, "Z", 0},
};
static_assert(sizeof(kStepFormats) / sizeof(kStepFormats[0]) == static_cast<int>(PathStep::Op::Close) + 1,
              "one format per path step");

void appendPath(std::string& out, const std::vector<PathStep>& path) {
    out += ",\"path\":[";
    for (size_t i = 0; i < path.size(); ++i) {
        const StepFormat& format = kStepFormats[static_cast<int>(path[i].op)];
        out += i ? ",[\"" : "[\"";
        out += format.letter;
        out += '"';
        for (int k = 0; k < format.values; ++k) {
            out += ',';
            appendNumber(out, path[i].v[k]);
        }
        out += ']';
    }
    out += ']';
}

void appendField(std::string& out, const char* name, double value) {
    out += ",\"";
    out += name;
    out += "\":";
    appendNumber(out, value);
}

void appendPaint(std::string& out, const ScenePrimitive& item) {
    if (item.gradient.empty()) {
        out += ",\"colour\":";
        appendColour(out, item.colour);
        return;
    }
    out += ",\"gradient\":{\"x0\":";
    appendNumber(out, item.x0);
    appendField(out, "y0", item.y0);
    appendField(out, "x1", item.x1);
    appendField(out, "y1", item.y1);
    out += ",\"stops\":[";
    for (size_t i = 0; i < item.gradient.size(); ++i) {
        const GradientStop& stop = item.gradient[i];
        out += i ? ",[" : "[";
        appendNumber(out, stop.offset);
        appendChannels(out, stop.colour);
        out += ']';
    }
    out += "]}";
}

constexpr const char* kKindNames[] = {"fill", "stroke", "text", "clip", "save", "restore", "transform"};
static_assert(sizeof(kKindNames) / sizeof(kKindNames[0]) == static_cast<int>(ScenePrimitive::Kind::Transform) + 1,
              "one name per primitive kind");

void appendPrimitive(std::string& out, const ScenePrimitive& item) {
    using Kind = ScenePrimitive::Kind;
    out += "{\"kind\":\"";
    out += kKindNames[static_cast<int>(item.kind)];
    out += '"';
    if (item.kind == Kind::Fill || item.kind == Kind::Stroke || item.kind == Kind::Clip) appendPath(out, item.path);
    if (item.kind == Kind::Fill || item.kind == Kind::Stroke) appendPaint(out, item);
    if (item.kind == Kind::Stroke) {
        appendField(out, "lineWidth", item.lineWidth);
        out += item.roundCap ? ",\"roundCap\":true" : ",\"roundCap\":false";
    }
    if (item.kind == Kind::Text) {
        out += ",\"text\":";
        appendString(out, item.text);
        out += item.face == SceneFace::Title ? ",\"face\":\"title\"" : ",\"face\":\"body\"";
        appendField(out, "sizeX", item.sizeX);
        appendField(out, "sizeY", item.sizeY);
        appendField(out, "width", item.width);
        out += ",\"colour\":";
        appendColour(out, item.colour);
    }
    if (item.kind == Kind::Text || item.kind == Kind::Transform) {
        appendField(out, "x", item.x);
        appendField(out, "y", item.y);
    }
    if (item.kind == Kind::Transform) appendField(out, "rotation", item.rotation);
    out += '}';
}

// [SECTION] The painter's list
// sceneToList's codes (scene.h), in the order of the enums they stand for.

constexpr int kListKindCodes = static_cast<int>(ScenePrimitive::Kind::Transform) + 1;  // 0 fill .. 6 transform
constexpr int kListStepCodes = static_cast<int>(PathStep::Op::Close) + 1;             // 0 MoveTo .. 5 Close
static_assert(kListKindCodes == 7 && kListStepCodes == std::size(kStepFormats), "the list's codes as scene.h gives them");

// FNV-1a of `size` bytes: how the tables find a text or paint again.
uint32_t hashOf(const void* data, size_t size) {
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<const unsigned char*>(data)[i]) * 16777619u;
    return hash;
}

// The entry of a table whose hash is `hash` and for which same(entry)
// holds, from the table's index by hash (`slots`); -1 when there is none.
template <typename Same>
int findInTable(const std::vector<int32_t>& slots, const std::vector<uint32_t>& hashes, uint32_t hash, Same same) {
    if (slots.empty()) return -1;
    const size_t mask = slots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const int32_t entry = slots[at];
        if (entry < 0) return -1;
        if (hashes[entry] == hash && same(entry)) return entry;
    }
}

// Puts the last entry of a table (its hash the last of `hashes`) in the
// table's index, which grows (twice the slots, all placed again) to stay at
// most half full.
void addToTable(std::vector<int32_t>& slots, const std::vector<uint32_t>& hashes) {
    auto place = [&slots](uint32_t hash, int32_t entry) {
        const size_t mask = slots.size() - 1;
        size_t at = hash & mask;
        while (slots[at] >= 0) at = (at + 1) & mask;
        slots[at] = entry;
    };
    if (hashes.size() * 2 > slots.size()) {
        slots.assign(std::max<size_t>(64, slots.size() * 2), -1);
        for (size_t i = 0; i + 1 < hashes.size(); ++i) place(hashes[i], static_cast<int32_t>(i));
    }
    place(hashes.back(), static_cast<int32_t>(hashes.size() - 1));
}

// The list and the tables being built: each text and paint once. The
// texts and paints already in the tables are found by their hashes, so a
// build allocates nothing once the list's storage has grown to the size of
// a frame and its tables hold what the frame shows.
struct ListBuilder {
    SceneList& list;
    std::vector<uint32_t>& textStarts = list.textStarts;
    std::vector<uint32_t>& styleStarts = list.styleStarts;
    std::vector<float>& paint = list.paint;

    void add(double value) { list.numbers.push_back(static_cast<float>(value)); }

    int text(const std::string& text) {
        const size_t length = std::strlen(text.c_str());  // a text ends at its first zero byte
        const uint32_t hash = hashOf(text.data(), length);
        const int found = findInTable(list.textSlots, list.textHashes, hash, [&](int i) {
            const char* kept = list.texts.data() + textStarts[i];
            return std::strlen(kept) == length && std::memcmp(kept, text.data(), length) == 0;
        });
        if (found >= 0) return found;
        textStarts.push_back(static_cast<uint32_t>(list.texts.size()));
        list.textHashes.push_back(hash);
        addToTable(list.textSlots, list.textHashes);
        list.texts.append(text.c_str(), length);
        list.texts += '\0';
        return static_cast<int>(textStarts.size() - 1);
    }

    int style(const std::vector<GradientStop>& stops, const SceneColour& colour, double x0, double y0, double x1,
              double y1) {
        paint.clear();
        for (double v : {static_cast<double>(stops.size()), x0, y0, x1, y1}) paint.push_back(static_cast<float>(v));
        if (stops.empty()) paint[1] = paint[2] = paint[3] = paint[4] = 0;
        auto addStop = [this](double offset, const SceneColour& c) {
            for (double v : {offset, c.red, c.green, c.blue, c.alpha}) paint.push_back(static_cast<float>(v));
        };
        if (stops.empty()) addStop(0, colour);
        for (const GradientStop& stop : stops) addStop(stop.offset, stop.colour);
        const uint32_t hash = hashOf(paint.data(), paint.size() * sizeof(float));
        const int found = findInTable(list.styleSlots, list.styleHashes, hash, [&](int i) {
            const size_t at = styleStarts[i], end = i + 1 < static_cast<int>(styleStarts.size()) ? styleStarts[i + 1]
                                                                                                   : list.styles.size();
            return end - at == paint.size() && std::equal(paint.begin(), paint.end(), list.styles.begin() + at);
        });
        if (found >= 0) return found;
        styleStarts.push_back(static_cast<uint32_t>(list.styles.size()));
        list.styleHashes.push_back(hash);
        addToTable(list.styleSlots, list.styleHashes);
        list.styles.insert(list.styles.end(), paint.begin(), paint.end());
        return static_cast<int>(styleStarts.size() - 1);
    }

    void path(const std::vector<PathStep>& path) {
        const size_t lengthAt = list.numbers.size();
        add(0);
        for (const PathStep& step : path) {
            const StepFormat& format = kStepFormats[static_cast<int>(step.op)];
            add(static_cast<int>(step.op));
            for (int k = 0; k < format.values; ++k) add(step.v[k]);
        }
        list.numbers[lengthAt] = static_cast<float>(list.numbers.size() - lengthAt - 1);
    }

    void item(const ScenePrimitive& item) {
        using Kind = ScenePrimitive::Kind;
        add(static_cast<int>(item.kind));
        switch (item.kind) {
            case Kind::Fill:
            case Kind::Stroke:
                add(style(item.gradient, item.colour, item.x0, item.y0, item.x1, item.y1));
                if (item.kind == Kind::Stroke) {
                    add(item.lineWidth);
                    add(item.roundCap ? 1 : 0);
                }
                path(item.path);
                break;
            case Kind::Text:
                add(text(item.text));
                add(item.face == SceneFace::Title ? 1 : 0);
                for (double v : {item.sizeX, item.sizeY, item.width, item.x, item.y}) add(v);
                add(style({}, item.colour, 0, 0, 0, 0));
                break;
            case Kind::Clip: path(item.path); break;
            case Kind::Save:
            case Kind::Restore: break;
            case Kind::Transform:
                for (double v : {item.x, item.y, item.rotation}) add(v);
                break;
        }
    }
};

int controlIndexOf(const char* control) {
    for (size_t i = 0; i < std::size(kControlKeys); ++i)
        if (std::strcmp(kControlKeys[i].control, control) == 0) return static_cast<int>(i);
    return -1;
}

}  // namespace

namespace {

void clearTables(SceneList& list) {
    list.texts.clear();
    list.styles.clear();
    list.textStarts.clear();
    list.styleStarts.clear();
    list.textHashes.clear();
    list.styleHashes.clear();
    std::fill(list.textSlots.begin(), list.textSlots.end(), -1);
    std::fill(list.styleSlots.begin(), list.styleSlots.end(), -1);
}

void addScene(const Scene& scene, SceneList& list) {
    list.numbers.clear();
    ListBuilder b{list};
    b.add(scene.width);
    b.add(scene.height);
    b.add(static_cast<double>(scene.prompts.size()));
    for (const ScenePromptBox& box : scene.prompts)
        for (double v : {static_cast<double>(controlIndexOf(box.control)), box.x, box.y, box.width, box.height})
            b.add(v);
    for (const ScenePrimitive& item : scene.items) b.item(item);
}

}  // namespace

void sceneToList(const Scene& scene, SceneList& list) {
    clearTables(list);
    addScene(scene, list);
}

void sceneToListKeepingTables(const Scene& scene, SceneList& list) {
    if (list.texts.size() > kKeptTextBytesMost || list.styleStarts.size() > kKeptStylesMost) {
        clearTables(list);
        ++list.tablesStarted;
    }
    addScene(scene, list);
}

SceneList sceneToList(const Scene& scene) {
    SceneList list;
    sceneToList(scene, list);
    return list;
}

void buildScene(const World& world, int width, int height, Scene& scene) {
    scene.width = width;
    scene.height = height;
    scene.prompts.clear();
    Builder b{scene, {}};
    b.path.reserve(64);
    if (!screenCovered(world)) addGameWorld(b, world, width, height);
    for (const DrawItem& item : world.draws) {
        if (item.kind == DrawItem::Kind::Sprite) addSprite(b, item, width, height);
        else addText(b, item, width, height);
    }
    addPromptBar(b, world, width, height);
    scene.items.resize(b.used);
}

Scene buildScene(const World& world, int width, int height) {
    Scene scene;
    buildScene(world, width, height, scene);
    return scene;
}

void appendJsonNumber(std::string& out, double value) { appendNumber(out, value); }

void appendJsonString(std::string& out, const std::string& text) { appendString(out, text); }


std::string sceneToJson(const Scene& scene) {
    std::string out = "{\"width\":" + std::to_string(scene.width) + ",\"height\":" + std::to_string(scene.height) +
                      ",\"items\":[";
    for (size_t i = 0; i < scene.items.size(); ++i) {
        if (i) out += ',';
        appendPrimitive(out, scene.items[i]);
    }
    out += "],\"prompts\":[";
    for (size_t i = 0; i < scene.prompts.size(); ++i) {
        const ScenePromptBox& box = scene.prompts[i];
        out += i ? ",{\"control\":" : "{\"control\":";
        appendString(out, box.control);
        for (const auto& field : {std::make_pair(",\"x\":", box.x), std::make_pair(",\"y\":", box.y),
                                  std::make_pair(",\"width\":", box.width), std::make_pair(",\"height\":", box.height)}) {
            out += field.first;
            appendNumber(out, field.second);
        }
        out += '}';
    }
    out += "]}";
    return out;
}

std::string controlKeysJson() {
    std::string out = "[";
    for (const ControlKey& entry : kControlKeys) {
        if (out.size() > 1) out += ',';
        out += "{\"control\":";
        appendString(out, entry.control);
        out += ",\"glyph\":";
        appendString(out, entry.glyph);
        out += ",\"key\":";
        appendString(out, entry.domKey);
        out += ",\"pad\":";
        appendNumber(out, entry.padButton);
        out += ",\"padGlyph\":";
        appendString(out, entry.padGlyph);
        out += '}';
    }
    return out + "]";
}

}  // namespace sim
