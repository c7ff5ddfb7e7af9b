// The preview's scene: what one frame of the simulated world looks like,
// decided once, as a list of primitives laid out in pixels. The painters
// only paint it: cairo for the PNGs (render_cairo.cpp), the HTML canvas for
// the browser page (web/paint_canvas.js, fed by sceneToList). Portable: no
// cairo, no fonts; texts are measured with the fonts' own advance widths
// (text_metrics.h), so every painter puts each text where the scene says.
//
//   sim::Scene scene = sim::buildScene(world, 1920, 1080);
//   for (const sim::ScenePrimitive& item : scene.items) ...   // a painter
//   sim::SceneList list = sim::sceneToList(scene);            // the canvas's input
//   std::string json = sim::sceneToJson(scene);               // the same, to read (tests)
//
// The primitives are those of a 2D context, in painting order:
//   Fill       fill `path` with `colour`, or with the linear gradient
//              `gradient` from (x0, y0) to (x1, y1) when it has stops
//   Stroke     stroke `path` with `colour` (or `gradient`), `lineWidth`
//              pixels wide, with round ends when `roundCap`
//   Text       `text` (UTF-8) in `face`, `sizeX` by `sizeY` pixels, its
//              baseline starting at (x, y), `width` pixels long, in `colour`
//   Clip       narrow the painted area to `path` until the next Restore
//   Save       keep the transform and the clip
//   Restore    back to the last Save
//   Transform  move the origin to (x, y) and turn by `rotation` radians
// A path is a list of steps: MoveTo, LineTo, CurveTo (two control points
// and the end), Arc (centre, radius, from and to angles in radians,
// clockwise on the screen; ArcNegative the other way) and Close, with the
// meaning they have in cairo and in the canvas. An Arc that starts a
// sub-path is preceded by a MoveTo to its first point, so that no painter
// joins it to the previous one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct World;

// A colour, each channel 0..1, alpha too (not premultiplied).
struct SceneColour {
    double red = 0, green = 0, blue = 0, alpha = 1;
};

struct PathStep {
    enum class Op { MoveTo, LineTo, CurveTo, Arc, ArcNegative, Close } op = Op::MoveTo;
    // MoveTo, LineTo: x, y. CurveTo: x1, y1, x2, y2, x, y.
    // Arc, ArcNegative: centre x, centre y, radius, from angle, to angle.
    double v[6] = {0, 0, 0, 0, 0, 0};
};

struct GradientStop {
    double offset = 0;  // 0..1 along the gradient
    SceneColour colour;
};

enum class SceneFace { Body, Title };  // a sans; a bold serif

struct ScenePrimitive {
    enum class Kind { Fill, Stroke, Text, Clip, Save, Restore, Transform } kind = Kind::Fill;
    std::vector<PathStep> path;         // Fill, Stroke, Clip
    SceneColour colour;                 // Fill, Stroke (without a gradient), Text
    std::vector<GradientStop> gradient; // Fill, Stroke: empty for a plain colour
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the gradient's line, pixels
    double lineWidth = 1;               // Stroke, pixels
    bool roundCap = false;              // Stroke
    std::string text;                   // Text, UTF-8, one line
    SceneFace face = SceneFace::Body;   // Text
    double sizeX = 0, sizeY = 0;        // Text: the font's size across and up, pixels
    double x = 0, y = 0;                // Text: start of the baseline; Transform: new origin
    double width = 0;                   // Text: its advance, pixels
    double rotation = 0;                // Transform, radians, clockwise on the screen
};

// Where a prompt of the prompt bar lies (its key and label), in pixels: a
// click or tap there is a press of its control.
struct ScenePromptBox {
    const char* control;  // kControlKeys' name
    double x, y, width, height;
};

// One frame's picture, rebuilt for every frame.
struct Scene {
    int width = 0, height = 0;  // pixels
    std::vector<ScenePrimitive> items;
    std::vector<ScenePromptBox> prompts;  // the prompt bar, right to left
};

// What the world's last frame looks like at width x height pixels: the game
// world behind (left out when a sprite hides all of it, as a menu page's
// background does), the plug-in's sprites and texts in the order it drew
// them, then the prompt bar.
Scene buildScene(const World& world, int width, int height);
// The same into `scene`, whose items' storage it reuses: a page that builds
// a scene every frame into one Scene allocates little once it has grown.
void buildScene(const World& world, int width, int height, Scene& scene);

// The scene as a JSON object {width, height, items: [...]}, the canvas
// painter's input. Each item has "kind" ("fill", "stroke", "text", "clip",
// "save", "restore", "transform") and only the fields its kind uses, named
// as above; a path is an array of steps ["M", x, y], ["L", x, y],
// ["C", x1, y1, x2, y2, x, y], ["A", cx, cy, r, from, to],
// ["N", cx, cy, r, from, to] (ArcNegative), ["Z"]; a colour is
// [red, green, blue, alpha], 0..1; a gradient is
// {"x0", "y0", "x1", "y1", "stops": [[offset, red, green, blue, alpha], ...]};
// the face is "title" or "body". Numbers carry four decimals at most.
// "prompts" lists the prompt bar's boxes: {control, x, y, width, height}.
std::string sceneToJson(const Scene& scene);

// The scene as the browser page's canvas painter reads it, every frame,
// straight from the module's memory through typed arrays: numbers, and two
// tables the items name by index and that change only when the picture
// does (a new text, a new colour), so the page decodes them rarely (and,
// kept from frame to frame, only what was added: sceneToListKeepingTables).
//
// `numbers` (32-bit floats): width, height, the prompt count n, n prompt
// boxes (control: its index in kControlKeys, x, y, width, height), then the
// items to the end, each a kind code and its values:
//   0 fill       style, path
//   1 stroke     style, lineWidth, roundCap (0 or 1), path
//   2 text       text, face (0 body, 1 title), sizeX, sizeY, width, x, y, style
//   3 clip       path
//   4 save, 5 restore
//   6 transform  x, y, rotation
// A path is its length in numbers, then its steps, each an op code and its
// values: 0 MoveTo x y, 1 LineTo x y, 2 CurveTo x1 y1 x2 y2 x y, 3 Arc and
// 4 ArcNegative cx cy r from to, 5 Close.
// `texts`: the texts, UTF-8, each ended by a zero byte; the n-th is text n.
// `styles` (32-bit floats): the paints, each the number of its gradient's
// stops k (0 for a plain colour), the gradient's line x0 y0 x1 y1, then
// max(k, 1) times offset red green blue alpha (a plain colour is one stop);
// the style of an item is the index of its paint in this list.
struct SceneList {
    std::vector<float> numbers;
    std::string texts;
    std::vector<float> styles;
    // Kept for the next build into this list, not part of what it says:
    // each text's and paint's start in its table and a hash of it, an index
    // of them by hash (open addressing, -1 for a free slot) to find them
    // again, the paint looked up, and how many times the kept tables started
    // afresh (sceneToListKeepingTables).
    std::vector<uint32_t> textStarts, styleStarts;
    std::vector<uint32_t> textHashes, styleHashes;
    std::vector<int32_t> textSlots, styleSlots;
    std::vector<float> paint;
    int32_t tablesStarted = 0;
    bool operator==(const SceneList& o) const {
        return numbers == o.numbers && texts == o.texts && styles == o.styles;
    }
};

SceneList sceneToList(const Scene& scene);
// The same into `list`, reusing its storage.
void sceneToList(const Scene& scene, SceneList& list);

// The same, but the tables are kept from the last build into `list`: a text
// or paint met before keeps its index, new ones are added at the end, so a
// reader that has the tables as they were decodes only what was added. When
// the tables pass kKeptTextBytesMost or kKeptStylesMost they start afresh
// (tablesStarted counts up). The page builds every frame this way.
constexpr size_t kKeptTextBytesMost = 64 * 1024;
constexpr size_t kKeptStylesMost = 1024;
void sceneToListKeepingTables(const Scene& scene, SceneList& list);

// The JSON of one number (not a number: 0) and of one string, appended to
// `out` as sceneToJson writes them; the browser page writes its other JSON
// with them too.
void appendJsonNumber(std::string& out, double value);
void appendJsonString(std::string& out, const std::string& text);

// A text of the plug-in's (8-bit, read as Latin-1) in UTF-8, as the scene writes its texts.
std::string latin1ToUtf8(const std::string& text);

}  // namespace sim
