// Text drawing: one string per call, drawn for the current frame through the
// game's text natives in the title face ("$title") or the body face ("$body").
#pragma once

#include <cstdint>

void drawTitleText(const char* text, float x, float y, int32_t red, int32_t green, int32_t blue, int32_t alpha,
                   bool centred, float scaleX, float scaleY);
void drawBodyText(const char* text, float x, float y, int32_t red, int32_t green, int32_t blue, int32_t alpha,
                  bool centred, float scaleX, float scaleY);

// Tells the text buffers that a new frame begins; buffers of the frame before
// last are recycled from here on.
void beginTextFrame();
