// The walkthrough's GIF writer, read back with giflib's decoder: frames of
// few colours come back exactly, a repeated frame only lengthens the one
// before, a frame of many colours comes back close, noise long enough to
// fill the LZW dictionary many times and strips of every length decode, and
// the same frames always give the same bytes.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "gif.h"

namespace {

namespace fs = std::filesystem;

// [SECTION] The GIF read back with giflib

struct DecodedFrame {
    std::vector<uint8_t> rgb;  // the whole picture after this frame, as shown
    int delay = 0;             // hundredths of a second
};

struct Decoded {
    int width = 0, height = 0;
    bool loops = false;
    std::vector<DecodedFrame> frames;
    std::string error;
};

// Reads the file with giflib's decoder and composes each frame onto the
// picture before it, its transparent pixels letting that show through.
Decoded decodeGif(const std::string& path) {
    Decoded gif;
    int code = 0;
    GifFileType* file = DGifOpenFileName(path.c_str(), &code);
    if (!file) return gif.error = GifErrorString(code), gif;
    if (DGifSlurp(file) != GIF_OK) {
        gif.error = GifErrorString(file->Error);
        DGifCloseFile(file, &code);
        return gif;
    }
    std::ifstream header(path, std::ios::binary);
    std::string signature(6, '\0');
    header.read(&signature[0], 6);
    if (signature != "GIF89a") gif.error = "not a GIF89a";
    gif.width = file->SWidth, gif.height = file->SHeight;
    std::vector<uint8_t> canvas(static_cast<size_t>(gif.width) * gif.height * 3, 0);
    for (int n = 0; n < file->ImageCount && gif.error.empty(); ++n) {
        const SavedImage& image = file->SavedImages[n];
        for (int e = 0; e + 1 < image.ExtensionBlockCount; ++e) {
            const ExtensionBlock& block = image.ExtensionBlocks[e];
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0)
                gif.loops = true;
        }
        GraphicsControlBlock control{};
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(file, n, &control);
        const GifImageDesc& where = image.ImageDesc;
        const ColorMapObject* palette = where.ColorMap ? where.ColorMap : file->SColorMap;
        if (!palette) {
            gif.error = "a frame without a palette";
            break;
        }
        for (int j = 0; j < where.Height; ++j)
            for (int i = 0; i < where.Width; ++i) {
                int index = image.RasterBits[static_cast<size_t>(j) * where.Width + i];
                if (index == control.TransparentColor) continue;
                const GifColorType& colour = palette->Colors[index];
                uint8_t* at = &canvas[(static_cast<size_t>(where.Top + j) * gif.width + where.Left + i) * 3];
                at[0] = colour.Red, at[1] = colour.Green, at[2] = colour.Blue;
            }
        gif.frames.push_back({canvas, control.DelayTime});
    }
    DGifCloseFile(file, &code);
    return gif;
}

// [SECTION] Frames to write

sim::Image picture(int width, int height, uint32_t (*colourAt)(int x, int y)) {
    sim::Image image;
    image.width = width, image.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t c = colourAt(x, y);
            image.rgb.insert(image.rgb.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
        }
    return image;
}

class SimGifTest : public ::testing::Test {
protected:
    fs::path path = fs::temp_directory_path() / ("sim_gif_test_" + std::to_string(::getpid()) + ".gif");
    ~SimGifTest() override { fs::remove(path); }

    Decoded write(const std::vector<std::pair<sim::Image, int>>& frames) {
        sim::GifWriter gif;
        std::string error;
        EXPECT_TRUE(sim::beginGif(gif, path.string(), frames[0].first.width, frames[0].first.height, error)) << error;
        for (const auto& frame : frames) sim::addGifFrame(gif, frame.first, frame.second);
        EXPECT_TRUE(sim::endGif(gif, error)) << error;
        Decoded decoded = decodeGif(path.string());
        EXPECT_EQ(decoded.error, "");
        return decoded;
    }
};

// A page: a dark band, a pale card and a red frame (few colours).
uint32_t page(int x, int y) { return (x >= 20 && x < 50 && y >= 10 && y < 40) ? 0xE6D8B6 : y < 8 ? 0x282218 : 0x0C0B0A; }
// The same page with the red frame moved onto the card's corner.
uint32_t pageSelected(int x, int y) { return (x >= 45 && x < 55 && y >= 35 && y < 45) ? 0xFA0000 : page(x, y); }
// A smooth gradient across every channel: far more than 256 colours.
uint32_t gradient(int x, int y) { return (uint32_t(x * 4) << 16) | (uint32_t(y * 4) << 8) | uint32_t((x + y) * 2); }
// Noise of 200 colours: long enough to fill the LZW dictionary again and again.
uint32_t noise(int x, int y) {
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
    h ^= h >> 13, h *= 0x5bd1e995u, h ^= h >> 15;
    return (h % 200) * 0x010203u;
}

// [SECTION] Tests

TEST_F(SimGifTest, FramesOfFewColoursComeBackExactlyAndARepeatOnlyShowsLonger) {
    sim::Image first = picture(64, 48, page), second = picture(64, 48, pageSelected);
    Decoded gif = write({{first, 10}, {second, 10}, {second, 25}, {first, 5}});
    EXPECT_EQ(gif.width, 64);
    EXPECT_EQ(gif.height, 48);
    EXPECT_TRUE(gif.loops);
    ASSERT_EQ(gif.frames.size(), 3u);
    EXPECT_EQ(gif.frames[0].rgb, first.rgb);
    EXPECT_EQ(gif.frames[1].rgb, second.rgb);
    EXPECT_EQ(gif.frames[2].rgb, first.rgb);
    EXPECT_EQ(gif.frames[0].delay, 10);
    EXPECT_EQ(gif.frames[1].delay, 35);
    EXPECT_EQ(gif.frames[2].delay, 5);
}

TEST_F(SimGifTest, AFrameOfManyColoursComesBackCloseAndNoiseAndStripsOfAnyLengthDecode) {
    sim::Image smooth = picture(64, 64, gradient), noisy = picture(256, 256, noise);
    Decoded gif = write({{smooth, 10}});
    ASSERT_EQ(gif.frames.size(), 1u);
    // giflib's quantizer works on 5 bits a channel: close on the whole,
    // within a few shades at worst.
    int worst = 0;
    double total = 0;
    for (size_t i = 0; i < smooth.rgb.size(); ++i) {
        int error = std::abs(smooth.rgb[i] - gif.frames[0].rgb[i]);
        worst = std::max(worst, error);
        total += error;
    }
    EXPECT_LE(total / smooth.rgb.size(), 8.0);
    EXPECT_LE(worst, 48);

    gif = write({{noisy, 10}});
    ASSERT_EQ(gif.frames.size(), 1u);
    EXPECT_EQ(gif.frames[0].rgb, noisy.rgb);

    // Strips of every length up to a few hundred pixels: somewhere the data
    // ends just as the reader's codes grow a bit wider.
    for (int length = 1; length <= 300; ++length) {
        sim::Image strip = picture(length, 1, noise);
        gif = write({{strip, 10}});
        ASSERT_EQ(gif.frames.size(), 1u) << length;
        ASSERT_EQ(gif.frames[0].rgb, strip.rgb) << length;
    }
}

TEST_F(SimGifTest, TheSameFramesGiveTheSameBytes) {
    auto bytes = [&]() {
        write({{picture(64, 64, gradient), 10}, {picture(64, 64, page), 20}});
        std::ifstream file(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    };
    std::string once = bytes();
    EXPECT_FALSE(once.empty());
    EXPECT_EQ(bytes(), once);
}

}  // namespace
