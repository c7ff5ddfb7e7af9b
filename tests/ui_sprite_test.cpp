// Sprite drawing through the substitute host: the loaded query, then either
// the draw by centre with its twelve arguments or the dictionary request.
#include <gtest/gtest.h>

#include "host.h"
#include "natives_known.h"
#include "ui/sprite.h"

namespace {

namespace h = sim::hashes;

// The test framework builds a new fixture for each test, so answers and recorded calls do not
// carry over from one test to the next.
struct SpriteTest : ::testing::Test {
    sim::Host host;
};

TEST_F(SpriteTest, LoadedDictionaryDrawsBySpriteCentre) {
    host.answer(h::hasTextureDictLoaded, sim::Result::ofBool(true));
    struct Case {
        const char* what;
        float x, y, width, height;
        int32_t alpha;
        // The caller gives the top left corner, the draw call takes the centre: corner plus half
        // the size. In the last case that is 0.223 + 0.163 / 2 = 0.3045 across and 0.204 + 0.463 /
        // 2 = 0.4355 down.
        float centreX, centreY;
    };
    const Case cases[] = {
        {"full-screen background", 0.0f, 0.0f, 1.0f, 1.0f, 255, 0.5f, 0.5f},
        {"half width at a quarter", 0.25f, 0.1f, 0.5f, 0.2f, 255, 0.5f, 0.2f},
        {"transparent still draws", 0.223f, 0.204f, 0.163f, 0.463f, 0, 0.3045f, 0.4355f},
    };
    for (const Case& c : cases) {
        host.clearCalls();
        drawSprite("ability_cards", "ability_card_no_color", c.x, c.y, c.width, c.height, 0.0f, 113, 180, 125,
                   c.alpha);
        const std::vector<sim::Call>& calls = host.calls();
        // Exactly the query and the draw: a loaded dictionary must not be requested again.
        ASSERT_EQ(calls.size(), 2u) << c.what;
        EXPECT_EQ(calls[0].hash, h::hasTextureDictLoaded);
        EXPECT_EQ(calls[0].s(0), "ability_cards");

        const sim::Call& draw = calls[1];
        ASSERT_EQ(draw.hash, h::drawTexture) << c.what;
        // Ensures that the indices up to 11 read below exist.
        ASSERT_EQ(draw.argc, 12);
        EXPECT_EQ(draw.s(0), "ability_cards");
        EXPECT_EQ(draw.s(1), "ability_card_no_color");
        EXPECT_FLOAT_EQ(draw.f(2), c.centreX) << c.what;
        EXPECT_FLOAT_EQ(draw.f(3), c.centreY) << c.what;
        EXPECT_FLOAT_EQ(draw.f(4), c.width);
        EXPECT_FLOAT_EQ(draw.f(5), c.height);
        // Compares the raw bits, which are all zero for the float 0.0.
        EXPECT_EQ(draw.raw(6), 0u) << "0.0 in the seventh place";
        EXPECT_EQ(draw.i(7), 113);
        EXPECT_EQ(draw.i(8), 180);
        EXPECT_EQ(draw.i(9), 125);
        EXPECT_EQ(draw.i(10), c.alpha);
        EXPECT_EQ(draw.raw(11), 0u);
    }
}

TEST_F(SpriteTest, MissingDictionaryIsRequestedEveryCallUntilLoaded) {
    bool loaded = false;
    // Captures `loaded` by reference, so setting it later changes the answer without a new
    // registration.
    host.answer(h::hasTextureDictLoaded, [&](const sim::Call&) { return sim::Result::ofBool(loaded); });
    // The second round shows that drawSprite does not remember its first request: while the query
    // says no, each call asks again and draws nothing.
    for (int n = 0; n < 2; ++n) {
        host.clearCalls();
        drawSprite("credits", "credit_background", 0, 0, 1, 1, 0.0f, 255, 255, 255, 255);
        const std::vector<sim::Call>& calls = host.calls();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].hash, h::hasTextureDictLoaded);
        ASSERT_EQ(calls[1].hash, h::requestTextureDict);
        EXPECT_EQ(calls[1].s(0), "credits");
        EXPECT_EQ(calls[1].raw(1), 0u);
    }
    // Once the game reports it loaded, the same call draws.
    loaded = true;
    // Removes the request of the last round, which would otherwise spoil the count of 0 below.
    host.clearCalls();
    drawSprite("credits", "credit_background", 0, 0, 1, 1, 0.0f, 255, 255, 255, 255);
    EXPECT_EQ(host.count(h::drawTexture), 1);
    EXPECT_EQ(host.count(h::requestTextureDict), 0);
}

}  // namespace
