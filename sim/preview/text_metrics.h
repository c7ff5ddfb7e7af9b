// Text measurement for the scene: how long a text is and how tall a line is
// in the preview's two faces, per pixel of font size, with no font library
// (text_metrics.cpp says where the widths come from).
#pragma once

#include <string>

#include "scene.h"

namespace sim {

// The advance of a UTF-8 text at font size 1 (multiply by the size in pixels).
double textAdvance(SceneFace face, const std::string& utf8);
// Baseline to the top of the face, and line to line, at font size 1.
double fontAscent(SceneFace face);
double fontLineHeight(SceneFace face);

}  // namespace sim
