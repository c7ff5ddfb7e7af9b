// An animated GIF writer for the simulator's frames (the README's
// walkthrough of the demo road), with no image library: frames come in as
// RGB images, one after another, each with how long it shows. A frame that
// looks exactly like the one before only makes that one show longer; a new
// frame is written as the rectangle that changed, in its own palette of at
// most 256 colours (median cut), with the pixels that did not change left
// transparent.
//
//   sim::GifWriter gif;
//   if (!sim::beginGif(gif, "walk.gif", 960, 540, error)) ...
//   sim::addGifFrame(gif, image, 10);   // hundredths of a second
//   if (!sim::endGif(gif, error)) ...
//
// Portable (no cairo); deterministic: the same frames give the same bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "render.h"

namespace sim {

struct GifWriter {
    std::FILE* file = nullptr;
    int width = 0, height = 0;  // pixels, every frame's size
    Image shown;                // the last frame written, as its source pixels
    Image pending;              // the frame waiting for its time to be known
    int pendingDelay = 0;       // hundredths of a second
    bool failed = false;
};

// Opens `path` and writes the header of a looping animation; false with a
// message when it cannot.
bool beginGif(GifWriter& gif, const std::string& path, int width, int height, std::string& error);
// Adds a frame (of the GIF's size) shown for `delay` hundredths of a second.
void addGifFrame(GifWriter& gif, const Image& image, int delay);
// Writes the last frame and the trailer and closes the file.
bool endGif(GifWriter& gif, std::string& error);

}  // namespace sim
