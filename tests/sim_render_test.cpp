// The preview renderer on a known frame: the red selection frame and a tier
// frame's tint land on the pixels of their rectangles, alpha is honoured, and
// a text is drawn in its own colour. A few sampled points, no whole images.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "render.h"
#include "world.h"

namespace {

constexpr int kWidth = 480, kHeight = 270;  // a small picture keeps the test fast

sim::DrawItem sprite(const char* dictionary, const char* texture, float left, float top, float width, float height,
                     int red, int green, int blue, int alpha) {
    sim::DrawItem item;
    item.dictionary = dictionary;
    item.texture = texture;
    item.x = left + width / 2;  // the game places sprites by their centre
    item.y = top + height / 2;
    item.width = width;
    item.height = height;
    item.red = red, item.green = green, item.blue = blue, item.alpha = alpha;
    return item;
}

sim::DrawItem text(const char* markup, float x, float y, float scale, int red, int green, int blue) {
    sim::DrawItem item;
    item.kind = sim::DrawItem::Kind::Text;
    item.markup = markup;
    item.x = x, item.y = y;
    item.scaleX = item.scaleY = scale;
    item.red = red, item.green = green, item.blue = blue, item.alpha = 255;
    return item;
}

bool near(sim::Rgb pixel, sim::Rgb want, int tolerance) {
    return std::abs(pixel.red - want.red) <= tolerance && std::abs(pixel.green - want.green) <= tolerance &&
           std::abs(pixel.blue - want.blue) <= tolerance;
}

sim::Rgb at(const sim::Image& image, float x, float y) {
    return sim::pixelAt(image, static_cast<int>(x * kWidth), static_cast<int>(y * kHeight));
}

class SimRenderTest : public ::testing::Test {
protected:
    sim::World world;
    sim::RenderOptions options;

    SimRenderTest() {
        options.width = kWidth;
        options.height = kHeight;
        world.draws.push_back(sprite("credits", "credit_background", 0, 0, 1, 1, 255, 255, 255, 255));
    }
};

TEST_F(SimRenderTest, TheSelectionFrameIsRedAndATierFrameShowsItsTint) {
    // A Recovery tier II frame, and the left and top bars of the selection frame around it.
    world.draws.push_back(sprite("ability_cards", "ability_card_no_color", 0.2f, 0.2f, 0.2f, 0.5f, 113, 180, 125, 255));
    world.draws.push_back(sprite("menu_textures", "crafting_highlight_l", 0.1f, 0.2f, 0.03f, 0.5f, 255, 0, 0, 250));
    world.draws.push_back(sprite("menu_textures", "crafting_highlight_t", 0.2f, 0.1f, 0.2f, 0.05f, 255, 0, 0, 250));
    sim::Image image = sim::renderFrame(world, options);

    EXPECT_TRUE(near(at(image, 0.3f, 0.45f), {113, 180, 125}, 2));
    // The bars run along the outer edges of their rectangles.
    EXPECT_TRUE(near(at(image, 0.101f, 0.45f), {250, 0, 0}, 6));
    EXPECT_TRUE(near(at(image, 0.3f, 0.102f), {250, 0, 0}, 6));
    // Beside them the background shows.
    sim::Rgb background = at(image, 0.05f, 0.45f);
    EXPECT_LT(background.red, 60);
}

TEST_F(SimRenderTest, AlphaIsHonoured) {
    world.draws.push_back(sprite("ability_cards", "corner_bg", 0.1f, 0.1f, 0.2f, 0.2f, 255, 255, 255, 0));
    world.draws.push_back(sprite("ability_cards", "corner_bg", 0.6f, 0.1f, 0.2f, 0.2f, 255, 255, 255, 128));
    sim::Image image = sim::renderFrame(world, options);
    sim::Rgb background = at(image, 0.45f, 0.2f);
    EXPECT_TRUE(near(at(image, 0.2f, 0.2f), background, 1));
    sim::Rgb half = at(image, 0.7f, 0.2f);
    EXPECT_NEAR(half.red, (background.red + 255) / 2, 4);
}

TEST_F(SimRenderTest, ATextIsDrawnInItsColourWithoutItsMarkup) {
    world.draws.push_back(text("<FONT FACE='$title' COLOR='#%04X'>WWWW</FONT>", 0.1f, 0.4f, 1.5f, 20, 200, 240));
    sim::Image image = sim::renderFrame(world, options);
    int coloured = 0, beyond = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (!near(sim::pixelAt(image, x, y), {20, 200, 240}, 3)) continue;
            ++coloured;
            // Four letters of the title face, not the tags: nothing far right of them.
            if (x > kWidth * 0.6) ++beyond;
        }
    EXPECT_GT(coloured, 200);
    EXPECT_EQ(beyond, 0);
}

}  // namespace
