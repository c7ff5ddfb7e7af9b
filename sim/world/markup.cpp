/*
 * Reads the game's markup by walking its characters, without building a tree. stripMarkup and
 * markupSays share the same in-tag rules, so a change to one must be made to the other: an
 * unclosed '<' hides the rest, and a '>' outside a tag is text. markupFace and placeText look for
 * fixed character runs instead, so spelling and quotes must match exactly.
 */
#include "markup.h"

namespace sim {

std::string stripMarkup(const std::string& markup) {
    std::string text;
    bool inTag = false;
    for (char ch : markup) {
        if (ch == '<') inTag = true;
        else if (ch == '>' && inTag) inTag = false;
        else if (!inTag) text += ch;
    }
    return text;
}

bool markupSays(const std::string& markup, const char* text) {
    bool inTag = false;
    for (char ch : markup) {
        if (ch == '<') inTag = true;
        else if (ch == '>' && inTag) inTag = false;
        else if (!inTag && (*text == '\0' || *text++ != ch)) return false;
    }
    return *text == '\0';
}

std::string markupFace(const std::string& markup) {
    const std::string key = "FACE='";
    size_t start = markup.find(key);
    if (start == std::string::npos) return std::string();
    start += key.size();
    size_t end = markup.find('\'', start);
    return end == std::string::npos ? std::string() : markup.substr(start, end - start);
}

namespace {

// The game's paragraph markup, written out on its own (as the record's
// hashes are): a plug-in that wrote it otherwise would not be centred.
constexpr char kCentredOpen[] = "<TEXTFORMAT RIGHTMARGIN='0'><P ALIGN='Center'>";
constexpr char kCentredClose[] = "</P></TEXTFORMAT>";

}  // namespace

TextPlacement placeText(const std::string& markup, float drawnAtX) {
    const size_t open = sizeof kCentredOpen - 1, close = sizeof kCentredClose - 1;
    // The size is tested first, so the opening and closing parts cannot overlap in a short string.
    const bool centred = markup.size() >= open + close && markup.compare(0, open, kCentredOpen) == 0 &&
                         markup.compare(markup.size() - close, close, kCentredClose) == 0;
    if (!centred) return {markup, drawnAtX, false};
    // Drawn at 0.5, the middle is (0.5 + 1) / 2 = 0.75.
    return {markup.substr(open, markup.size() - open - close), (drawnAtX + 1.0f) / 2.0f, true};
}

}  // namespace sim
