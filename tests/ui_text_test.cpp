// Text drawing through the substitute host: the native calls of one text,
// the markup of both faces, and the frame buffers that hold the markup
// (readable while the game may render late, recycled afterwards, never
// truncated, and flat in memory over a long run).
#include <gtest/gtest.h>
#include <malloc.h>

#include <string>
#include <vector>

#include "host.h"
#include "natives_known.h"
#include "ui/text.h"

namespace {

namespace h = sim::hashes;

const std::string kTitleOpen = "<FONT FACE='$title' COLOR='#%04X'>";
const std::string kBodyOpen = "<FONT FACE='$body' COLOR='#%04X'>";
const std::string kCentredOpen = "<TEXTFORMAT RIGHTMARGIN='0'><P ALIGN='Center'>";
const std::string kCentredClose = "</P></TEXTFORMAT>";

// Toolkit calls made straight from the test: the host records them.
struct TextTest : ::testing::Test {
    sim::Host host;

    // The buffer handed to the literal text-value call of the last text.
    const char* lastMarkupBuffer() const {
        for (auto it = host.calls().rbegin(); it != host.calls().rend(); ++it)
            if (it->hash == h::createTextValue && it->i(0) == 10)
                return reinterpret_cast<const char*>(static_cast<uintptr_t>(it->raw(2)));
        return nullptr;
    }
};

// The text family of every game build since 1355: colour, scale, the
// literal, the colour string around it, the draw. A centred text is a
// paragraph centred in the markup, drawn at 2x - 1 (it runs to the screen's
// right edge, so its middle is x); no call centres it.
TEST_F(TextTest, EachTextSetsItsOwnStyleThenDrawsItsMarkupAtItsPlace) {
    struct Case {
        const char* what;
        bool title;
        const char* text;
        float x, y;
        int32_t red, green, blue, alpha;
        bool centred;
        float scale;
        std::string markup;
        float drawnAtX;
    };
    const Case cases[] = {
        {"a centred title", true, "ABILITY LOADOUT", 0.5f, 0.085f, 255, 255, 255, 255, true, 0.55f,
         kCentredOpen + kTitleOpen + "ABILITY LOADOUT</FONT>" + kCentredClose, 0.0f},
        {"a body line, not centred", false, "Gain 10% more\nDead Eye", 0.7f, 0.9f, 255, 255, 255, 255, false, 0.4f,
         kBodyOpen + "Gain 10% more\nDead Eye</FONT>", 0.7f},
        {"a numeral on a card", true, "II", 0.5735f, 0.58f, 0, 0, 0, 255, true, 0.12f,
         kCentredOpen + kTitleOpen + "II</FONT>" + kCentredClose, 0.147f},
    };
    beginTextFrame();
    for (const Case& c : cases) {
        if (c.title) drawTitleText(c.text, c.x, c.y, c.red, c.green, c.blue, c.alpha, c.centred, c.scale, c.scale);
        else drawBodyText(c.text, c.x, c.y, c.red, c.green, c.blue, c.alpha, c.centred, c.scale, c.scale);
    }

    const std::vector<sim::Call>& calls = host.calls();
    ASSERT_EQ(calls.size(), 5 * std::size(cases));
    for (size_t n = 0; n < std::size(cases); ++n) {
        const Case& d = cases[n];
        const sim::Call* c = &calls[n * 5];
        ASSERT_EQ(c[0].hash, 0x16FA5CE47F184F1Eu) << d.what;
        EXPECT_EQ(c[0].argc, 4) << d.what;
        EXPECT_EQ(c[0].i(0), d.red) << d.what;
        EXPECT_EQ(c[0].i(1), d.green) << d.what;
        EXPECT_EQ(c[0].i(2), d.blue) << d.what;
        EXPECT_EQ(c[0].i(3), d.alpha) << d.what;
        ASSERT_EQ(c[1].hash, 0xA1253A3C870B6843u) << d.what;
        EXPECT_EQ(c[1].argc, 2) << d.what;
        EXPECT_FLOAT_EQ(c[1].f(0), d.scale) << d.what;
        EXPECT_FLOAT_EQ(c[1].f(1), d.scale) << d.what;

        // Literal from the buffer, then the colour string around it, then the draw.
        ASSERT_EQ(c[2].hash, h::createTextValue) << d.what;
        EXPECT_EQ(c[2].argc, 3) << d.what;
        EXPECT_EQ(c[2].i(0), 10) << d.what;
        EXPECT_EQ(c[2].s(1), "LITERAL_STRING") << d.what;
        EXPECT_EQ(c[2].s(2), d.markup) << d.what;
        ASSERT_EQ(c[3].hash, h::createTextValue) << d.what;
        EXPECT_EQ(c[3].argc, 4) << d.what;
        EXPECT_EQ(c[3].i(0), 42) << d.what;
        EXPECT_EQ(c[3].s(1), "COLOR_STRING") << d.what;
        EXPECT_EQ(c[3].raw(2), 0u) << d.what;
        EXPECT_EQ(c[3].s(3), d.markup) << d.what;
        ASSERT_EQ(c[4].hash, 0x16794E044C9EFB58u) << d.what;
        EXPECT_EQ(c[4].argc, 3) << d.what;
        EXPECT_NE(c[4].raw(0), c[3].raw(3)) << "the draw takes the colour string, not the literal";
        EXPECT_EQ(c[4].s(0), d.markup) << d.what;
        EXPECT_NEAR(c[4].f(1), d.drawnAtX, 1e-6) << d.what;
        EXPECT_FLOAT_EQ(c[4].f(2), d.y) << d.what;
    }
    // At the frame's end, every buffer the game was handed still holds its markup.
    for (size_t n = 0; n < std::size(cases); ++n) {
        const char* buffer = reinterpret_cast<const char*>(static_cast<uintptr_t>(calls[n * 5 + 2].raw(2)));
        EXPECT_EQ(std::string(buffer), cases[n].markup) << cases[n].what;
    }
}

TEST_F(TextTest, MarkupIsTheOpeningTagTheTextByteForByteAndTheClosingTag) {
    struct Case {
        bool title;
        const char* text;
        std::string markup;
    };
    const Case cases[] = {
        {true, "ABILITY LOADOUT", kTitleOpen + "ABILITY LOADOUT</FONT>"},
        {false, "Gain 10% more\nDead Eye", kBodyOpen + "Gain 10% more\nDead Eye</FONT>"},
        {true, "", kTitleOpen + "</FONT>"},
        {false, "", kBodyOpen + "</FONT>"},
        {false, "%s %d %04X", kBodyOpen + "%s %d %04X</FONT>"},
        {true, "caf\xc3\xa9 \x7f", kTitleOpen + "caf\xc3\xa9 \x7f</FONT>"},
    };
    for (const Case& c : cases) {
        host.clearCalls();
        if (c.title) drawTitleText(c.text, 0.5f, 0.5f, 255, 255, 255, 255, false, 0.4f, 0.4f);
        else drawBodyText(c.text, 0.5f, 0.5f, 255, 255, 255, 255, false, 0.4f, 0.4f);
        ASSERT_EQ(host.calls().size(), 5u) << c.text;
        const char* buffer = lastMarkupBuffer();
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(std::string(buffer), c.markup) << c.text;
        EXPECT_EQ(host.last(h::displayText)->s(0), c.markup);
    }
}

TEST_F(TextTest, BuffersOutliveTheFrameAfterNextThenAreReused) {
    // Frame N draws three texts; frames N+1 and N+2 draw others.
    beginTextFrame();
    std::vector<const char*> frameN;
    const char* texts[] = {"First", "Second\nline", ""};
    for (const char* text : texts) {
        drawBodyText(text, 0, 0, 255, 255, 255, 255, false, 0.4f, 0.4f);
        frameN.push_back(lastMarkupBuffer());
    }
    for (int frame = 1; frame <= 2; ++frame) {
        beginTextFrame();
        for (int n = 0; n < 20; ++n) drawTitleText("Other text of a later frame", 0, 0, 0, 0, 0, 255, true, 1, 1);
    }
    // Frame N+2 has begun and drawn: frame N's markup is still intact.
    for (int n = 0; n < 3; ++n) EXPECT_EQ(std::string(frameN[n]), kBodyOpen + texts[n] + "</FONT>");

    // Frame N+3 takes the storage of frame N back.
    beginTextFrame();
    drawTitleText("Recycled", 0, 0, 0, 0, 0, 255, true, 1, 1);
    EXPECT_EQ(lastMarkupBuffer(), frameN[0]);
}

TEST_F(TextTest, LongTextIsNeverCutAndGrowthKeepsEarlierBuffersOfTheFrame) {
    beginTextFrame();
    drawTitleText("Before", 0, 0, 0, 0, 0, 255, false, 1, 1);
    const char* before = lastMarkupBuffer();
    const std::string longText(100000, 'x');
    drawTitleText(longText.c_str(), 0, 0, 0, 0, 0, 255, false, 1, 1);
    EXPECT_EQ(std::string(lastMarkupBuffer()), kTitleOpen + longText + "</FONT>");
    drawTitleText("After", 0, 0, 0, 0, 0, 255, false, 1, 1);
    EXPECT_EQ(std::string(before), kTitleOpen + "Before</FONT>");
    EXPECT_EQ(std::string(lastMarkupBuffer()), kTitleOpen + "After</FONT>");

    // Every arena grows once for a frame with the long text, then keeps what it grew.
    auto drawFrame = [&] {
        beginTextFrame();
        drawTitleText(longText.c_str(), 0, 0, 0, 0, 0, 255, true, 1, 1);
        drawBodyText("short", 0, 0, 255, 255, 255, 255, false, 1, 1);
    };
    for (int frame = 0; frame < 3; ++frame) drawFrame();
    const uint64_t grown = textBufferAllocations();
    for (int frame = 0; frame < 9; ++frame) drawFrame();
    EXPECT_EQ(textBufferAllocations(), grown);
}

TEST_F(TextTest, ManyTextsOverALongRunAllocateNothingOnceWarm) {
    // A busy menu frame: a few hundred texts of assorted lengths.
    std::vector<std::string> texts;
    for (int n = 0; n < 300; ++n) texts.push_back(std::string(static_cast<size_t>(n % 97) * 3, 'a' + n % 26));
    auto drawFrame = [&] {
        beginTextFrame();
        for (size_t n = 0; n < texts.size(); ++n) {
            if (n % 2) drawTitleText(texts[n].c_str(), 0.1f, 0.2f, 255, 255, 255, 255, true, 0.4f, 0.4f);
            else drawBodyText(texts[n].c_str(), 0.1f, 0.2f, 255, 255, 255, 255, false, 0.4f, 0.4f);
        }
    };
    // Keep the recorder itself from growing: no call records, constant text values.
    host.setRecording(false);
    host.answer(h::createTextValue, sim::Result::ofU64(7));

    for (int frame = 0; frame < 3; ++frame) drawFrame();
    const uint64_t blocks = textBufferAllocations();
    const size_t heapInUse = mallinfo2().uordblks;
    for (int frame = 0; frame < 500; ++frame) drawFrame();
    EXPECT_EQ(textBufferAllocations(), blocks);
    EXPECT_EQ(mallinfo2().uordblks, heapInUse);
}

}  // namespace
