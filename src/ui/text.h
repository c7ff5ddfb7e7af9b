// Text drawing: one string per call, drawn for the current frame through the
// game's text natives in the title face ("$title") or the body face ("$body").
#pragma once

#include <cstdint>

void drawTitleText(const char* text, float x, float y, int32_t red, int32_t green, int32_t blue, int32_t alpha,
                   bool centred, float scaleX, float scaleY);
void drawBodyText(const char* text, float x, float y, int32_t red, int32_t green, int32_t blue, int32_t alpha,
                  bool centred, float scaleX, float scaleY);

// Tells the text buffers that a new frame begins. Each drawn markup lives in
// a buffer of its frame; the buffers of frame N stay valid until frame N+3
// begins and are then reused, so drawing text allocates nothing once the
// buffers have grown to what the busiest frame needs.
void beginTextFrame();

// Storage blocks the text buffers have allocated since the program started
// (stops growing in steady state; tests watch it).
uint64_t textBufferAllocations();
