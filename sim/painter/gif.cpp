// The animated GIF writer (gif.h): GIF89a with the looping extension, one
// graphic control block and one image per written frame. Each image is the
// rectangle that differs from the frame shown before it, with a local
// palette made for it by median cut, pixels that did not change given the
// transparent index (so the frame before shows through), and LZW-compressed
// indices in 255-byte sub-blocks.
//
// Index:
//   [SECTION] Constants
//   [SECTION] Bytes
//   [SECTION] Palette (median cut)
//   [SECTION] LZW
//   [SECTION] Frames
//   [SECTION] Public functions
#include "gif.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace sim {

namespace {

// [SECTION] Constants

constexpr int kMaxColours = 255;        // per frame; one more index is the transparent one
constexpr int kMaxCodeBits = 12;        // LZW codes are at most 12 bits
constexpr int kMaxCodes = 1 << kMaxCodeBits;
constexpr int kHashSize = 8191;         // LZW dictionary slots (a prime above kMaxCodes)
constexpr int kDisposeNone = 1;         // graphic control: the frame stays for the next one to draw over
constexpr int kMaxSubBlock = 255;       // bytes of data in one sub-block

// [SECTION] Bytes

void put(GifWriter& gif, const void* bytes, size_t size) {
    if (gif.failed) return;
    if (std::fwrite(bytes, 1, size, gif.file) != size) gif.failed = true;
}

void putByte(GifWriter& gif, int value) {
    unsigned char byte = static_cast<unsigned char>(value);
    put(gif, &byte, 1);
}

void putShort(GifWriter& gif, int value) {
    putByte(gif, value & 0xFF);
    putByte(gif, (value >> 8) & 0xFF);
}

// [SECTION] Palette (median cut)

struct ColourCount {
    uint8_t channel[3];
    uint32_t count;
};

struct Box {
    size_t begin, end;  // into the colour list
    int longest;        // the channel with the widest range
    int range;          // that range
    double weight;      // the range times the pixels in the box: the next box split has the most
};

Box measureBox(const std::vector<ColourCount>& colours, size_t begin, size_t end) {
    int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
    uint64_t pixels = 0;
    for (size_t i = begin; i < end; ++i) {
        pixels += colours[i].count;
        for (int c = 0; c < 3; ++c) {
            low[c] = std::min<int>(low[c], colours[i].channel[c]);
            high[c] = std::max<int>(high[c], colours[i].channel[c]);
        }
    }
    Box box{begin, end, 0, high[0] - low[0], 0};
    for (int c = 1; c < 3; ++c)
        if (high[c] - low[c] > box.range) box.longest = c, box.range = high[c] - low[c];
    box.weight = static_cast<double>(box.range) * static_cast<double>(pixels);
    return box;
}

// Splits the colours into at most kMaxColours boxes, each time the box of
// the greatest range times pixels at its weighted median (so the wide, smooth
// backgrounds of the pages keep their exact shades); each box's colour is
// its weighted mean. `indexOf` maps every colour (0xRRGGBB) to its box.
std::vector<uint8_t> medianCut(std::vector<ColourCount>& colours, std::unordered_map<uint32_t, uint8_t>& indexOf) {
    std::vector<Box> boxes = {measureBox(colours, 0, colours.size())};
    while (static_cast<int>(boxes.size()) < kMaxColours) {
        auto widest = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.weight < b.weight; });
        if (widest->range == 0) break;
        Box box = *widest;
        int c = box.longest;
        std::stable_sort(colours.begin() + box.begin, colours.begin() + box.end,
                  [c](const ColourCount& a, const ColourCount& b) { return a.channel[c] < b.channel[c]; });
        uint64_t total = 0, running = 0;
        for (size_t i = box.begin; i < box.end; ++i) total += colours[i].count;
        size_t split = box.begin + 1;
        for (size_t i = box.begin; i + 1 < box.end; ++i) {
            running += colours[i].count;
            split = i + 1;
            if (running * 2 >= total) break;
        }
        *widest = measureBox(colours, box.begin, split);
        boxes.push_back(measureBox(colours, split, box.end));
    }
    std::vector<uint8_t> palette;
    for (size_t b = 0; b < boxes.size(); ++b) {
        uint64_t sum[3] = {0, 0, 0}, total = 0;
        for (size_t i = boxes[b].begin; i < boxes[b].end; ++i) {
            for (int c = 0; c < 3; ++c) sum[c] += uint64_t{colours[i].channel[c]} * colours[i].count;
            total += colours[i].count;
            const uint8_t* ch = colours[i].channel;
            indexOf[(uint32_t{ch[0]} << 16) | (uint32_t{ch[1]} << 8) | ch[2]] = static_cast<uint8_t>(b);
        }
        for (int c = 0; c < 3; ++c) palette.push_back(static_cast<uint8_t>((sum[c] + total / 2) / total));
    }
    return palette;
}

// [SECTION] LZW

struct BitWriter {
    std::vector<uint8_t> bytes;
    uint32_t bits = 0;
    int count = 0;

    void write(int code, int size) {
        bits |= static_cast<uint32_t>(code) << count;
        count += size;
        while (count >= 8) {
            bytes.push_back(static_cast<uint8_t>(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    }
    void flush() {
        if (count > 0) bytes.push_back(static_cast<uint8_t>(bits & 0xFF));
        bits = 0;
        count = 0;
    }
};

// The GIF flavour of LZW: a clear code first and whenever the dictionary is
// full, codes growing from minimum + 1 bits to 12, an end code last.
std::vector<uint8_t> compress(const std::vector<uint8_t>& indices, int minimumBits) {
    const int clear = 1 << minimumBits, end = clear + 1;
    std::vector<int32_t> keys(kHashSize), codes(kHashSize);
    int next = 0, bits = 0;
    auto reset = [&]() {
        std::fill(keys.begin(), keys.end(), -1);
        next = end + 1;
        bits = minimumBits + 1;
    };
    BitWriter out;
    reset();
    out.write(clear, bits);
    int prefix = indices.empty() ? 0 : indices[0];
    for (size_t i = 1; i < indices.size(); ++i) {
        int key = (prefix << 8) | indices[i];
        size_t slot = static_cast<size_t>(key) % kHashSize;
        while (keys[slot] != -1 && keys[slot] != key) slot = (slot + 1) % kHashSize;
        if (keys[slot] == key) {
            prefix = codes[slot];
            continue;
        }
        out.write(prefix, bits);
        if (next < kMaxCodes) {
            keys[slot] = key;
            codes[slot] = next++;
            if (next > (1 << bits) && bits < kMaxCodeBits) ++bits;
        } else {
            out.write(clear, bits);
            reset();
        }
        prefix = indices[i];
    }
    out.write(prefix, bits);
    // The reader adds an entry for the last code too, and may widen its codes.
    if (next == (1 << bits) && bits < kMaxCodeBits) ++bits;
    out.write(end, bits);
    out.flush();
    return out.bytes;
}

// [SECTION] Frames

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The smallest rectangle holding every pixel that differs; all of the
// picture when there is nothing before it.
Rect changedRect(const Image& before, const Image& after) {
    if (before.rgb.empty()) return {0, 0, after.width, after.height};
    int left = after.width, right = -1, top = after.height, bottom = -1;
    for (int y = 0; y < after.height; ++y) {
        const uint8_t* a = &before.rgb[static_cast<size_t>(y) * after.width * 3];
        const uint8_t* b = &after.rgb[static_cast<size_t>(y) * after.width * 3];
        if (std::memcmp(a, b, static_cast<size_t>(after.width) * 3) == 0) continue;
        top = std::min(top, y);
        bottom = y;
        for (int x = 0; x < after.width; ++x)
            if (std::memcmp(a + x * 3, b + x * 3, 3) != 0) left = std::min(left, x), right = std::max(right, x);
    }
    if (right < 0) return {0, 0, 1, 1};
    return {left, top, right - left + 1, bottom - top + 1};
}

void writeFrame(GifWriter& gif, const Image& image, int delay) {
    Rect rect = changedRect(gif.shown, image);
    auto pixel = [&](const Image& from, int x, int y) { return &from.rgb[(static_cast<size_t>(y) * from.width + x) * 3]; };
    auto unchanged = [&](int x, int y) {
        return !gif.shown.rgb.empty() && std::memcmp(pixel(gif.shown, x, y), pixel(image, x, y), 3) == 0;
    };

    // The palette of the pixels that changed.
    std::unordered_map<uint32_t, uint32_t> counts;
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            if (unchanged(x, y)) continue;
            const uint8_t* p = pixel(image, x, y);
            ++counts[(uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2]];
        }
    std::vector<ColourCount> colours;
    for (const auto& entry : counts)
        colours.push_back({{static_cast<uint8_t>(entry.first >> 16), static_cast<uint8_t>(entry.first >> 8),
                            static_cast<uint8_t>(entry.first)},
                           entry.second});
    // The same frames give the same file: the colours in a fixed order.
    std::sort(colours.begin(), colours.end(), [](const ColourCount& a, const ColourCount& b) {
        return std::memcmp(a.channel, b.channel, 3) < 0;
    });
    std::unordered_map<uint32_t, uint8_t> indexOf;
    std::vector<uint8_t> palette = colours.empty() ? std::vector<uint8_t>{} : medianCut(colours, indexOf);
    const int transparent = static_cast<int>(palette.size() / 3);
    int tableBits = 1;
    while ((1 << tableBits) < transparent + 1) ++tableBits;
    palette.resize(static_cast<size_t>(3) << tableBits, 0);

    std::vector<uint8_t> indices;
    indices.reserve(static_cast<size_t>(rect.width) * rect.height);
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            const uint8_t* p = pixel(image, x, y);
            indices.push_back(unchanged(x, y) ? static_cast<uint8_t>(transparent)
                                              : indexOf[(uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2]]);
        }

    // Graphic control: keep the frame, how long it shows, its transparent index.
    const unsigned char control[] = {0x21, 0xF9, 4, (kDisposeNone << 2) | 1};
    put(gif, control, sizeof control);
    putShort(gif, delay);
    putByte(gif, transparent);
    putByte(gif, 0);
    // The image: where, its local palette, its compressed indices.
    putByte(gif, 0x2C);
    putShort(gif, rect.x);
    putShort(gif, rect.y);
    putShort(gif, rect.width);
    putShort(gif, rect.height);
    putByte(gif, 0x80 | (tableBits - 1));
    put(gif, palette.data(), palette.size());
    int minimumBits = std::max(2, tableBits);
    putByte(gif, minimumBits);
    std::vector<uint8_t> data = compress(indices, minimumBits);
    for (size_t at = 0; at < data.size(); at += kMaxSubBlock) {
        size_t size = std::min<size_t>(kMaxSubBlock, data.size() - at);
        putByte(gif, static_cast<int>(size));
        put(gif, data.data() + at, size);
    }
    putByte(gif, 0);
    gif.shown = image;
}

}  // namespace

// [SECTION] Public functions

bool beginGif(GifWriter& gif, const std::string& path, int width, int height, std::string& error) {
    gif = GifWriter{};
    gif.file = std::fopen(path.c_str(), "wb");
    if (!gif.file) {
        error = "cannot write " + path;
        return false;
    }
    gif.width = width;
    gif.height = height;
    put(gif, "GIF89a", 6);
    putShort(gif, width);
    putShort(gif, height);
    putByte(gif, 0);  // no global palette: every frame has its own
    putByte(gif, 0);  // background colour index
    putByte(gif, 0);  // square pixels
    // Loop for ever (the NETSCAPE2.0 application extension).
    const unsigned char loop[] = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0};
    put(gif, loop, sizeof loop);
    return !gif.failed;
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
    if (!gif.pending.rgb.empty()) writeFrame(gif, gif.pending, gif.pendingDelay);
    gif.pending = image;
    gif.pendingDelay = delay;
}

bool endGif(GifWriter& gif, std::string& error) {
    if (!gif.file) {
        error = "no GIF is open";
        return false;
    }
    if (!gif.pending.rgb.empty()) writeFrame(gif, gif.pending, gif.pendingDelay);
    putByte(gif, 0x3B);
    bool closed = std::fclose(gif.file) == 0;
    gif.file = nullptr;
    if (gif.failed || !closed) {
        error = "writing the GIF failed";
        return false;
    }
    return true;
}

}  // namespace sim
