/*
 * Reads tagged text character by character, dropping everything from a '<' to the next '>' and
 * keeping a '>' met outside a tag; the face name is cut from between the quotes after FACE=.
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
    // Characters left in the expected text mean the markup ended too early: "<B>Ba</B>" against
    // "Back" stops at 'c'.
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

}  // namespace sim
