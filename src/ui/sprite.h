// Sprite drawing by top-left corner and size, in screen fractions. A sprite
// whose dictionary is not loaded yet requests it and draws nothing this frame.
#pragma once

#include <cstdint>

void drawSprite(const char* dictionary, const char* texture, float x, float y, float width, float height,
                float rotation, int32_t red, int32_t green, int32_t blue, int32_t alpha);

// The same, placed by the sprite's centre (the few overlay sprites given by
// their centres; drawSprite converts its corner and calls this).
void drawSpriteByCentre(const char* dictionary, const char* texture, float centreX, float centreY, float width,
                        float height, float rotation, int32_t red, int32_t green, int32_t blue, int32_t alpha);
