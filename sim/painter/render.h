// The preview renderer: turns one frame of the simulated world (the sprites
// and texts the plug-in drew, and the prompts the game shows) into a picture.
// The game's textures cannot be shipped, so each texture is drawn as a
// placeholder that shows what it is: card pictures as card-shaped panels with
// the card's name, tinted frames in their tint, the red selection frame,
// lines, icons and backgrounds as simple shapes, all honouring alpha. Texts
// use real fonts (a bold serif for the title face, a sans for the body face),
// without their markup tags.
//
// What the picture shows is decided by the portable scene (scene.h); this is
// its cairo painter. Linux only (cairo); the portable scenario runner takes
// it as a ScreenshotWriter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct World;

constexpr int kDefaultImageWidth = 1920;   // pixels
constexpr int kDefaultImageHeight = 1080;

struct RenderOptions {
    int width = kDefaultImageWidth;
    int height = kDefaultImageHeight;
};

// A rendered frame: 8-bit red, green, blue per pixel, row by row.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // width * height * 3
};

struct Rgb {
    int red, green, blue;
};

Image renderFrame(const World& world, const RenderOptions& options);
Rgb pixelAt(const Image& image, int x, int y);

// Renders the frame and writes it as a PNG file; false with a message on failure.
bool writeFramePng(const World& world, const std::string& path, const RenderOptions& options, std::string& error);

}  // namespace sim
