// The game's text markup, as the plug-in writes it for the game's text
// native ("<FONT FACE='$title' COLOR='#%04X'>Dead Eye</FONT>"): what it says
// and which face it names. The world reads it for page titles and scenario
// checks; the scene reads it to lay text out.
#pragma once

#include <string>

namespace sim {

// The text of a markup string without its tags ("<FONT ...>Back</FONT>" -> "Back").
std::string stripMarkup(const std::string& markup);
// Whether the text of a markup string without its tags is `text`; the same
// as stripMarkup(markup) == text, without making the stripped text.
bool markupSays(const std::string& markup, const char* text);
// The font face a markup string names ("$title", "$body"), "" when none.
std::string markupFace(const std::string& markup);

// A text as the game lays it out: the markup of its face, the x of its left
// end or, when centred, of its middle. A markup inside a centred paragraph,
//   <TEXTFORMAT RIGHTMARGIN='0'><P ALIGN='Center'> ... </P></TEXTFORMAT>
// runs from the x it was drawn at to the screen's right edge (1), so its
// middle is at (x + 1) / 2. Any other markup starts at x.
struct TextPlacement {
    std::string faceMarkup;
    float x = 0;
    bool centred = false;
};
TextPlacement placeText(const std::string& markup, float drawnAtX);

}  // namespace sim
