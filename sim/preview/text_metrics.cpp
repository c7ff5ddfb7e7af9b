// Text measurement without a font library: the advance widths of the two
// faces the preview draws with, DejaVu Sans (the body face) and DejaVu Serif
// Bold (the title face), as the fonts give them (font units, 2048 to the em;
// the fonts have no kerning that a plain text run uses). The scene lays texts
// out with these, so the cairo painter (which draws with these very fonts)
// and the canvas (with whatever sans and serif the browser has) put every
// text where the scene says. Covers printable Latin-1 and the four arrows;
// any other character measures as "?".
//
// The table was read from Debian's fonts-dejavu-core (2.37) through cairo,
// with hinted metrics off; a test checks it against cairo's measurement.
//
// Index:
//   [SECTION] Advance widths
//   [SECTION] Measuring
#include "text_metrics.h"

#include <cstdint>

namespace sim {

namespace {

// [SECTION] Advance widths

constexpr double kUnitsPerEm = 2048.0;

// Font units per character: U+0020..U+007E, U+00A0..U+00FF, U+2190..U+2193.
constexpr int kFirstAscii = 0x20, kLastAscii = 0x7E;
constexpr int kFirstLatin1 = 0xA0, kLastLatin1 = 0xFF;
constexpr int kFirstArrow = 0x2190, kLastArrow = 0x2193;
constexpr int kCovered = (kLastAscii - kFirstAscii + 1) + (kLastLatin1 - kFirstLatin1 + 1) + (kLastArrow - kFirstArrow + 1);

constexpr uint16_t kBodyAdvances[] = {
    651, 821, 942, 1716, 1303, 1946, 1597, 563, 799, 799, 1024, 1716, 651, 739, 651, 690,
    1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 690, 690, 1716, 1716, 1716, 1087,
    2048, 1401, 1405, 1430, 1577, 1294, 1178, 1587, 1540, 604, 604, 1343, 1141, 1767, 1532, 1612,
    1235, 1612, 1423, 1300, 1251, 1499, 1401, 2025, 1403, 1251, 1403, 799, 690, 799, 1716, 1024,
    1024, 1255, 1300, 1126, 1300, 1260, 721, 1300, 1298, 569, 569, 1186, 569, 1995, 1298, 1253,
    1300, 1300, 842, 1067, 803, 1298, 1212, 1675, 1212, 1212, 1075, 1303, 690, 1303, 1716, 651,
    821, 1303, 1303, 1303, 1303, 690, 1024, 1024, 2048, 965, 1253, 1716, 739, 2048, 1024, 1024,
    1716, 821, 821, 1024, 1303, 1303, 651, 1024, 821, 965, 1253, 1985, 1985, 1985, 1087, 1401,
    1401, 1401, 1401, 1401, 1401, 1995, 1430, 1294, 1294, 1294, 1294, 604, 604, 604, 604, 1587,
    1532, 1612, 1612, 1612, 1612, 1612, 1716, 1612, 1499, 1499, 1499, 1499, 1251, 1239, 1290, 1255,
    1255, 1255, 1255, 1255, 1255, 2011, 1126, 1260, 1260, 1260, 1260, 569, 569, 569, 569, 1253,
    1298, 1253, 1253, 1253, 1253, 1253, 1716, 1253, 1298, 1298, 1298, 1298, 1212, 1300, 1212, 1716,
    1716, 1716, 1716,
};

constexpr uint16_t kTitleAdvances[] = {
    713, 899, 1067, 1716, 1425, 1946, 1849, 627, 969, 969, 1071, 1716, 713, 850, 713, 748,
    1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 756, 756, 1716, 1716, 1716, 1200,
    2048, 1589, 1731, 1630, 1776, 1561, 1454, 1749, 1935, 958, 969, 1780, 1440, 2267, 1872, 1784,
    1540, 1784, 1702, 1479, 1524, 1786, 1589, 2300, 1589, 1462, 1495, 969, 748, 969, 1716, 1024,
    1024, 1327, 1432, 1247, 1432, 1303, 881, 1432, 1489, 778, 741, 1419, 778, 2167, 1489, 1366,
    1432, 1432, 1079, 1153, 946, 1489, 1190, 1763, 1221, 1190, 1163, 1317, 745, 1317, 1716, 713,
    899, 1425, 1425, 1303, 1425, 745, 1071, 1024, 2048, 997, 1280, 1716, 850, 2048, 1024, 1024,
    1716, 897, 897, 1024, 1499, 1303, 713, 1024, 897, 1024, 1280, 2136, 2136, 2136, 1200, 1589,
    1589, 1589, 1589, 1589, 1589, 2118, 1630, 1561, 1561, 1561, 1561, 958, 958, 958, 958, 1790,
    1872, 1784, 1784, 1784, 1784, 1784, 1716, 1784, 1786, 1786, 1786, 1786, 1462, 1550, 1556, 1327,
    1327, 1327, 1327, 1327, 1327, 1997, 1247, 1303, 1303, 1303, 1303, 778, 778, 778, 778, 1366,
    1489, 1366, 1366, 1366, 1366, 1366, 1716, 1366, 1489, 1489, 1489, 1489, 1190, 1432, 1190, 1716,
    1716, 1716, 1716,
};

static_assert(sizeof(kBodyAdvances) / sizeof(kBodyAdvances[0]) == kCovered, "one width per covered character");
static_assert(sizeof(kTitleAdvances) / sizeof(kTitleAdvances[0]) == kCovered, "one width per covered character");

struct FaceMetrics {
    const uint16_t* advances;
    double ascent, height;  // font units: baseline to the top; line to line
};

constexpr FaceMetrics kFaceMetrics[] = {
    {kBodyAdvances, 1901, 2384},   // SceneFace::Body
    {kTitleAdvances, 1923, 2406},  // SceneFace::Title
};
static_assert(sizeof(kFaceMetrics) / sizeof(kFaceMetrics[0]) == static_cast<int>(SceneFace::Title) + 1,
              "one entry per face");

const FaceMetrics& metricsOf(SceneFace face) { return kFaceMetrics[static_cast<int>(face)]; }

// Where a character's width sits in the tables, -1 when it is not covered.
int indexOf(uint32_t codepoint) {
    if (codepoint >= kFirstAscii && codepoint <= kLastAscii) return static_cast<int>(codepoint - kFirstAscii);
    int at = kLastAscii - kFirstAscii + 1;
    if (codepoint >= kFirstLatin1 && codepoint <= kLastLatin1) return at + static_cast<int>(codepoint - kFirstLatin1);
    at += kLastLatin1 - kFirstLatin1 + 1;
    if (codepoint >= kFirstArrow && codepoint <= kLastArrow) return at + static_cast<int>(codepoint - kFirstArrow);
    return -1;
}

}  // namespace

// [SECTION] Measuring

double textAdvance(SceneFace face, const std::string& utf8) {
    const FaceMetrics& metrics = metricsOf(face);
    const int fallback = indexOf('?');
    double units = 0;
    for (size_t i = 0; i < utf8.size();) {
        // One UTF-8 sequence; a broken one counts byte by byte.
        unsigned char lead = static_cast<unsigned char>(utf8[i]);
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
        if (i + length > utf8.size()) length = 1;
        uint32_t codepoint = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) codepoint = (codepoint << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        int index = indexOf(codepoint);
        units += metrics.advances[index < 0 ? fallback : index];
        i += length;
    }
    return units / kUnitsPerEm;
}

double fontAscent(SceneFace face) { return metricsOf(face).ascent / kUnitsPerEm; }
double fontLineHeight(SceneFace face) { return metricsOf(face).height / kUnitsPerEm; }

}  // namespace sim
