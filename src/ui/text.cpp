// Text drawing: drawTitleText and drawBodyText, and the frame-scoped buffers
// that hold each composed markup while the game may still read it.
//
// A call sets colour and scale, composes the markup
//   <opening tag of the face> + text + "</FONT>"
// into a buffer of the text pool, wraps the buffer in a literal and then a
// colour-string text value, and draws that. The opening tag is copied as it
// is written: its "%04X" is never formatted (the colour comes from the colour
// call).
//
// No game call centres a text of this family. A centred text is a paragraph
// centred in the markup,
//   <TEXTFORMAT RIGHTMARGIN='0'><P ALIGN='Center'> + markup + </P></TEXTFORMAT>
// drawn at x' = 2x - 1: the paragraph runs from x' to the screen's right
// edge, so its middle is x.
//
// The text pool holds one arena per frame for the current frame, the one
// before and the one before that. beginTextFrame() moves to the next arena
// and rewinds it, so a buffer handed out in frame N stays untouched until
// frame N+3 begins (the game may render a frame late). An arena is a chain
// of blocks that is rewound, never freed or moved: a grown arena keeps its
// blocks, a buffer handed out earlier in the frame is never moved by growth,
// and once the arenas hold what the busiest frame needs, drawing text
// allocates nothing.
//
// Index: [SECTION] Text pool, [SECTION] Drawing
#include "ui/text.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "host/natives.h"

// [SECTION] Text pool

namespace {

constexpr size_t kTextArenaCount = 3;      // frames whose buffers are kept: this one and the two before
constexpr size_t kTextBlockBytes = 16384;  // bytes of a block; a longer markup gets a block of its own size

// One piece of an arena's storage; its bytes never move while the program runs.
struct TextBlock {
    std::unique_ptr<char[]> bytes;
    size_t capacity;
    size_t used;  // bytes handed out in the arena's current frame
};

// The buffers of one frame: blocks that only grow in number, rewound when
// the arena's frame begins.
struct TextArena {
    std::vector<TextBlock> blocks;
};

struct TextPool {
    TextArena arenas[kTextArenaCount];
    uint64_t frame = 0;             // frames begun; the current arena is arenas[frame % kTextArenaCount]
    uint64_t blockAllocations = 0;  // blocks allocated since program start
};

// The text pool, persistent for the life of the program; starts empty at frame 0.
TextPool g_textPool;

// A buffer of `size` bytes in the current frame's arena: in the first block
// with room, else in a new block (of its own size for a long markup).
char* takeTextBuffer(size_t size) {
    TextArena& arena = g_textPool.arenas[g_textPool.frame % kTextArenaCount];
    for (TextBlock& block : arena.blocks) {
        if (block.capacity - block.used >= size) {
            char* buffer = block.bytes.get() + block.used;
            block.used += size;
            return buffer;
        }
    }
    const size_t capacity = size > kTextBlockBytes ? size : kTextBlockBytes;
    arena.blocks.push_back(TextBlock{std::unique_ptr<char[]>(new char[capacity]), capacity, size});
    ++g_textPool.blockAllocations;
    return arena.blocks.back().bytes.get();
}

}  // namespace

void beginTextFrame() {
    ++g_textPool.frame;
    for (TextBlock& block : g_textPool.arenas[g_textPool.frame % kTextArenaCount].blocks) block.used = 0;
}

uint64_t textBufferAllocations() { return g_textPool.blockAllocations; }

// [SECTION] Drawing

namespace {

constexpr char kTitleTag[] = "<FONT FACE='$title' COLOR='#%04X'>";
constexpr char kBodyTag[] = "<FONT FACE='$body' COLOR='#%04X'>";
constexpr char kCloseTag[] = "</FONT>";
constexpr char kCentredOpen[] = "<TEXTFORMAT RIGHTMARGIN='0'><P ALIGN='Center'>";
constexpr char kCentredClose[] = "</P></TEXTFORMAT>";

// The markup of `text` in the face of `openTag`, in a buffer of this frame:
// inside a centred paragraph when `centred`.
const char* composeMarkup(const char* openTag, const char* text, bool centred) {
    // In order; the paragraph's pieces are empty for a text that is not centred.
    const char* const pieces[] = {centred ? kCentredOpen : "", openTag, text, kCloseTag, centred ? kCentredClose : ""};
    constexpr int kPieces = sizeof pieces / sizeof pieces[0];
    size_t lengths[kPieces];
    size_t total = 1;
    for (int n = 0; n < kPieces; ++n) total += lengths[n] = std::strlen(pieces[n]);
    char* buffer = takeTextBuffer(total);
    char* at = buffer;
    for (int n = 0; n < kPieces; ++n) {
        std::memcpy(at, pieces[n], lengths[n]);
        at += lengths[n];
    }
    *at = '\0';
    return buffer;
}

void drawMarkupText(const char* openTag, const char* text, float x, float y, int32_t red, int32_t green, int32_t blue,
                    int32_t alpha, bool centred, float scaleX, float scaleY) {
    setTextColor(red, green, blue, alpha);
    setTextScale(scaleX, scaleY);
    const char* markup = composeMarkup(openTag, text, centred);
    const TextValue literal = createTextValue(markup);
    const TextValue coloured = createTextValue(literal);
    displayText(coloured, centred ? 2.0f * x - 1.0f : x, y);
}

}  // namespace

void drawTitleText(const char* text, float x, float y, int32_t red, int32_t green, int32_t blue, int32_t alpha,
                   bool centred, float scaleX, float scaleY) {
    drawMarkupText(kTitleTag, text, x, y, red, green, blue, alpha, centred, scaleX, scaleY);
}

void drawBodyText(const char* text, float x, float y, int32_t red, int32_t green, int32_t blue, int32_t alpha,
                  bool centred, float scaleX, float scaleY) {
    drawMarkupText(kBodyTag, text, x, y, red, green, blue, alpha, centred, scaleX, scaleY);
}
