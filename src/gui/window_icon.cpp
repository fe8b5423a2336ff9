/*
 * Draws the icon with cairo and gives it out as RGBA bytes or as a GdkPixbuf. draw_window_icon
 * scales the canvas, lets paint put the layers on it from back to front, then converts cairo's
 * pixel words to bytes. window_icon_pixbuf takes those bytes and copies them row by row into a
 * pixbuf of its own.
 */
#include "gui/window_icon.h"

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace plinvoro::gui {

namespace {

struct Rgb {
  double r, g, b;
};
constexpr Rgb kNavy{0x04 / 255.0, 0x2C / 255.0, 0x53 / 255.0};
constexpr Rgb kGold{0xB9 / 255.0, 0x85 / 255.0, 0x31 / 255.0};
constexpr Rgb kLight{0xE8 / 255.0, 0xEF / 255.0, 0xF6 / 255.0};

void set_colour(cairo_t* cr, Rgb c, double alpha = 1.0) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// Drawn on a 32-unit grid and scaled, so every size shows the same picture.
void paint(cairo_t* cr) {
  // Hexagon with a point at the top.
  constexpr double cx = 16, cy = 16, radius = 15;
  for (int i = 0; i < 6; ++i) {
    // The y axis points down, so -90 degrees is the top: i = 0 gives (16, 1), and i = 1, at -30
    // degrees, gives about (29, 8.5).
    const double angle = M_PI / 3 * i - M_PI / 2;
    const double x = cx + radius * std::cos(angle), y = cy + radius * std::sin(angle);
    if (i == 0) cairo_move_to(cr, x, y);
    else cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
  set_colour(cr, kNavy);
  // Keeps the path for the stroke below; a plain cairo_fill would clear it and leave no gold edge.
  cairo_fill_preserve(cr);
  set_colour(cr, kGold, 0.7);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);

  // Staggered bars, as on a schedule chart.
  struct Bar {
    double x, y, w;
  };
  for (const Bar& bar : {Bar{8.5, 8.5, 8}, Bar{11.5, 12, 9}, Bar{15, 15.5, 8.5}}) {
    cairo_rectangle(cr, bar.x, bar.y, bar.w, 2);
    set_colour(cr, kLight);
    cairo_fill(cr);
  }

  // Four dots: done, done, then the two ahead in gold.
  for (int i = 0; i < 4; ++i) {
    // Centres run from x = 10.5 to 21.6, about even around 16, with a gap of 1 unit between dots.
    // The fill before has cleared the path, so no line joins one dot to the next.
    cairo_arc(cr, 10.5 + 3.7 * i, 22.5, 1.35, 0, 2 * M_PI);
    set_colour(cr, i < 2 ? kLight : kGold);
    cairo_fill(cr);
  }
}

}  // namespace

std::vector<std::uint8_t> draw_window_icon(int size) {
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size), cairo_surface_destroy);
  {
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
    cairo_scale(cr.get(), size / 32.0, size / 32.0);
    paint(cr.get());
  }
  // Pending drawing must reach the surface's memory before the pixels are read directly.
  cairo_surface_flush(surface.get());

  // Cairo keeps premultiplied native-endian ARGB words; icons want straight RGBA bytes.
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < size; ++x) {
      const std::uint32_t argb = row[x];
      const unsigned a = argb >> 24;
      auto unpremultiply = [a](unsigned c) -> std::uint8_t {
        // Adding a / 2 rounds to nearest: c = 64 at a = 128 gives (16320 + 64) / 128 = 128. Alpha
        // 0 has no colour to recover and would divide by zero.
        return a == 0 ? 0 : static_cast<std::uint8_t>((c * 255 + a / 2) / a);
      };
      std::uint8_t* out = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
      out[0] = unpremultiply((argb >> 16) & 0xFF);
      out[1] = unpremultiply((argb >> 8) & 0xFF);
      out[2] = unpremultiply(argb & 0xFF);
      out[3] = static_cast<std::uint8_t>(a);
    }
  }
  return rgba;
}

GdkPixbuf* window_icon_pixbuf(int size) {
  const auto rgba = draw_window_icon(size);
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, size, size);
  if (!pixbuf) return nullptr;
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  // A pixbuf row may be padded beyond size * 4 bytes, while the source rows are packed, so one
  // copy of the whole block could shift the rows.
  for (int y = 0; y < size; ++y)
    std::memcpy(pixels + static_cast<std::ptrdiff_t>(y) * stride,
                rgba.data() + static_cast<std::size_t>(y) * size * 4, static_cast<std::size_t>(size) * 4);
  return pixbuf;
}

}  // namespace plinvoro::gui
