// Throwaway until the scene lands.
#include "controls.h"
#include "scene.h"
namespace sim {
std::string controlKeysJson() {
    std::string out = "[";
    for (const ControlKey& k : kControlKeys) {
        // Only the opening bracket makes the length 1, so the first entry gets no comma before it.
        if (out.size() > 1) out += ',';
        // The strings go in unescaped, so a quote or backslash in the table would break the JSON.
        out += std::string("{\"control\":\"") + k.control + "\",\"glyph\":\"" + k.glyph + "\",\"key\":\"" + k.domKey + "\"}";
    }
    return out + "]";
}
Scene buildScene(const World&, int width, int height) { Scene s; s.width = width; s.height = height; return s; }
// Writes an empty item list whatever the scene holds.
std::string sceneToJson(const Scene& s) { return "{\"width\":" + std::to_string(s.width) + ",\"height\":" + std::to_string(s.height) + ",\"items\":[]}"; }
}
