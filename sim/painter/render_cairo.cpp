// The cairo painter: paints a frame's scene (scene.h) into an image or a PNG
// file. It decides nothing about the picture; each primitive is one or two
// cairo calls. Texts use the very fonts the scene measured them with (a bold
// serif for the title face, a sans for the body face), with the fonts' own
// widths (hinted metrics off), so they end where the scene says.
//
// Index:
//   [SECTION] Painting
//   [SECTION] Images and files
#include "render.h"

#include <cairo.h>

#include <cstring>
#include <string>

#include "scene.h"

namespace sim {

namespace {

// [SECTION] Painting

constexpr const char* kTitleFontFamily = "DejaVu Serif";  // the title face: a bold serif
constexpr const char* kBodyFontFamily = "DejaVu Sans";    // the body face: a sans

void setPath(cairo_t* cr, const std::vector<PathStep>& path) {
    cairo_new_path(cr);
    for (const PathStep& s : path) {
        const double* v = s.v;
        switch (s.op) {
            case PathStep::Op::MoveTo: cairo_move_to(cr, v[0], v[1]); break;
            case PathStep::Op::LineTo: cairo_line_to(cr, v[0], v[1]); break;
            case PathStep::Op::CurveTo: cairo_curve_to(cr, v[0], v[1], v[2], v[3], v[4], v[5]); break;
            case PathStep::Op::Arc: cairo_arc(cr, v[0], v[1], v[2], v[3], v[4]); break;
            case PathStep::Op::ArcNegative: cairo_arc_negative(cr, v[0], v[1], v[2], v[3], v[4]); break;
            case PathStep::Op::Close: cairo_close_path(cr); break;
        }
    }
}

// Sets the primitive's colour or gradient as the source; the pattern made
// for a gradient is returned for the caller to free.
cairo_pattern_t* setPaint(cairo_t* cr, const ScenePrimitive& item) {
    if (item.gradient.empty()) {
        cairo_set_source_rgba(cr, item.colour.red, item.colour.green, item.colour.blue, item.colour.alpha);
        return nullptr;
    }
    cairo_pattern_t* gradient = cairo_pattern_create_linear(item.x0, item.y0, item.x1, item.y1);
    for (const GradientStop& stop : item.gradient)
        cairo_pattern_add_color_stop_rgba(gradient, stop.offset, stop.colour.red, stop.colour.green, stop.colour.blue,
                                          stop.colour.alpha);
    cairo_set_source(cr, gradient);
    return gradient;
}

void paintText(cairo_t* cr, const ScenePrimitive& item) {
    bool title = item.face == SceneFace::Title;
    cairo_select_font_face(cr, title ? kTitleFontFamily : kBodyFontFamily, CAIRO_FONT_SLANT_NORMAL,
                           title ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_matrix_t size;
    cairo_matrix_init_scale(&size, item.sizeX, item.sizeY);
    cairo_set_font_matrix(cr, &size);
    cairo_set_source_rgba(cr, item.colour.red, item.colour.green, item.colour.blue, item.colour.alpha);
    cairo_new_path(cr);
    cairo_move_to(cr, item.x, item.y);
    cairo_show_text(cr, item.text.c_str());
    cairo_new_path(cr);
}

void paintScene(cairo_t* cr, const Scene& scene) {
    cairo_font_options_t* fonts = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(fonts, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, fonts);
    cairo_font_options_destroy(fonts);

    for (const ScenePrimitive& item : scene.items) {
        using Kind = ScenePrimitive::Kind;
        if (item.kind == Kind::Fill || item.kind == Kind::Stroke) {
            setPath(cr, item.path);
            cairo_pattern_t* gradient = setPaint(cr, item);
            if (item.kind == Kind::Fill) {
                cairo_fill(cr);
            } else {
                cairo_set_line_width(cr, item.lineWidth);
                cairo_set_line_cap(cr, item.roundCap ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
                cairo_stroke(cr);
            }
            if (gradient) cairo_pattern_destroy(gradient);
        } else if (item.kind == Kind::Text) {
            paintText(cr, item);
        } else if (item.kind == Kind::Clip) {
            setPath(cr, item.path);
            cairo_clip(cr);
        } else if (item.kind == Kind::Save) {
            cairo_save(cr);
        } else if (item.kind == Kind::Restore) {
            cairo_restore(cr);
        } else if (item.kind == Kind::Transform) {
            cairo_translate(cr, item.x, item.y);
            cairo_rotate(cr, item.rotation);
        }
    }
}

// Paints the scene on a new surface of its size; the caller frees it.
cairo_surface_t* paintSurface(const Scene& scene, cairo_status_t& status) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, scene.width, scene.height);
    cairo_t* cr = cairo_create(surface);
    paintScene(cr, scene);
    status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return surface;
}

// [SECTION] Images and files

Image renderScene(const Scene& scene) {
    cairo_status_t status;
    cairo_surface_t* surface = paintSurface(scene, status);
    Image image;
    image.width = scene.width;
    image.height = scene.height;
    image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            uint32_t pixel;
            std::memcpy(&pixel, data + static_cast<size_t>(y) * stride + x * 4, sizeof pixel);
            uint8_t* out = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
            out[0] = static_cast<uint8_t>(pixel >> 16);
            out[1] = static_cast<uint8_t>(pixel >> 8);
            out[2] = static_cast<uint8_t>(pixel);
        }
    }
    cairo_surface_destroy(surface);
    return image;
}

}  // namespace

Image renderFrame(const World& world, const RenderOptions& options) {
    return renderScene(buildScene(world, options.width, options.height));
}

Rgb pixelAt(const Image& image, int x, int y) {
    const uint8_t* p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
    return Rgb{p[0], p[1], p[2]};
}

bool writeFramePng(const World& world, const std::string& path, const RenderOptions& options, std::string& error) {
    cairo_status_t drawing;
    cairo_surface_t* surface = paintSurface(buildScene(world, options.width, options.height), drawing);
    cairo_status_t writing = drawing == CAIRO_STATUS_SUCCESS ? cairo_surface_write_to_png(surface, path.c_str()) : drawing;
    cairo_surface_destroy(surface);
    if (writing == CAIRO_STATUS_SUCCESS) return true;
    error = cairo_status_to_string(writing);
    return false;
}

}  // namespace sim
