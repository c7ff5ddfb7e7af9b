// The menu's shared geometry, in screen fractions: what more than one page
// (or a page and the tier marks) places things by. A page's own layout stays
// in a table above the page's code; what the pages share is said here once.
//
//   ABILITY LOADOUT, column c (0..3)          CARD TIERS, column c (0..2)
//      label      (0.217 + 0.179 c, 0.165)       the same, 0.09 further right
//   ┌──────────┐  card (0.13 + 0.179 c, 0.2)
//   │  frame   │  tier frame (0.133 + ..., 0.204)
//   │    I     │  numeral (0.2155 + ..., 0.58)
//   └──────────┘  red selection frame around the card
//
// The list pages' grid (6 cells a row) has its own, smaller cells and
// selection frame.
#pragma once

#include <cstdint>

// A place for a sprite whose texture or colour the page chooses per frame.
struct Box {
    float x, y, width, height;
};

// One side of the red selection frame, placed for column 0 and row 0.
struct FramePiece {
    const char* texture;  // from "menu_textures"
    float x, y, width, height;
};

// [SECTION] Card columns: ABILITY LOADOUT and CARD TIERS

// One column of cards, placed as column 0 of the loadout; column c stands
// c steps to the right.
struct CardColumnGeometry {
    float step;                      // between two columns
    float labelX, labelY;            // the label over the card, centred
    float labelScale;
    int32_t labelAlpha;              // white labels, faint
    Box card;                        // the card (or its back)
    Box tierFrame;                   // the frame behind the card, tinted by category and tier
    float numeralX, numeralY;        // the tier numeral on the card, centred, in black
    float numeralScale;
    FramePiece selectionFrame[4];    // the red frame over the card: left, right, top, bottom
};

constexpr CardColumnGeometry kCardColumns = {
    0.179f,
    0.217f, 0.165f, 0.4f, 50,
    {0.13f, 0.2f, 0.17f, 0.47f},
    {0.133f, 0.204f, 0.163f, 0.463f},
    0.2155f, 0.58f, 0.4f,
    {
        {"crafting_highlight_l", 0.122f, 0.2035f, 0.015f, 0.47f},
        {"crafting_highlight_r", 0.293f, 0.204f, 0.015f, 0.47f},
        {"crafting_highlight_t", 0.129f, 0.1935f, 0.172f, 0.03f},
        {"crafting_highlight_b", 0.1285f, 0.65f, 0.1728f, 0.03f},
    },
};

// CARD TIERS' column c stands this far right of the loadout's column c.
constexpr float kCardTiersShift = 0.09f;

// The card backs under loadout columns 1..3 (by column - 1), a hair right of
// the card drawn over them; CARD TIERS draws those of its columns 1 and 2
// shifted like the rest.
constexpr float kCardBackLeft[] = {0.31f, 0.49f, 0.67f};

// How far right of the loadout's column 0 its column `column` stands.
inline float loadoutColumnDx(int32_t column) { return kCardColumns.step * static_cast<float>(column); }
// How far right of the loadout's column 0 CARD TIERS' column `column` stands.
inline float cardTiersColumnDx(int32_t column) { return kCardTiersShift + loadoutColumnDx(column); }

// [SECTION] List grid: DEAD EYE ABILITIES and the passive tabs

// Cell (column c, row r) stands c column steps right of and r row steps
// below cell (0, 0).
constexpr float kListColumnStep = 0.09f;
constexpr float kListRowStep = 0.2f;

// The red frame over cell (0, 0).
constexpr FramePiece kListSelectionFrame[4] = {
    {"crafting_highlight_l", 0.397f, 0.1335f, 0.015f, 0.175f},
    {"crafting_highlight_r", 0.48f, 0.13f, 0.015f, 0.175f},
    {"crafting_highlight_t", 0.404f, 0.125f, 0.084f, 0.025f},
    {"crafting_highlight_b", 0.4038f, 0.289f, 0.0845f, 0.025f},
};

inline float listColumnDx(int32_t column) { return kListColumnStep * static_cast<float>(column); }
inline float listRowDy(int32_t row) { return kListRowStep * static_cast<float>(row); }
