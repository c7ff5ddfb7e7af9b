// Sprite drawing: one texture of a texture dictionary for the current frame,
// placed by its top-left corner and size in screen fractions. The draw
// native places a sprite by its centre; the conversion happens here and
// nowhere else. A dictionary that is not loaded yet is requested instead,
// in every call that finds it missing, and nothing is drawn that frame.
// No dictionary is ever released.
#include "ui/sprite.h"

#include "host/natives.h"

void drawSpriteByCentre(const char* dictionary, const char* texture, float centreX, float centreY, float width,
                        float height, float rotation, int32_t red, int32_t green, int32_t blue, int32_t alpha) {
    if (!hasTextureDictLoaded(dictionary)) {
        requestTextureDict(dictionary);
        return;
    }
    drawTexture(dictionary, texture, centreX, centreY, width, height, rotation, red, green, blue, alpha);
}

void drawSprite(const char* dictionary, const char* texture, float x, float y, float width, float height,
                float rotation, int32_t red, int32_t green, int32_t blue, int32_t alpha) {
    drawSpriteByCentre(dictionary, texture, x + width * 0.5f, y + height * 0.5f, width, height, rotation, red, green,
                       blue, alpha);
}
