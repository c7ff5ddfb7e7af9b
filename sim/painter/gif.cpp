// The walkthrough's GIF (gif.h) through giflib: GIF89a with the looping
// extension, one graphic control block and one image per written frame.
// Each frame is made into palette indices for the whole picture; the image
// written is the rectangle whose shown colours change, its pixels whose
// shown colour stays given the transparent index, so the frame before shows
// through. giflib quantizes, compresses and writes the blocks.
//
// Index:
//   [SECTION] Constants
//   [SECTION] Palette
//   [SECTION] Frames
//   [SECTION] Public functions
#include "gif.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace sim {

namespace {

// [SECTION] Constants

constexpr int kMaxColours = 255;  // per frame; one more index is the transparent one
constexpr int kColourBits = 8;    // the screen's colour resolution
// Loop for ever: the NETSCAPE2.0 application extension, its sub-block
// "1, loop count 0".
constexpr char kLoopApplication[] = "NETSCAPE2.0";
constexpr unsigned char kLoopForever[] = {1, 0, 0};

// [SECTION] Palette

// A frame as indices into its palette, row after row.
struct Indexed {
    std::vector<GifColorType> palette;
    std::vector<GifPixelType> indices;
};

uint32_t colourAt(const std::vector<uint8_t>& rgb, size_t pixel) {
    return (uint32_t{rgb[pixel * 3]} << 16) | (uint32_t{rgb[pixel * 3 + 1]} << 8) | rgb[pixel * 3 + 2];
}

// Few colours: each its own entry, in the order of their values.
bool exactColours(const Image& image, Indexed& out) {
    const size_t pixels = image.rgb.size() / 3;
    std::unordered_map<uint32_t, int> indexOf;
    for (size_t p = 0; p < pixels; ++p) {
        indexOf.emplace(colourAt(image.rgb, p), 0);
        if (static_cast<int>(indexOf.size()) > kMaxColours) return false;
    }
    std::vector<uint32_t> colours;
    for (const auto& entry : indexOf) colours.push_back(entry.first);
    std::sort(colours.begin(), colours.end());
    for (uint32_t colour : colours) {
        indexOf[colour] = static_cast<int>(out.palette.size());
        out.palette.push_back({static_cast<GifByteType>(colour >> 16), static_cast<GifByteType>(colour >> 8),
                               static_cast<GifByteType>(colour)});
    }
    for (size_t p = 0; p < pixels; ++p) out.indices.push_back(static_cast<GifPixelType>(indexOf[colourAt(image.rgb, p)]));
    return true;
}

// Many colours: giflib's quantizer picks kMaxColours for the frame.
bool quantizedColours(const Image& image, Indexed& out) {
    const size_t pixels = image.rgb.size() / 3;
    std::vector<GifByteType> red(pixels), green(pixels), blue(pixels);
    for (size_t p = 0; p < pixels; ++p)
        red[p] = image.rgb[p * 3], green[p] = image.rgb[p * 3 + 1], blue[p] = image.rgb[p * 3 + 2];
    int size = kMaxColours;
    out.palette.resize(kMaxColours);
    out.indices.resize(pixels);
    if (GifQuantizeBuffer(static_cast<unsigned>(image.width), static_cast<unsigned>(image.height), &size, red.data(),
                          green.data(), blue.data(), out.indices.data(), out.palette.data()) != GIF_OK)
        return false;
    out.palette.resize(static_cast<size_t>(size));
    return true;
}

// [SECTION] Frames

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The smallest rectangle holding every pixel marked; a single pixel when
// none is.
Rect markedRect(const std::vector<bool>& marked, int width, int height) {
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!marked[static_cast<size_t>(y) * width + x]) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = y;
        }
    if (right < 0) return {0, 0, 1, 1};
    return {left, top, right - left + 1, bottom - top + 1};
}

bool writeFrame(GifWriter& gif, const Image& image, int delay) {
    Indexed frame;
    if (!exactColours(image, frame) && !quantizedColours(image, frame)) return false;

    // The picture as it will show, and which of its pixels change.
    const size_t pixels = frame.indices.size();
    Image shown = image;
    std::vector<bool> changes(pixels);
    for (size_t p = 0; p < pixels; ++p) {
        const GifColorType& colour = frame.palette[frame.indices[p]];
        const uint8_t rgb[3] = {colour.Red, colour.Green, colour.Blue};
        std::memcpy(&shown.rgb[p * 3], rgb, 3);
        changes[p] = gif.shown.rgb.empty() || std::memcmp(&gif.shown.rgb[p * 3], rgb, 3) != 0;
    }
    const Rect rect = markedRect(changes, gif.width, gif.height);

    // The palette's size is a power of two with room for the transparent index.
    const int transparent = static_cast<int>(frame.palette.size());
    int tableSize = 2;
    while (tableSize < transparent + 1) tableSize *= 2;
    frame.palette.resize(static_cast<size_t>(tableSize), GifColorType{0, 0, 0});
    ColorMapObject* palette = GifMakeMapObject(tableSize, frame.palette.data());
    if (!palette) return false;

    // Graphic control: keep the frame, how long it shows, its transparent index.
    GraphicsControlBlock control{DISPOSE_DO_NOT, false, delay, transparent};
    GifByteType controlBytes[4];
    const size_t controlSize = EGifGCBToExtension(&control, controlBytes);
    bool ok = EGifPutExtension(gif.file, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(controlSize), controlBytes) == GIF_OK &&
              EGifPutImageDesc(gif.file, rect.x, rect.y, rect.width, rect.height, false, palette) == GIF_OK;
    GifFreeMapObject(palette);
    std::vector<GifPixelType> line(static_cast<size_t>(rect.width));
    for (int y = rect.y; ok && y < rect.y + rect.height; ++y) {
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            const size_t p = static_cast<size_t>(y) * gif.width + x;
            line[x - rect.x] = changes[p] ? frame.indices[p] : static_cast<GifPixelType>(transparent);
        }
        ok = EGifPutLine(gif.file, line.data(), rect.width) == GIF_OK;
    }
    gif.shown = std::move(shown);
    return ok;
}

}  // namespace

// [SECTION] Public functions

bool beginGif(GifWriter& gif, const std::string& path, int width, int height, std::string& error) {
    gif = GifWriter{};
    // Opened here rather than by giflib, which would make the file readable
    // by its owner only.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    int code = 0;
    gif.file = descriptor < 0 ? nullptr : EGifOpenFileHandle(descriptor, &code);
    if (!gif.file) {
        if (descriptor >= 0) ::close(descriptor);
        error = "cannot write " + path;
        return false;
    }
    gif.width = width;
    gif.height = height;
    EGifSetGifVersion(gif.file, true);
    // No global palette: every frame has its own.
    const bool ok = EGifPutScreenDesc(gif.file, width, height, kColourBits, 0, nullptr) == GIF_OK &&
                    EGifPutExtensionLeader(gif.file, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
                    EGifPutExtensionBlock(gif.file, sizeof kLoopApplication - 1, kLoopApplication) == GIF_OK &&
                    EGifPutExtensionBlock(gif.file, sizeof kLoopForever, kLoopForever) == GIF_OK &&
                    EGifPutExtensionTrailer(gif.file) == GIF_OK;
    if (!ok) gif.failed = true;
    return true;
}

void addGifFrame(GifWriter& gif, const Image& image, int delay) {
    if (!gif.file || image.width != gif.width || image.height != gif.height) {
        gif.failed = true;
        return;
    }
    if (!gif.pending.rgb.empty() && gif.pending.rgb == image.rgb) {
        gif.pendingDelay += delay;
        return;
    }
    if (!gif.pending.rgb.empty() && !gif.failed && !writeFrame(gif, gif.pending, gif.pendingDelay)) gif.failed = true;
    gif.pending = image;
    gif.pendingDelay = delay;
}

bool endGif(GifWriter& gif, std::string& error) {
    if (!gif.file) {
        error = "no GIF is open";
        return false;
    }
    if (!gif.pending.rgb.empty() && !gif.failed && !writeFrame(gif, gif.pending, gif.pendingDelay)) gif.failed = true;
    int code = 0;
    const bool closed = EGifCloseFile(gif.file, &code) == GIF_OK;
    gif.file = nullptr;
    if (gif.failed || !closed) {
        error = "writing the GIF failed";
        return false;
    }
    return true;
}

}  // namespace sim
