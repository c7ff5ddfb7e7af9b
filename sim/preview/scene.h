// The preview's scene: what one frame of the simulated world looks like,
// decided once, as a list of primitives laid out in pixels. The painters
// only paint it: cairo for the PNGs (render_cairo.cpp), the HTML canvas for
// the browser page (web/paint_canvas.js, fed by sceneToJson). Portable: no
// cairo, no fonts; texts are measured with the fonts' own advance widths
// (text_metrics.h), so every painter puts each text where the scene says.
//
//   sim::Scene scene = sim::buildScene(world, 1920, 1080);
//   for (const sim::ScenePrimitive& item : scene.items) ...   // a painter
//   std::string json = sim::sceneToJson(scene);               // the canvas's input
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
// world behind, the plug-in's sprites and texts in the order it drew them,
// then the prompt bar.
Scene buildScene(const World& world, int width, int height);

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

// The JSON of one number (not a number: 0) and of one string, appended to
// `out` as sceneToJson writes them; the browser page writes its other JSON
// with them too.
void appendJsonNumber(std::string& out, double value);
void appendJsonString(std::string& out, const std::string& text);

}  // namespace sim
