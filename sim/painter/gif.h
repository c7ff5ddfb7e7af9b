// The walkthrough's animated GIF (the README's walkthrough of the demo
// road), written with giflib: frames come in as RGB images, one after
// another, each with how long it shows. A frame that looks exactly like the
// one before only makes that one show longer. Each frame gets a palette of
// its own: its exact colours when it has at most 255, otherwise the 255 that
// giflib's quantizer (GifQuantizeBuffer) picks for the whole frame. It is
// written as the rectangle whose shown colours change, with the pixels whose
// shown colour stays left transparent.
//
//   sim::GifWriter gif;
//   if (!sim::beginGif(gif, "walk.gif", 960, 540, error)) ...
//   sim::addGifFrame(gif, image, 10);   // hundredths of a second
//   if (!sim::endGif(gif, error)) ...
//
// Deterministic: the same frames give the same bytes.
#pragma once

#include <string>

#include "render.h"

struct GifFileType;

namespace sim {

struct GifWriter {
    GifFileType* file = nullptr;
    int width = 0, height = 0;  // pixels, every frame's size
    Image shown;                // the picture as shown after the last frame written
    Image pending;              // the frame waiting for its time to be known
    int pendingDelay = 0;       // hundredths of a second
    bool failed = false;
};

// Opens `path` for a looping animation; false with a message when it cannot.
bool beginGif(GifWriter& gif, const std::string& path, int width, int height, std::string& error);
// Adds a frame (of the GIF's size) shown for `delay` hundredths of a second.
void addGifFrame(GifWriter& gif, const Image& image, int delay);
// Writes the last frame and the trailer and closes the file.
bool endGif(GifWriter& gif, std::string& error);

}  // namespace sim
