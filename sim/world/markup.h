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

}  // namespace sim
