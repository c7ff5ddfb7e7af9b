// A frame of the simulated world as text: what the plug-in drew in it, in
// draw order, one line an item, then the prompts the game shows. It is the
// same data the preview pictures are painted from, written so that a person
// can read it and a diff of two frames names the item that changed:
//
//   sprite credits/credit_background  centre 0.5 0.5  size 1 1  rotation 0  colour 255 255 255  alpha 255
//   text "<FONT FACE='$title' COLOR='#%04X'>Dead Eye</FONT>"  at 0.217 0.165  scale 0.4 0.4  colour 255 255 255  alpha 50  centred
//   prompt "Select"  INPUT_FRONTEND_ACCEPT  mode B  enabled  shown
//
// Sprites are given as the game receives them, by their centre. Numbers are
// written with at most five decimals, trailing zeros dropped. A text is
// written as the game lays it out (placeText): the markup of its face,
// quoted, with a line break written \n, and the x of its left end or, when
// centred, of its middle. A prompt is
// listed when it is enabled or shown in the frame (the passive list's tab
// prompts are enabled but not shown), in the order the plug-in created them.
//
// The golden files in tests/golden/ are such texts; abilitycards-sim writes
// them with --frame-text. Portable: no cairo, no files.
#pragma once

#include <string>

namespace sim {

struct World;

// The frame the world holds now (the last one run), as lines of text, each
// ending in a line break.
std::string frameText(const World& world);

}  // namespace sim
