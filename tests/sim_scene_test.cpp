// The preview's scene and its two painters. Along the demo road, the scene
// as JSON carries the primitives the cairo painter paints, field by field to
// the ten-thousandth it writes numbers in, and the canvas painter paints each
// of them from the list the page hands it (sceneToList), with the JSON's
// texts, paths and colours and sound values; the scene measures texts as the fonts themselves do; and the
// prompt bar shows a glyph for every control the plug-in puts in it.
#include <gtest/gtest.h>

#include <cairo.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "controls.h"
#include "scenario.h"
#include "scene.h"
#include "text_metrics.h"
#include "world.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 960, kHeight = 540;  // pixels; half the pictures' size keeps the test fast

// [SECTION] JSON, read with nlohmann-json

using Json = nlohmann::json;

Json parseJson(const std::string& text) {
    Json value = Json::parse(text, nullptr, false);
    EXPECT_FALSE(value.is_discarded()) << "not JSON: " << text.substr(0, 200);
    return value;
}

// A field of an object, or its type's empty value when the object has none.
double number(const Json& object, const char* key) { return object.value(key, 0.0); }
std::string text(const Json& object, const char* key) { return object.value(key, std::string()); }
const Json& list(const Json& object, const char* key) {
    static const Json empty = Json::array();
    auto it = object.find(key);
    return it == object.end() ? empty : *it;
}

// [SECTION] Reading a scene back from its JSON

sim::SceneColour colourOf(const Json& values, size_t first = 0) {
    if (values.size() < first + 4) return {-1, -1, -1, -1};
    return {values[first].get<double>(), values[first + 1].get<double>(), values[first + 2].get<double>(),
            values[first + 3].get<double>()};
}

struct StepLetter {
    const char* letter;
    sim::PathStep::Op op;
};
constexpr StepLetter kStepLetters[] = {
    {"M", sim::PathStep::Op::MoveTo}, {"L", sim::PathStep::Op::LineTo},      {"C", sim::PathStep::Op::CurveTo},
    {"A", sim::PathStep::Op::Arc},    {"N", sim::PathStep::Op::ArcNegative}, {"Z", sim::PathStep::Op::Close},
};

constexpr const char* kKindNames[] = {"fill", "stroke", "text", "clip", "save", "restore", "transform"};

sim::Scene sceneFromJson(const Json& json) {
    sim::Scene scene;
    scene.width = static_cast<int>(number(json, "width"));
    scene.height = static_cast<int>(number(json, "height"));
    for (const Json& entry : list(json, "items")) {
        sim::ScenePrimitive item;
        item.kind = static_cast<sim::ScenePrimitive::Kind>(-1);
        for (int k = 0; k < 7; ++k)
            if (text(entry, "kind") == kKindNames[k]) item.kind = static_cast<sim::ScenePrimitive::Kind>(k);
        for (const Json& step : list(entry, "path")) {
            sim::PathStep s;
            s.op = static_cast<sim::PathStep::Op>(-1);
            for (const StepLetter& letter : kStepLetters)
                if (step.at(0) == letter.letter) s.op = letter.op;
            for (size_t k = 1; k < step.size() && k <= 6; ++k) s.v[k - 1] = step[k].get<double>();
            item.path.push_back(s);
        }
        if (entry.contains("colour")) item.colour = colourOf(entry["colour"]);
        if (entry.contains("gradient")) {
            const Json& g = entry["gradient"];
            item.x0 = number(g, "x0"), item.y0 = number(g, "y0"), item.x1 = number(g, "x1"), item.y1 = number(g, "y1");
            for (const Json& stop : list(g, "stops"))
                item.gradient.push_back({stop.empty() ? -1 : stop[0].get<double>(), colourOf(stop, 1)});
        }
        if (entry.contains("lineWidth")) item.lineWidth = number(entry, "lineWidth");
        item.roundCap = entry.value("roundCap", false);
        item.text = text(entry, "text");
        item.face = text(entry, "face") == "title" ? sim::SceneFace::Title : sim::SceneFace::Body;
        item.sizeX = number(entry, "sizeX"), item.sizeY = number(entry, "sizeY");
        item.x = number(entry, "x"), item.y = number(entry, "y");
        item.width = number(entry, "width");
        item.rotation = number(entry, "rotation");
        scene.items.push_back(item);
    }
    return scene;
}

// Every field a painter reads for the item's kind, as text; numbers in
// ten-thousandths, as the JSON carries them.
std::string describe(const sim::ScenePrimitive& item) {
    using Kind = sim::ScenePrimitive::Kind;
    std::ostringstream out;
    auto n = [](double value) { return std::llround(value * 10000); };
    auto colour = [&](const sim::SceneColour& c) {
        out << " rgba(" << n(c.red) << "," << n(c.green) << "," << n(c.blue) << "," << n(c.alpha) << ")";
    };
    out << kKindNames[static_cast<int>(item.kind)];
    for (const sim::PathStep& s : item.path) {
        out << " " << static_cast<int>(s.op);
        for (double v : s.v) out << "," << n(v);
    }
    if (item.kind == Kind::Fill || item.kind == Kind::Stroke) {
        if (item.gradient.empty()) colour(item.colour);
        out << " gradient " << n(item.x0) << "," << n(item.y0) << "," << n(item.x1) << "," << n(item.y1);
        for (const sim::GradientStop& stop : item.gradient) {
            out << " @" << n(stop.offset);
            colour(stop.colour);
        }
    }
    if (item.kind == Kind::Stroke) out << " width " << n(item.lineWidth) << (item.roundCap ? " round" : " butt");
    if (item.kind == Kind::Text) {
        out << " '" << item.text << "' " << static_cast<int>(item.face) << " " << n(item.sizeX) << "x" << n(item.sizeY)
            << " at " << n(item.x) << "," << n(item.y) << " long " << n(item.width);
        colour(item.colour);
    }
    if (item.kind == Kind::Transform) out << " to " << n(item.x) << "," << n(item.y) << " turn " << n(item.rotation);
    return out.str();
}

// [SECTION] The demo road's frames

struct DemoFrames {
    std::vector<std::string> names;  // the demo's screenshot names
    std::vector<sim::Scene> scenes;  // what each of them looks like
    std::vector<sim::Scene> rebuilt;  // the same, each built into the storage of the one before (as the page does)
    std::set<uint32_t> promptControls;  // every control a shown prompt was bound to, all along the road
};

// Plays the demo once for the whole file; its screenshots become scenes.
const DemoFrames& demoFrames() {
    static const std::unique_ptr<DemoFrames> frames = [] {
        auto result = std::make_unique<DemoFrames>();
        fs::path outDir = fs::temp_directory_path() / ("sim_scene_test_" + std::to_string(::getpid()));
        sim::ScenarioOptions options;
        options.outDir = outDir.string();
        options.summary = false;
        options.screenshot = [&](const sim::World& world, const std::string& path, std::string&) {
            result->names.push_back(fs::path(path).stem().string());
            result->scenes.push_back(sim::buildScene(world, kWidth, kHeight));
            static sim::Scene reused;
            sim::buildScene(world, kWidth, kHeight, reused);
            result->rebuilt.push_back(reused);
            return true;
        };
        options.onFrame = [&](const sim::World& world) {
            for (const auto& entry : world.prompts)
                if (entry.second.visible) result->promptControls.insert(entry.second.control);
        };
        std::ostringstream log;
        EXPECT_EQ(sim::runScenarioFile(ABILITYCARDS_SOURCE_DIR "/scenarios/demo.scenario", options, log), 0)
            << log.str();
        fs::remove_all(outDir);
        return result;
    }();
    return *frames;
}

// [SECTION] Tests

TEST(SimSceneTest, TheCanvasReceivesThePrimitivesTheCairoPainterPaints) {
    const DemoFrames& demo = demoFrames();
    ASSERT_GE(demo.scenes.size(), 10u);
    std::set<std::string> kindsSeen;
    for (size_t i = 0; i < demo.scenes.size(); ++i) {
        const sim::Scene& scene = demo.scenes[i];
        sim::Scene received = sceneFromJson(parseJson(sim::sceneToJson(scene)));
        EXPECT_EQ(received.width, kWidth);
        EXPECT_EQ(received.height, kHeight);
        ASSERT_EQ(received.items.size(), scene.items.size()) << demo.names[i];
        for (size_t k = 0; k < scene.items.size(); ++k) {
            ASSERT_EQ(describe(received.items[k]), describe(scene.items[k])) << demo.names[i] << ", item " << k;
            kindsSeen.insert(kKindNames[static_cast<int>(scene.items[k].kind)]);
        }
    }
    // The road shows every kind of primitive but a clip, which only an
    // unknown texture and a card's glint make.
    for (const char* kind : {"fill", "stroke", "text", "save", "restore", "transform"})
        EXPECT_EQ(kindsSeen.count(kind), 1u) << kind;
}

TEST(SimSceneTest, AnUnknownTextureAndAGlintArriveWithTheirClipsAndTheirTextsEscaped) {
    sim::World world;
    sim::DrawItem item;
    item.dictionary = "nowhere";
    item.texture = "quote\"back\\slash";
    item.x = item.y = 0.5f;
    item.width = item.height = 0.2f;
    world.draws.push_back(item);
    item.dictionary = "ability_cards";
    item.texture = "ability_card_glint";
    item.rotation = 30;
    world.draws.push_back(item);
    sim::Scene scene = sim::buildScene(world, kWidth, kHeight);
    sim::Scene received = sceneFromJson(parseJson(sim::sceneToJson(scene)));
    ASSERT_EQ(received.items.size(), scene.items.size());
    int clips = 0;
    for (size_t k = 0; k < scene.items.size(); ++k) {
        EXPECT_EQ(describe(received.items[k]), describe(scene.items[k])) << "item " << k;
        clips += scene.items[k].kind == sim::ScenePrimitive::Kind::Clip;
    }
    EXPECT_EQ(clips, 2);
}

// The page's canvas painter, run by Node on the demo's scenes and on one
// with turned sprites and a running figure (their lists and tables, as the
// page hands them over) with a context that records what it is asked to do.
TEST(SimSceneTest, TheCanvasPainterPaintsEveryPrimitiveOfTheDemoWithSoundValues) {
    if (std::system("node --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "node is not installed";
    std::vector<std::string> names = demoFrames().names;
    std::vector<sim::Scene> scenes = demoFrames().scenes;
    sim::World world;
    sim::setSprinting(world, true);
    sim::DrawItem card;
    card.dictionary = "ability_cards_set_c";
    card.texture = "ability_card_placeholder";
    card.x = card.y = 0.4f;
    card.width = 0.12f, card.height = 0.3f;
    card.rotation = 25;
    world.draws.push_back(card);
    card.dictionary = "ability_cards";
    card.texture = "ability_card_glint";
    card.x = 0.6f, card.rotation = -40;
    world.draws.push_back(card);
    names.push_back("turned");
    scenes.push_back(sim::buildScene(world, kWidth, kHeight));

    fs::path dir = fs::temp_directory_path() / ("sim_scene_canvas_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::vector<std::string> files;
    sim::SceneList list;
    for (size_t i = 0; i < scenes.size(); ++i) {
        // The scene to paint as the page receives it (its list and its
        // tables, kept from the scenes before), and as JSON, what the check
        // holds the paints against.
        fs::path file = dir / (names[i] + ".json");
        std::ofstream(file) << sim::sceneToJson(scenes[i]);
        sim::sceneToListKeepingTables(scenes[i], list);
        std::ofstream(dir / (names[i] + ".started")) << list.tablesStarted;
        auto writeFloats = [&](const char* suffix, const std::vector<float>& floats) {
            std::ofstream(dir / (names[i] + suffix), std::ios::binary)
                .write(reinterpret_cast<const char*>(floats.data()), static_cast<std::streamsize>(floats.size() * 4));
        };
        writeFloats(".numbers", list.numbers);
        writeFloats(".styles", list.styles);
        std::ofstream(dir / (names[i] + ".texts"), std::ios::binary) << list.texts;
        files.push_back(file.string());
    }
    std::string command = "node " ABILITYCARDS_SOURCE_DIR "/tests/paint_canvas_check.js " ABILITYCARDS_SOURCE_DIR
                          "/web/paint_canvas.js";
    for (const std::string& file : files) command += " " + file;
    command += " > " + (dir / "log.txt").string() + " 2>&1";
    int status = std::system(command.c_str());
    std::ifstream logFile(dir / "log.txt");
    std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    fs::remove_all(dir);
    EXPECT_EQ(status, 0) << log;
}

// A menu page's background hides the game world: the scene leaves the world
// out under a sprite that covers the whole screen opaquely, and only then.
TEST(SimSceneTest, TheGameWorldIsLeftOutOnlyUnderASpriteThatHidesAllOfIt) {
    struct Case {
        const char* what;
        const char* texture;
        float size, rotation;
        int32_t alpha;
        bool worldShown;
    };
    const Case cases[] = {
        {"a menu page's background", "credit_background", 1.0f, 0, 255, false},
        {"a larger one", "credit_background", 1.2f, 0, 255, false},
        {"see-through", "credit_background", 1.0f, 0, 254, true},
        {"short of the edges", "credit_background", 0.99f, 0, 255, true},
        {"turned", "credit_background", 1.0f, 10, 255, true},
        {"a texture that does not fill its box", "no_such_texture", 1.0f, 0, 255, true},
    };
    for (const Case& c : cases) {
        sim::World world;
        sim::DrawItem item;
        item.dictionary = "credits";
        item.texture = c.texture;
        item.x = item.y = 0.5f;
        item.width = item.height = c.size;
        item.rotation = c.rotation;
        item.alpha = c.alpha;
        world.draws.push_back(item);
        const std::string json = sim::sceneToJson(sim::buildScene(world, kWidth, kHeight));
        EXPECT_EQ(json.find("\"text\":\"You\"") != std::string::npos, c.worldShown) << c.what;
    }
}

// The page builds each frame's scene and list into the storage of the
// last: what it gets is what a fresh build gives, whatever came before.
TEST(SimSceneTest, ASceneAndAListBuiltIntoTheStorageOfEarlierOnesAreTheFreshOnes) {
    const DemoFrames& demo = demoFrames();
    ASSERT_EQ(demo.rebuilt.size(), demo.scenes.size());
    sim::SceneList reused;
    for (size_t i = 0; i < demo.scenes.size(); ++i) {
        EXPECT_EQ(sim::sceneToJson(demo.rebuilt[i]), sim::sceneToJson(demo.scenes[i])) << demo.names[i];
        const size_t back = demo.scenes.size() - 1 - i;  // the frames backwards: from a menu page to the road
        sim::sceneToList(demo.scenes[back], reused);
        EXPECT_TRUE(reused == sim::sceneToList(demo.scenes[back])) << demo.names[back];
    }
}

// The page keeps the list's tables from frame to frame: a text or paint
// shown again keeps its index and adds nothing, new ones go at the end, and
// tables grown past their bound start afresh as a fresh build's.
TEST(SimSceneTest, KeptTablesGiveATextItsIndexForGoodAndStartAfreshWhenFull) {
    const DemoFrames& demo = demoFrames();
    const sim::Scene& road = demo.scenes.front();
    const sim::Scene& menu = demo.scenes[demo.scenes.size() / 2];
    sim::SceneList kept;
    sim::sceneToListKeepingTables(road, kept);
    EXPECT_TRUE(kept == sim::sceneToList(road));  // the first build is a fresh one
    const std::vector<float> roadNumbers = kept.numbers;
    sim::sceneToListKeepingTables(menu, kept);
    const std::string texts = kept.texts;
    const std::vector<float> styles = kept.styles;
    EXPECT_GT(texts.size(), sim::sceneToList(road).texts.size());
    sim::sceneToListKeepingTables(road, kept);
    EXPECT_EQ(kept.numbers, roadNumbers);
    EXPECT_EQ(kept.texts, texts);
    EXPECT_EQ(kept.styles, styles);
    EXPECT_EQ(kept.tablesStarted, 0);

    // Scenes of one new text each, until the texts pass their bound.
    sim::Scene line;
    line.width = kWidth, line.height = kHeight;
    line.items.resize(1);
    line.items[0].kind = sim::ScenePrimitive::Kind::Text;
    line.items[0].colour = {1, 1, 1, 1};
    for (int i = 0; kept.tablesStarted == 0; ++i) {
        ASSERT_LT(i, 100000);
        line.items[0].text = "a line never shown before, number " + std::to_string(i);
        sim::sceneToListKeepingTables(line, kept);
        ASSERT_LE(kept.texts.size(), sim::kKeptTextBytesMost + line.items[0].text.size() + 1);
        if (kept.tablesStarted == 0) {
            EXPECT_EQ(kept.numbers[4], static_cast<float>(kept.textStarts.size() - 1));
        }
    }
    EXPECT_TRUE(kept == sim::sceneToList(line));
}

struct MeasuredText {
    sim::SceneFace face;
    const char* text;
    double sizeX, sizeY;  // pixels
};

TEST(SimSceneTest, TextsMeasureAsTheFontsThemselvesMeasureThem) {
    const MeasuredText cases[] = {
        {sim::SceneFace::Title, "ABILITY LOADOUT", 27, 27},
        {sim::SceneFace::Title, "Sharpshooter II", 20, 24},
        {sim::SceneFace::Body, "While using a scope, you deal more damage and take less damage.", 16.5, 16.5},
        {sim::SceneFace::Body, "Caf\xC3\xA9 \xC2\xA3" "5 \xC3\x97 2", 24, 24},  // Latin-1 beyond ASCII
        {sim::SceneFace::Body, "\xE2\x86\x90 \xE2\x86\x91 \xE2\x86\x92 \xE2\x86\x93", 24, 24},  // the arrows' glyphs
        {sim::SceneFace::Title, "Enter Esc Space 0123456789 {}[]|~", 31, 12},
    };
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
    cairo_t* cr = cairo_create(surface);
    cairo_font_options_t* fonts = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(fonts, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, fonts);
    cairo_font_options_destroy(fonts);
    for (const MeasuredText& c : cases) {
        bool title = c.face == sim::SceneFace::Title;
        cairo_select_font_face(cr, title ? "DejaVu Serif" : "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                               title ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_matrix_t size;
        cairo_matrix_init_scale(&size, c.sizeX, c.sizeY);
        cairo_set_font_matrix(cr, &size);
        cairo_text_extents_t text;
        cairo_text_extents(cr, c.text, &text);
        cairo_font_extents_t font;
        cairo_font_extents(cr, &font);
        EXPECT_NEAR(sim::textAdvance(c.face, c.text) * c.sizeX, text.x_advance, 1e-6) << c.text;
        EXPECT_NEAR(sim::fontAscent(c.face) * c.sizeY, font.ascent, 1e-6) << c.text;
        EXPECT_NEAR(sim::fontLineHeight(c.face) * c.sizeY, font.height, 1e-6) << c.text;
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

TEST(SimSceneTest, ThePromptBarHasAGlyphForEveryControlThePlugInShowsAPromptFor) {
    const DemoFrames& demo = demoFrames();
    ASSERT_FALSE(demo.promptControls.empty());
    std::set<uint32_t> known;
    for (const sim::ControlKey& key : sim::kControlKeys) known.insert(sim::nameHash(key.control));
    for (uint32_t control : demo.promptControls) EXPECT_EQ(known.count(control), 1u) << std::hex << control;
    // The page's copy of the table says the same, entry by entry.
    Json keys = parseJson(sim::controlKeysJson());
    ASSERT_EQ(keys.size(), std::size(sim::kControlKeys));
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(text(keys[i], "control"), sim::kControlKeys[i].control);
        EXPECT_EQ(text(keys[i], "glyph"), sim::kControlKeys[i].glyph);
        EXPECT_EQ(text(keys[i], "key"), sim::kControlKeys[i].domKey);
    }
}

}  // namespace
