// The preview's scene and its two painters. Along the demo road, the canvas
// painter's input (the scene as JSON) carries the primitives the cairo
// painter paints, field by field to the ten-thousandth it writes numbers in, and the canvas painter paints each of them with
// sound values; the scene measures texts as the fonts themselves do; and the
// prompt bar shows a glyph for every control the plug-in puts in it.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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

// [SECTION] A small JSON reader (enough for what the painters receive)

struct Json {
    enum class Type { Null, Bool, Number, String, Array, Object } type = Type::Null;
    double number = 0;
    bool boolean = false;
    std::string text;
    std::vector<Json> array;
    std::map<std::string, Json> object;

    const Json& operator[](const std::string& key) const {
        static const Json missing;
        auto it = object.find(key);
        return it == object.end() ? missing : it->second;
    }
    bool has(const std::string& key) const { return object.count(key) != 0; }
};

struct JsonReader {
    const std::string& in;
    size_t at = 0;
    bool failed = false;

    void skipSpace() {
        while (at < in.size() && std::isspace(static_cast<unsigned char>(in[at]))) ++at;
    }
    bool take(char ch) {
        skipSpace();
        if (at < in.size() && in[at] == ch) return ++at, true;
        return false;
    }
    std::string string() {
        std::string out;
        if (!take('"')) return failed = true, out;
        while (at < in.size() && in[at] != '"') {
            char ch = in[at++];
            if (ch == '\\' && at < in.size()) {
                char escaped = in[at++];
                if (escaped == 'u') {
                    out += static_cast<char>(std::stoi(in.substr(at, 4), nullptr, 16));
                    at += 4;
                } else {
                    out += escaped;
                }
            } else {
                out += ch;
            }
        }
        if (!take('"')) failed = true;
        return out;
    }
    Json value() {
        Json v;
        skipSpace();
        if (at >= in.size()) return failed = true, v;
        char ch = in[at];
        if (ch == '{') {
            v.type = Json::Type::Object;
            ++at;
            if (take('}')) return v;
            do {
                std::string key = string();
                if (!take(':')) return failed = true, v;
                v.object[key] = value();
            } while (take(','));
            if (!take('}')) failed = true;
        } else if (ch == '[') {
            v.type = Json::Type::Array;
            ++at;
            if (take(']')) return v;
            do v.array.push_back(value());
            while (take(','));
            if (!take(']')) failed = true;
        } else if (ch == '"') {
            v.type = Json::Type::String;
            v.text = string();
        } else if (in.compare(at, 4, "true") == 0 || in.compare(at, 5, "false") == 0) {
            v.type = Json::Type::Bool;
            v.boolean = in[at] == 't';
            at += v.boolean ? 4 : 5;
        } else {
            v.type = Json::Type::Number;
            size_t used = 0;
            v.number = std::stod(in.substr(at, 32), &used);
            at += used;
        }
        return v;
    }
};

Json parseJson(const std::string& text) {
    JsonReader reader{text};
    Json value = reader.value();
    reader.skipSpace();
    EXPECT_FALSE(reader.failed || reader.at != text.size()) << "not JSON near byte " << reader.at;
    return value;
}

// [SECTION] Reading a scene back from its JSON

sim::SceneColour colourOf(const Json& values, size_t first = 0) {
    if (values.array.size() < first + 4) return {-1, -1, -1, -1};
    return {values.array[first].number, values.array[first + 1].number, values.array[first + 2].number,
            values.array[first + 3].number};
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
    scene.width = static_cast<int>(json["width"].number);
    scene.height = static_cast<int>(json["height"].number);
    for (const Json& entry : json["items"].array) {
        sim::ScenePrimitive item;
        item.kind = static_cast<sim::ScenePrimitive::Kind>(-1);
        for (int k = 0; k < 7; ++k)
            if (entry["kind"].text == kKindNames[k]) item.kind = static_cast<sim::ScenePrimitive::Kind>(k);
        for (const Json& step : entry["path"].array) {
            sim::PathStep s;
            s.op = static_cast<sim::PathStep::Op>(-1);
            for (const StepLetter& letter : kStepLetters)
                if (step.array[0].text == letter.letter) s.op = letter.op;
            for (size_t k = 1; k < step.array.size() && k <= 6; ++k) s.v[k - 1] = step.array[k].number;
            item.path.push_back(s);
        }
        if (entry.has("colour")) item.colour = colourOf(entry["colour"]);
        if (entry.has("gradient")) {
            const Json& g = entry["gradient"];
            item.x0 = g["x0"].number, item.y0 = g["y0"].number, item.x1 = g["x1"].number, item.y1 = g["y1"].number;
            for (const Json& stop : g["stops"].array)
                item.gradient.push_back({stop.array.empty() ? -1 : stop.array[0].number, colourOf(stop, 1)});
        }
        if (entry.has("lineWidth")) item.lineWidth = entry["lineWidth"].number;
        item.roundCap = entry["roundCap"].boolean;
        item.text = entry["text"].text;
        item.face = entry["face"].text == "title" ? sim::SceneFace::Title : sim::SceneFace::Body;
        item.sizeX = entry["sizeX"].number, item.sizeY = entry["sizeY"].number;
        item.x = entry["x"].number, item.y = entry["y"].number;
        item.width = entry["width"].number;
        item.rotation = entry["rotation"].number;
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

// The page's canvas painter, run by Node on the demo's scenes with a
// context that records what it is asked to do.
TEST(SimSceneTest, TheCanvasPainterPaintsEveryPrimitiveOfTheDemoWithSoundValues) {
    if (std::system("node --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "node is not installed";
    const DemoFrames& demo = demoFrames();
    fs::path dir = fs::temp_directory_path() / ("sim_scene_canvas_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::vector<std::string> files;
    for (size_t i = 0; i < demo.scenes.size(); ++i) {
        fs::path file = dir / (demo.names[i] + ".json");
        std::ofstream(file) << sim::sceneToJson(demo.scenes[i]);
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
    ASSERT_EQ(keys.array.size(), std::size(sim::kControlKeys));
    for (size_t i = 0; i < keys.array.size(); ++i) {
        EXPECT_EQ(keys.array[i]["control"].text, sim::kControlKeys[i].control);
        EXPECT_EQ(keys.array[i]["glyph"].text, sim::kControlKeys[i].glyph);
        EXPECT_EQ(keys.array[i]["key"].text, sim::kControlKeys[i].domKey);
    }
}

}  // namespace
