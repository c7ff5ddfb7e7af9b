// The walkthrough's GIF writer, read back by a decoder written here from the
// GIF format: frames of few colours come back exactly, a repeated frame only
// lengthens the one before, a frame of many colours comes back close, noise
// long enough to fill the LZW dictionary many times and strips of every
// length decode, and the same frames always give the same bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "gif.h"

namespace {

namespace fs = std::filesystem;

// [SECTION] A GIF reader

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

std::vector<uint8_t> unLzw(const std::vector<uint8_t>& data, int minimumBits, std::string& error) {
    const int clear = 1 << minimumBits, end = clear + 1;
    std::vector<std::vector<uint8_t>> table;
    int bits = minimumBits + 1;
    auto reset = [&]() {
        table.clear();
        for (int i = 0; i < clear + 2; ++i) table.push_back({static_cast<uint8_t>(i)});
        bits = minimumBits + 1;
    };
    reset();
    std::vector<uint8_t> out, previous;
    bool first = true;
    size_t bit = 0;
    while (bit + bits <= data.size() * 8) {
        int code = 0;
        for (int k = 0; k < bits; ++k, ++bit) code |= ((data[bit / 8] >> (bit % 8)) & 1) << k;
        if (code == clear) {
            reset();
            first = true;
            continue;
        }
        if (code == end) return out;
        std::vector<uint8_t> entry;
        if (first) {
            if (code >= clear) return error = "first code is not a colour", out;
            entry = table[code];
        } else {
            if (code < static_cast<int>(table.size())) entry = table[code];
            else if (code == static_cast<int>(table.size())) entry = previous, entry.push_back(previous[0]);
            else return error = "code " + std::to_string(code) + " beyond the table", out;
            if (table.size() < 4096) {
                std::vector<uint8_t> added = previous;
                added.push_back(entry[0]);
                table.push_back(added);
            }
            if (static_cast<int>(table.size()) == (1 << bits) && bits < 12) ++bits;
        }
        out.insert(out.end(), entry.begin(), entry.end());
        previous = entry;
        first = false;
    }
    error = "no end code";
    return out;
}

Decoded decodeGif(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> d((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Decoded gif;
    auto u16 = [&](size_t at) { return d[at] | (d[at + 1] << 8); };
    if (d.size() < 13 || std::string(d.begin(), d.begin() + 6) != "GIF89a") return gif.error = "not a GIF89a", gif;
    gif.width = u16(6), gif.height = u16(8);
    size_t p = 13 + ((d[10] & 0x80) ? 3u << ((d[10] & 7) + 1) : 0u);
    std::vector<uint8_t> canvas(static_cast<size_t>(gif.width) * gif.height * 3, 0);
    int delay = 0, transparent = -1;
    while (p < d.size() && gif.error.empty()) {
        if (d[p] == 0x3B) return gif;
        if (d[p] == 0x21) {
            if (d[p + 1] == 0xF9) delay = u16(p + 4), transparent = (d[p + 3] & 1) ? d[p + 6] : -1;
            if (d[p + 1] == 0xFF && std::string(d.begin() + p + 3, d.begin() + p + 14) == "NETSCAPE2.0") gif.loops = true;
            p += 2;
            while (p < d.size() && d[p]) p += d[p] + 1;
            ++p;
            continue;
        }
        if (d[p] != 0x2C) return gif.error = "unknown block", gif;
        int x = u16(p + 1), y = u16(p + 3), w = u16(p + 5), h = u16(p + 7), flags = d[p + 9];
        p += 10;
        if (!(flags & 0x80)) return gif.error = "a frame without its palette", gif;
        std::vector<uint8_t> palette(d.begin() + p, d.begin() + p + (3u << ((flags & 7) + 1)));
        p += palette.size();
        int minimumBits = d[p++];
        std::vector<uint8_t> data;
        while (p < d.size() && d[p]) data.insert(data.end(), d.begin() + p + 1, d.begin() + p + 1 + d[p]), p += d[p] + 1;
        ++p;
        std::vector<uint8_t> indices = unLzw(data, minimumBits, gif.error);
        if (indices.size() != static_cast<size_t>(w) * h) return gif.error += " (wrong pixel count)", gif;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                int index = indices[static_cast<size_t>(j) * w + i];
                if (index == transparent) continue;
                for (int c = 0; c < 3; ++c) canvas[(static_cast<size_t>(y + j) * gif.width + x + i) * 3 + c] = palette[index * 3 + c];
            }
        gif.frames.push_back({canvas, delay});
    }
    if (gif.error.empty()) gif.error = "no trailer";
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
    int worst = 0;
    for (size_t i = 0; i < smooth.rgb.size(); ++i) worst = std::max(worst, std::abs(smooth.rgb[i] - gif.frames[0].rgb[i]));
    EXPECT_LE(worst, 24);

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
